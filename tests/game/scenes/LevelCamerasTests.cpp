// The cameras of the designed levels as their scene files set them: the stations' close-ups leave out
// the mini-map's and the hidden layers as the main camera does, and the main camera draws over them,
// so that it is the view whenever both are shown (after an emptying point, whose close-up stays on).

#include <string>

#include <gtest/gtest.h>

#include "game/controls/GameLayers.h"
#include "platform/render/Camera.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

TEST(LevelCameras, TheMainViewDrawsOverEveryStationCloseUp) {
    for (int level : {1, 2}) {
        TestEngine t;
        LoadProjectScene(t.engine, level);
        const std::string what = "level " + std::to_string(level);
        const Camera* main = nullptr;
        std::vector<const Camera*> closeUps;
        for (const auto& o : t.engine.objects()) {
            const Camera* c = o->GetComponent<Camera>().get();
            if (!c) continue;
            if (o->name == "Main Camera")
                main = c;
            else if (o->name.find("Station") != std::string::npos)
                closeUps.push_back(c);
        }
        ASSERT_NE(main, nullptr) << what;
        ASSERT_GE(closeUps.size(), 4u) << what;
        for (const Camera* c : closeUps) {
            const std::string& name = c->gameObject().name;
            EXPECT_GT(main->depth, c->depth) << what << ": " << name;
            EXPECT_EQ(c->cullingMask, main->cullingMask) << what << ": " << name;
            EXPECT_FALSE(c->cullingMask.Contains(GameLayers::kRadar)) << what << ": " << name;
            EXPECT_FALSE(c->cullingMask.Contains(GameLayers::kInvisible)) << what << ": " << name;
        }
    }
}

} // namespace
} // namespace tk
