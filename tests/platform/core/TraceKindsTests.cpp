/*
 * Checks which SetActive calls reach the trace as "active" events, and that the engine's services
 * can grow in number while a frame hook runs over them. The first test builds a scene and then
 * flips flags by hand; in the second, one service asks for another from its BeginFrame.
 */
#include <gtest/gtest.h>

#include "support/TestEngine.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

TEST(ActiveTrace, EveryChangeOfAnObjectsOwnFlagIsTracedButNotSceneBuilding) {
    test::TestEngine t;
    test::TraceCapture trace(t.engine);
    t.engine.scenes().AddCodeScene(0, "s", [](Engine& e) {
        GameObject& panel = e.CreateGameObject("Panel");
        panel.SetActive(false);
        e.CreateGameObject("Child", &panel);
    });
    t.engine.LoadSceneNow(0);
    EXPECT_TRUE(trace.Of("active").empty());

    GameObject* panel = nullptr;
    GameObject* child = nullptr;
    // Whatever is not named Panel is taken for the child, so the scene must hold just these two
    // objects.
    for (const auto& o : t.engine.objects())
        (o->name == "Panel" ? panel : child) = o.get();
    panel->SetActive(true);
    panel->SetActive(true); // no change
    child->SetActive(false);
    panel->SetActive(false); // the child's own flag does not change with its parent
    // Four calls give three events: the repeated SetActive(true) changes nothing.
    auto events = trace.Of("active");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(test::FieldStr(events[0], "object"), "Panel");
    EXPECT_TRUE(test::FieldBool(events[0], "value"));
    EXPECT_EQ(test::FieldStr(events[1], "object"), "Child");
    EXPECT_FALSE(test::FieldBool(events[2], "value"));
}

// A service hook that creates another service must not break the frame's walk over the services.
struct LateService : EngineService {
    explicit LateService(Engine&) {}
    int frames = 0;
    void BeginFrame() override { ++frames; }
};
struct EagerService : EngineService {
    explicit EagerService(Engine& e) : engine(e) {}
    Engine& engine;
    // The first frame creates the service and later ones find it again, so its count reaches 3
    // over three frames.
    void BeginFrame() override { engine.service<LateService>(); }
};

TEST(EngineServices, AServiceCreatedDuringAFrameHookJoinsSafely) {
    test::TestEngine t;
    t.engine.service<EagerService>();
    t.Frames(3);
    ASSERT_NE(t.engine.findService<LateService>(), nullptr);
    EXPECT_EQ(t.engine.findService<LateService>()->frames, 3) << "it joins the hook that created it";
}

} // namespace
} // namespace tk
