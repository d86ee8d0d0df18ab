#pragma once
// The level's opening tutorial, as the player meets it: its text names the controls of the way the
// player drives (the keys on a desktop, the wheel and pedals on a touch screen), BOOST among them; any
// key or a tap anywhere closes it (once it has finished opening), and a finger that closed it by
// pressing where a pedal is presses that pedal as the controls come back, so the first input is not
// lost. "Don't show again" is stored per level (`tutorialOff<N>`): such a level then starts as if
// `startingcamera` were set, game time running.

#include "platform/core/Component.h"

namespace tk {

class Engine;
class Text;
class UIController;

class TutorialPanel : public Component {
public:
    Ref<UIController> ui;    ///< the HUD whose CloseTutorial closes it
    Ref<Text> controlsText;  ///< the body: what the controls are
    Ref<Text> dontShowText;  ///< the "Don't show again" toggle's text
    Ref<GameObject> catcher; ///< the full-screen hold button behind the panel that takes a tap anywhere

    /// Writes the controls' text for the way the player drives, and the toggle's state.
    void OnEnable() override;
    /// Any key closes the open tutorial; a finger that closed it presses again where it is held.
    void Update() override;
    /// A finger went down on the screen outside the panel's buttons (`down`): closes the tutorial.
    void TapToClose(bool down);
    /// Switches "Don't show again" for this level.
    void DontShowAgain();

    /// The tutorial's body for desktop keys (`touch` false) or the touch controls.
    [[nodiscard]] static const char* ControlsText(bool touch);
    /// True when the player asked not to see level `level`'s tutorial again.
    [[nodiscard]] static bool Off(Engine& engine, int level);

private:
    void ShowToggle();
    void Close();
    bool m_refeed = false; ///< press again next frame where the closing finger is held
};

} // namespace tk
