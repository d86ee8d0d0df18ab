/*
 * A scripted press and release of Escape is played into a test engine, and a component writes down
 * what its Update sees in each frame. The eight notes are then compared as a whole, so an edge
 * that is missing, repeated or a frame off fails the test.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "platform/headless/ScriptPlayer.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

// Notes, per frame, what Update saw of the back key (Escape; the Android back button maps to it).
class BackKeyWatcher : public Component {
public:
    // Static, so it outlives the engine and its components; a test has to clear it before its
    // first frame.
    static inline std::vector<std::string> seen;
    void Update() override {
        const Input& in = input();
        // The frame of the press reads "down held", the frame of the release "- held"-free: "-
        // up".
        seen.push_back(std::string(in.wasKeyPressed(Key::Escape) ? "down" : "-") +
                       (in.isKeyHeld(Key::Escape) ? " held" : "") +
                       (in.wasKeyReleased(Key::Escape) ? " up" : ""));
    }
};

TK_COMPONENT(BackKeyWatcher) {
}

TEST(BackKey, ScriptedPressGivesOneDownEdgeAndOneUpEdge) {
    BackKeyWatcher::seen.clear();
    TestEngine t;
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript("{\"t\":0.05,\"key\":\"Escape\",\"down\":true}\n"
                            "{\"t\":0.1,\"key\":\"Escape\",\"down\":false}\n",
                            "back.jsonl", script, error))
        << error;
    ScriptPlayer& player = t.engine.service<ScriptPlayer>();
    player.SetScript(std::move(script));
    t.Make("Watcher").AddComponent<BackKeyWatcher>();
    for (int frame = 1; frame <= 8; ++frame) {
        // Queued before the tick, with the time at which this frame ends, so an event due at 0.05
        // s is seen by frame 3 itself.
        player.QueueDue(frame * TestEngine::kFrame);
        t.engine.Tick(TestEngine::kFrame);
    }
    // Frame 3 ends at 0.05 s, frame 6 at 0.1 s.
    EXPECT_EQ(BackKeyWatcher::seen,
              (std::vector<std::string>{"-", "-", "down held", "- held", "- held", "- up", "-", "-"}));
}

} // namespace
} // namespace tk
