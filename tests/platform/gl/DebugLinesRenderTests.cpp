// Debug lines drawn over the 3D view: where they land on screen, and cutting at the camera.

#include <gtest/gtest.h>

#include "platform/render/DebugLines.h"
#include "support/OffscreenFrame.h"

namespace tk {
namespace {

using namespace test;

// Adds one line every frame, as the way-point nodes do while their overlay is on.
class LineMaker : public Component {
public:
    DebugLine line;
    void LateUpdate() override { engine().service<DebugLines>().Add(line.from, line.to, line.color); }
};

TEST(DebugLines, ALineShowsAlongItsProjectionAndIsGoneWhenNotAdded) {
    TestEngine t;
    MakeCamera(t, {0, 0, 0}, {0, 0, 0});
    LineMaker& maker = t.Make("Lines").AddComponent<LineMaker>();
    maker.line = {{-3, 0, 10}, {3, 0, 10}, Color{0.1f, 0.3f, 1.0f, 1.0f}};
    OffscreenFrame f;
    std::string error;
    ASSERT_TRUE(f.Draw(t, error)) << "offscreen GL: " << error;
    glm::vec2 a = f.Project({-3, 0, 10}), b = f.Project({3, 0, 10});
    EXPECT_NEAR(a.y, 288, 1);
    for (float s : {0.1f, 0.5f, 0.9f}) {
        float x = a.x + (b.x - a.x) * s;
        EXPECT_TRUE(f.At(x, 288).IsBlue()) << s;
        EXPECT_FALSE(f.At(x, 300).IsBlue()) << "two pixels thick";
    }
    EXPECT_FALSE(f.At(a.x - 20, 288).IsBlue()) << "nothing past its end";

    maker.SetEnabled(false);
    ASSERT_TRUE(f.Draw(t, error));
    EXPECT_FALSE(f.At((a.x + b.x) / 2, 288).IsBlue()) << "lines last one frame";
}

TEST(DebugLines, ProjectionCutsThePartBehindTheCamera) {
    DrawPass pass;
    pass.viewProjection = glm::mat4(1.0f);
    pass.viewProjection[2][3] = 1; // w = z: a camera at the origin looking along +z
    pass.viewProjection[3][3] = 0;
    ScreenSegment s;
    EXPECT_FALSE(DebugLines::Project(pass, {{0, 0, -5}, {1, 0, -1}, Color::white()}, s));
    ASSERT_TRUE(DebugLines::Project(pass, {{0, 0, 1}, {1, 0, 1}, Color::white()}, s));
    EXPECT_FLOAT_EQ(s.x0, 512);
    EXPECT_FLOAT_EQ(s.x1, 1024);
    EXPECT_FLOAT_EQ(s.y0, 288);
    ASSERT_TRUE(DebugLines::Project(pass, {{0.5f, 0, 2}, {0.5f, 0, -2}, Color::white()}, s));
    EXPECT_FLOAT_EQ(s.x0, 512 + 0.25f * 512);
    EXPECT_GT(s.x1, 1024 * 100) << "the cut end runs off the screen instead of flipping back";
}

} // namespace
} // namespace tk
