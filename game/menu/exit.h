#pragma once
// The exit prompt, opened by the back key (Escape) in the menu and in every level. The first prompt
// to start survives every scene load and serves all scenes; the copy each later menu load brings
// destroys its own object. Opening it stops game time and requests a full-screen ad; its buttons quit
// the game or close the prompt.
//
// The prompt holds a stop of game time while it is open (Time::BeginStop) instead of writing the time
// scale: closing it lets game time run at whatever factor the game set, so a level paused or ended
// behind the prompt stays stopped, and a video shown over or under the prompt keeps time stopped
// until it ends too, whichever of the two closes first.

#include "platform/core/Component.h"

namespace tk {

class exit : public Component {
public:
    Ref<GameObject> ExitPanel; ///< the prompt panel (with a UiTween) and its quit and close buttons
    bool exitcall = false;     ///< true while the prompt is open
    Ref<GameObject> Player;    ///< the first object tagged "Player" at start, or empty; unused
    bool closepanel = false;   ///< true once closed and not opened again
    /// The object of the one prompt that survives scene loads; empty until the first one starts.
    static inline Ref<GameObject> instanc;

    void Start() override;
    void Update() override;

    /// Opens the prompt: stops game time and requests a full-screen ad. Nothing while open.
    void Exit();
    /// Closes the prompt and ends its stop of game time (see above).
    void exitclose();
    /// Ends the game.
    void Quit();
    /// A prompt destroyed while open must not hold game time for good.
    void OnDestroy() override;
};

} // namespace tk
