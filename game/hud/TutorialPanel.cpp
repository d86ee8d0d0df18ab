/*
 * Writes the tutorial's text when the panel is enabled, and closes the tutorial on a key press or
 * a tap through UIController's CloseTutorial. The "Don't show again" choice is stored per scene
 * build index, and UIController::Start reads it through Off before it decides to open the
 * tutorial. A closing tap leaves work for the next Update, which queues the fingers still held as
 * new presses once the catcher is out of their way.
 */
#include "game/hud/TutorialPanel.h"

#include "game/controls/ControlMode.h"
#include "game/hud/UIController.h"
#include "game/menu/StoredKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"

namespace tk {

TK_COMPONENT(TutorialPanel) {
    r.field("ui", &TutorialPanel::ui);
    r.field("controlsText", &TutorialPanel::controlsText);
    r.field("dontShowText", &TutorialPanel::dontShowText);
    r.field("catcher", &TutorialPanel::catcher);
    r.op("DontShowAgain", &TutorialPanel::DontShowAgain);
    r.op("TapToClose", &TutorialPanel::TapToClose);
}

const char* TutorialPanel::ControlsText(bool touch) {
    if (touch)
        return "Turn the wheel to steer. Hold GO to drive, BRAKE to slow down and to back up. BOOST "
               "gives a burst of speed on a straight. Hold a station's button to fill, deliver or repair.";
    return "Left and Right steer, W drives, S brakes and backs up, Space is BOOST for a burst of speed. "
           "At a station, hold its button to fill, deliver or repair.";
}

bool TutorialPanel::Off(Engine& engine, int level) {
    // A level with nothing stored reads as 0, so its tutorial shows.
    return engine.store().getInt(StoredKeys::TutorialOff(level), 0) == 1;
}

void TutorialPanel::OnEnable() {
    // A finger already on the screen selects the touch text even where the default is keys.
    bool touch = ControlMode::Default(engine()) == ControlKind::Touch || !input().heldPointers().empty();
    if (controlsText) controlsText->SetText(ControlsText(touch));
    if (catcher) catcher->SetActive(true);
    ShowToggle();
}

void TutorialPanel::ShowToggle() {
    if (!dontShowText) return;
    bool off = Off(engine(), engine().scenes().activeBuildIndex());
    dontShowText->SetText(off ? "[x] Don't show again" : "[ ] Don't show again");
}

void TutorialPanel::DontShowAgain() {
    int level = engine().scenes().activeBuildIndex();
    // Affects later starts of the level only; the tutorial now open stays up.
    store().setInt(StoredKeys::TutorialOff(level), Off(engine(), level) ? 0 : 1);
    ShowToggle();
}

void TutorialPanel::Close() {
    // CloseTutorial toggles the panel, so calling it with the tutorial already closed would open
    // it again.
    if (ui && ui->tutorialUp()) ui->CloseTutorial();
}

void TutorialPanel::Update() {
    Input& in = input();
    // Handled ahead of the checks below, which return early once the tutorial is closed.
    if (m_refeed) {
        // The finger that closed the tutorial is still down: it presses what now shows under it.
        m_refeed = false;
        for (const HeldPointer& p : in.heldPointers())
            in.QueuePointer({true, "", p.position, p.finger});
    }
    const UiTween* tween = GetComponent<UiTween>().get();
    // tutorialUp alone is not enough: it is already true during the wait before the panel opens,
    // and a key taken then would toggle the panel open instead of closed.
    if (!ui || !ui->tutorialUp() || !tween || !tween->isOpen || tween->animating()) return;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        Key key = static_cast<Key>(k);
        // The back key and full screen keep their own meaning.
        if (key != Key::Escape && key != Key::F11 && in.wasKeyPressed(key)) {
            Close();
            return;
        }
    }
}

void TutorialPanel::TapToClose(bool down) {
    if (!down || !ui || !ui->tutorialUp()) return;
    Close();
    // Out of the way of the finger's next press, which the closing panel would otherwise swallow.
    if (catcher) catcher->SetActive(false);
    m_refeed = true;
}

} // namespace tk
