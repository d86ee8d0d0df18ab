/*
 * Checks that an image's fill amount stays between 0 and 1, both when set from code and when read
 * from a scene file.
 */
#include <limits>

#include <gtest/gtest.h>

#include "platform/scene_io/SceneFile.h"
#include "platform/ui/Image.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

TEST(Image, FillAmountIsKeptWithinZeroAndOne) {
    struct Case {
        float written, stored;
    };
    const Case cases[] = {
        {0.25f, 0.25f},
        {0, 0},
        {1, 1},
        {-0.01f, 0},
        {1.2f, 1},
        {-1e9f, 0},
        {std::numeric_limits<float>::infinity(), 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    Image image;
    for (const Case& c : cases) {
        image.SetFillAmount(c.written);
        EXPECT_EQ(image.fillAmount(), c.stored) << "wrote " << c.written;
    }
}

TEST(Image, SceneFilesSetTheFillThroughTheClamp) {
    test::TempDir dir;
    std::string file = dir.Write("s.json", R"({"objects": [
        {"id": "g", "name": "Gauge", "components": [{"type": "Image",
         "fields": {"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 3.5}}]}]})");
    test::TestEngine t;
    t.engine.scenes().AddCodeScene(0, "s", [&](Engine& e) {
        std::vector<SceneProblem> problems;
        // ASSERT_TRUE leaves just this lambda when it fails, not the test around it.
        ASSERT_TRUE(BuildSceneFile(e, file, dir.path(), problems));
    });
    t.engine.LoadSceneNow(0);
    Ref<Image> image = t.engine.Find("Gauge")->GetComponent<Image>();
    // The file asks for 3.5, so reading exactly 1 shows that loading does not write the field
    // directly.
    EXPECT_EQ(image->fillAmount(), 1.0f);
    EXPECT_EQ(image->type, ImageType::Filled);
}

} // namespace
} // namespace tk
