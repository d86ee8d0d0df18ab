/*
 * Checks when the engine swaps scenes and what crosses the swap. AddScenes registers two scenes
 * built in code, the menu at index 0 and the level at 1; each test enters one, then steps frames
 * around further loads before looking. LoadSceneNow takes effect inside the call, LoadScene at the
 * end of the frame. SharedThing::instance is static and outlives each TestEngine, so the test that
 * relies on it clears it at both ends.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "support/TestEngine.h"

namespace tk {

// The shared-instance pattern: the first one to start becomes the instance and survives loads; later
// copies destroy their own object.
class SharedThing : public Component {
public:
    static inline Ref<SharedThing> instance;
    Ref<GameObject> sceneObject;
    int starts = 0;
    void Start() override {
        ++starts;
        // Without the return a copy would go on to take the instance over from the survivor.
        if (instance) {
            Destroy(gameObject());
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject());
    }
};

TK_COMPONENT(SharedThing) {
    r.field("sceneObject", &SharedThing::sceneObject);
}

namespace {

using test::TestEngine;

void AddScenes(Engine& e) {
    e.scenes().AddCodeScene(0, "menu", [](Engine& engine) {
        GameObject& holder = engine.CreateGameObject("Shared");
        GameObject& local = engine.CreateGameObject("MenuThing");
        // The link points at an object of the same scene that is not kept across loads, so it
        // breaks when the level replaces the menu.
        holder.AddComponent<SharedThing>().sceneObject = &local;
    });
    e.scenes().AddCodeScene(1, "level", [](Engine& engine) { engine.CreateGameObject("LevelThing"); });
}

TEST(SceneLoad, ALoadHappensAtTheEndOfTheFrameAndReplacesTheScene) {
    TestEngine t;
    int traced = 0;
    t.engine.trace().AddSink([&](const TraceEvent& e) { traced += e.kind == "scene"; });
    AddScenes(t.engine);
    t.engine.LoadSceneNow(1);
    EXPECT_EQ(t.engine.scenes().activeBuildIndex(), 1);
    // A Ref reads as false once its object is destroyed, where a plain pointer would dangle.
    Ref<GameObject> levelThing(t.engine.Find("LevelThing"));
    t.engine.scenes().LoadScene(0);
    EXPECT_TRUE(levelThing) << "nothing changes before the frame ends";
    t.Frames(1);
    EXPECT_FALSE(levelThing);
    EXPECT_EQ(t.engine.scenes().activeBuildIndex(), 0);
    EXPECT_EQ(t.engine.scenes().activeSceneName(), "menu");
    // One event for LoadSceneNow(1) and one for the queued load of 0.
    EXPECT_EQ(traced, 2);
}

TEST(SceneLoad, SharedInstanceSurvivesLoadsAndLaterCopiesRemoveThemselves) {
    TestEngine t;
    SharedThing::instance = nullptr;
    AddScenes(t.engine);
    t.engine.LoadSceneNow(0);
    t.Frames(1);
    SharedThing* first = SharedThing::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->sceneObject);

    t.engine.LoadSceneNow(1);
    t.Frames(1);
    EXPECT_EQ(SharedThing::instance.get(), first) << "carried over the load";
    EXPECT_FALSE(first->sceneObject) << "its link into the old scene reads as null";

    t.engine.LoadSceneNow(0); // the menu brings another copy
    t.Frames(2);
    EXPECT_EQ(SharedThing::instance.get(), first);
    EXPECT_EQ(t.engine.FindObjectsOfType<SharedThing>().size(), 1u);
    EXPECT_EQ(first->starts, 1);
    SharedThing::instance = nullptr;
}

TEST(SceneLoad, TimeScaleCrossesLoads) {
    TestEngine t;
    AddScenes(t.engine);
    t.engine.LoadSceneNow(1);
    t.engine.time().SetTimeScale(0);
    t.engine.scenes().LoadScene(0);
    t.Frames(1);
    EXPECT_EQ(t.engine.time().timeScale(), 0.0f);
}

TEST(SceneLoad, UnknownBuildIndexIsRefusedBeforeAnythingIsTornDown) {
    TestEngine t;
    AddScenes(t.engine);
    t.engine.LoadSceneNow(1);
    // 7 is past the two registered scenes and -1 below them; the level stays after each, so both
    // start from the same state.
    for (int index : {7, -1}) {
        t.engine.scenes().LoadScene(index);
        t.Frames(1);
        EXPECT_TRUE(t.log.Contains("Scene " + std::to_string(index) + " was not loaded"));
        EXPECT_NE(t.engine.Find("LevelThing"), nullptr) << "the current scene stays";
        EXPECT_EQ(t.engine.scenes().activeBuildIndex(), 1);
    }
}

} // namespace
} // namespace tk
