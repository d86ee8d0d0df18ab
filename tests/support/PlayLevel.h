#pragma once
// A project level as a player starts it: loaded, its tutorial let open (1.5 s of real time) and closed
// with its button, game time running.

#include "platform/core/Input.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk::test {

/// Presses and releases the interface element `name` as a finger would, and steps two frames.
inline void TapNamed(TestEngine& t, const std::string& name) {
    t.engine.input().QueuePointer({true, name, {}, 0});
    t.engine.input().QueuePointer({false, name, {}, 0});
    t.Frames(2);
}

/// Loads project level `level` and closes its tutorial once it has opened.
inline void PlayLevel(TestEngine& t, int level) {
    LoadProjectScene(t.engine, level);
    t.Seconds(1.6);
    TapNamed(t, "CloseTutorialButton");
}

} // namespace tk::test
