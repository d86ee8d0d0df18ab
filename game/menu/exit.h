#pragma once
// The exit prompt, opened by the back key (Escape) in the menu and in every level. The first prompt
// to start survives every scene load and serves all scenes; the copy each later menu load brings
// destroys its own object. Opening it stops game time and requests a full-screen ad; its buttons quit
// the game or close the prompt.
//
// Closing gives back the time scale that was in force when the prompt opened, not 1: a level paused
// or ended behind the prompt stays stopped. A time scale that something else set while the prompt was
// open, 0 included (a panel opened by a failure, a tutorial's start, the consent prompt of a menu
// scene that loaded under it), is left as it is.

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
    /// Closes the prompt and gives back the time scale from before it opened (see above).
    void exitclose();
    /// Ends the game.
    void Quit();

private:
    float m_timeScaleBeforeOpen = 1;
    unsigned long long m_timeScaleWritesAtOpen = 0; ///< Time::timeScaleWrites() after opening
};

} // namespace tk
