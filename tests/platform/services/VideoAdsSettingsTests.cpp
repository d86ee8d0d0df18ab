#include <gtest/gtest.h>

#include "platform/core/Binding.h"
#include "platform/scene_io/SceneFile.h"
#include "platform/services/VideoAdsService.h"
#include "platform/services/VideoAdsSettings.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using namespace test;

// Listens only to hand the calls on to the trace the test reads.
struct Quiet : VideoAdsListener {
    void OnInitializationComplete() override {}
    void OnInitializationFailed(VideoAdsInitError, const std::string&) override {}
    void OnAdLoaded(const std::string&) override {}
    void OnAdFailedToLoad(const std::string&, VideoAdsLoadError, const std::string&) override {}
    void OnShowFailure(const std::string&, VideoAdsShowError, const std::string&) override {}
    void OnShowStart(const std::string&) override {}
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string&, VideoAdsCompletionState) override {}
};

struct SettingsRig {
    TestEngine t;
    TraceCapture trace{t.engine.trace()};
    Quiet listener;
    VideoAdsService& ads = t.engine.service<VideoAdsService>();

    SettingsRig() {
        t.engine.scenes().AddCodeScene(0, "ads", [](Engine& e) {
            auto& s = e.CreateGameObject("VideoAds").AddComponent<VideoAdsSettings>();
            s.initSeconds = 0.25f;
            s.loadSeconds = 0.5f;
            s.videoSeconds = 2.0f;
        });
        t.engine.LoadSceneNow(0);
    }
    /// Calls an operation the way a script line {"call": "VideoAdsSettings.Op"} does.
    void Call(const std::string& op, BindArg arg = {}) {
        std::string error = CallOperation(t.engine, "VideoAdsSettings", op, arg);
        EXPECT_EQ(error, "") << op;
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const TraceEvent& e : trace.OfKind("video")) {
            std::string line = Field(e, "event");
            for (const char* extra : {"state", "error"})
                if (Field(e, extra) != "<missing>") line += " " + Field(e, extra);
            out.push_back(line);
        }
        return out;
    }
};

TEST(VideoAdsSettings, TheSceneSetsTheSimulatedDurations) {
    SettingsRig rig;
    EXPECT_DOUBLE_EQ(rig.ads.simulation().initSeconds, 0.25);
    EXPECT_DOUBLE_EQ(rig.ads.simulation().loadSeconds, 0.5);
    EXPECT_DOUBLE_EQ(rig.ads.simulation().videoSeconds, 2.0);
}

// What a script can make happen, one operation at a time, through the same path as a script call.
TEST(VideoAdsSettings, ScriptOperationsDriveTheStandIn) {
    struct Case {
        const char* name;
        std::function<void(SettingsRig&)> act;
        std::vector<std::string> events;
    };
    auto initialised = [](SettingsRig& r) {
        r.ads.Initialize("0000000", true, r.listener);
        r.t.Seconds(0.5);
    };
    auto shown = [initialised](SettingsRig& r) {
        initialised(r);
        r.ads.Load("Interstitial_Android", r.listener);
        r.t.Seconds(1);
        r.ads.Show("Interstitial_Android", r.listener);
        r.t.Seconds(0.5);
    };
    const std::vector<Case> cases = {
        {"FailInitialization",
         [](SettingsRig& r) {
             r.Call("FailInitialization", true);
             r.ads.Initialize("0000000", true, r.listener);
         },
         {"init_failed InternalError"}},
        {"FailNextLoad",
         [initialised](SettingsRig& r) {
             initialised(r);
             r.Call("FailNextLoad");
             r.ads.Load("Interstitial_Android", r.listener);
         },
         {"initialized", "load_failed NoFill"}},
        {"FailNextShow",
         [initialised](SettingsRig& r) {
             initialised(r);
             r.ads.Load("Interstitial_Android", r.listener);
             r.t.Seconds(1);
             r.Call("FailNextShow");
             r.ads.Show("Interstitial_Android", r.listener);
         },
         {"initialized", "loaded", "show_failed VideoPlayerError"}},
        {"EndNextShowIndeterminate",
         [shown](SettingsRig& r) {
             r.Call("EndNextShowIndeterminate");
             shown(r);
         },
         {"initialized", "loaded", "started", "completed indeterminate"}},
        {"SkipVideo",
         [shown](SettingsRig& r) {
             shown(r);
             r.Call("SkipVideo");
         },
         {"initialized", "loaded", "started", "completed skipped"}},
        {"ClickVideo",
         [shown](SettingsRig& r) {
             shown(r);
             r.Call("ClickVideo");
         },
         {"initialized", "loaded", "started", "clicked", "completed completed"}},
    };
    for (const Case& c : cases) {
        SettingsRig rig;
        c.act(rig);
        rig.t.Seconds(3);
        EXPECT_EQ(rig.Events(), c.events) << c.name;
    }
}

TEST(VideoAdsSettings, TheSceneCheckerRefusesNegativeDurations) {
    TempDir dir;
    std::string file = dir.Write("ads.json", R"({"objects": [{"id": "ads", "name": "VideoAds", "components": [
        {"type": "VideoAdsSettings", "fields": {"videoSeconds": -1, "loadSeconds": 0}}]}]})");
    std::vector<SceneProblem> problems = CheckSceneFile(file, dir.File("prefabs"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_FALSE(problems[0].warning);
    EXPECT_NE(problems[0].ToString().find("videoSeconds"), std::string::npos) << problems[0].ToString();
    EXPECT_NE(problems[0].ToString().find("must not be negative"), std::string::npos)
        << problems[0].ToString();
}

} // namespace
} // namespace tk
