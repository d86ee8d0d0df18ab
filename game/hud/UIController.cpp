/*
 * Runs the level's panels, its game time and the way out to another scene. Start either stops game
 * time until CloseTutorial lets it run, or starts it at once; PauseGame and ResumeGame stop and
 * start it during play, and LevelComplete or LevelFailed stops it at the end. Both endings share
 * m_levelEnded, so the first one wins. Restart, next level and main menu leave through LevelCall,
 * which waits in real time because game time may be stopped. The slider calls are passed to the
 * OilFill on the game manager's current point.
 */
#include "game/hud/UIController.h"

#include <string>

#include "game/ads/AdsMaster.h"
#include "game/controls/MobileInputGet.h"
#include "game/hud/TutorialPanel.h"
#include "game/level/GameManager.h"
#include "game/menu/Levels.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/StoredKeys.h"
#include "game/menu/UnlockedLevels.h"
#include "game/progress/LevelScore.h"
#include "game/sound/Cue.h"
#include "game/stations/OilFill.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/render/Screen.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"

namespace tk {

namespace {
constexpr int kMenuScene = 0;
// The level after this one is the last, and finishing that last level has nothing further to
// unlock.
constexpr int kLastLevelThatUnlocksAnother = kLevelCount - 1;

// Flips the panel from whatever state it is in, so each caller has to know whether it is open. The
// panel must carry a UiTween.
void TogglePanel(const Ref<GameObject>& panel) {
    panel->GetComponent<UiTween>()->Toggle();
}
} // namespace

TK_COMPONENT(UIController) {
    r.required("CurrentCar", &UIController::CurrentCar);
    r.required("steering", &UIController::steering);
    r.required("LeftRightCarControllers", &UIController::LeftRightCarControllers);
    r.required("tilt", &UIController::tilt);
    r.required("TutorialPoint", &UIController::TutorialPoint);
    r.field("startingcamera", &UIController::startingcamera);
    r.required("InGame", &UIController::InGame);
    r.required("PausePanel", &UIController::PausePanel);
    r.required("FadePanel", &UIController::FadePanel);
    r.required("LoadingPanel", &UIController::LoadingPanel);
    r.required("LevelCompletePanel", &UIController::LevelCompletePanel);
    r.required("LevelFailedPanel", &UIController::LevelFailedPanel);
    r.required("DeliveryText", &UIController::DeliveryText);
    r.required("OilDelivery", &UIController::OilDelivery);
    r.required("delivery_slider", &UIController::delivery_slider);
    r.required("OilPickup", &UIController::OilPickup);
    r.required("Mech_img", &UIController::Mech_img);
    r.required("mech_slider", &UIController::mech_slider);
    r.required("Mini_camera", &UIController::Mini_camera);
    r.required("gm", &UIController::gm);
    r.required("Isfull", &UIController::Isfull);
    // This member hides Component::time() inside the class, which is why the methods below write
    // Component::time() in full.
    r.field("time", &UIController::time);
    r.required("Petroltext", &UIController::Petroltext);
    r.required("PedestrainText", &UIController::PedestrainText);
    r.field("buttonpress", &UIController::buttonpress);
    r.op("StartTutorial", &UIController::StartTutorial);
    r.op("CloseTutorial", &UIController::CloseTutorial);
    r.op("PauseGame", &UIController::PauseGame);
    r.op("ResumeGame", &UIController::ResumeGame);
    r.op("FullScreen", &UIController::FullScreen);
    r.op("RestartLevel", &UIController::RestartLevel);
    r.op("LevelComplete", &UIController::LevelComplete);
    r.op("LevelFailed", &UIController::LevelFailed);
    r.op("NextLevel", &UIController::NextLevel);
    r.op("MainMenucall", &UIController::MainMenucall);
    r.op("LevelCall", &UIController::LevelCall);
    r.op("OilSliderFill", &UIController::OilSliderFill);
    r.op("DeliverySliderFill", &UIController::DeliverySliderFill);
    r.op("MechanicSliderFill", &UIController::MechanicSliderFill);
    r.op("OilEmptyslider", &UIController::OilEmptyslider);
    r.op("SwitchSteering", &UIController::SwitchSteering);
}

// The build index as text, used to build event names: in scene 3, Start sends
// "LevelProgression:Level3Started".
std::string UIController::SceneNumber() const {
    return std::to_string(scenes().activeBuildIndex());
}

void UIController::SendEvent(const std::string& name) {
    engine().service<Analytics>().CustomEvent(name);
}

void UIController::ButtonSound() {
    GetComponent<AudioSource>()->PlayOneShot(buttonpress);
}

// Tests and marks in one step: the first ending gets false and goes on, and any later one is
// logged and gets true. A failure that arrives after completion therefore opens no second panel
// and shows no second ad.
bool UIController::AlreadyEnded(const char* operation) {
    if (!m_levelEnded) {
        m_levelEnded = true;
        return false;
    }
    log().Info(std::string(operation) + " ignored: the level has already ended");
    return true;
}

void UIController::Start() {
    // Game time stands still until the tutorial is closed, whichever way the level was entered (from
    // the menu the time scale is 1, after a restart from a panel 0); the clock, the pedestrians and
    // the sequences must not run behind the level's full-screen ad and the tutorial.
    // A level whose tutorial the player turned off starts as if it had none.
    if (!startingcamera && !TutorialPanel::Off(engine(), engine().scenes().activeBuildIndex())) {
        // True from here on, although the panel opens only 1.5 seconds later, so a ResumeGame in
        // that gap leaves game time stopped.
        m_tutorialUp = true;
        Component::time().SetTimeScale(0);
        StartSequence(StartTutorial());
    } else {
        Component::time().SetTimeScale(1); // a restart from a panel left the time scale at 0
    }
    SendEvent("LevelProgression:Level" + SceneNumber() + "Started");
    // Only going hidden acts. When the game is visible again the pause panel stays open until the
    // player resumes.
    m_visibility = std::make_shared<std::function<void(bool)>>([this](bool hidden) {
        if (hidden && isActiveAndEnabled())
            engine().Guard(this, "PauseIfPlaying", [this] { PauseIfPlaying(); });
    });
    engine().service<Application>().AddVisibilityListener(m_visibility);
}

Sequence UIController::StartTutorial() {
    // Real time is needed here: Start has set the time scale to 0, and a wait in game time would
    // not end.
    co_await WaitForSecondsRealtime(1.5);
    TogglePanel(TutorialPoint);
    InGame->SetActive(false);
}

void UIController::CloseTutorial() {
    TogglePanel(TutorialPoint);
    m_tutorialUp = false;
    // Under an open pause panel the game stays paused and its controls hidden; ResumeGame resumes.
    bool paused = PausePanel && PausePanel->GetComponent<UiTween>()->isOpen;
    if (!paused) {
        InGame->SetActive(true);
        Component::time().SetTimeScale(1);
    }
    ButtonSound();
}

void UIController::PauseGame() {
    ButtonSound();
    TogglePanel(PausePanel);
    InGame->SetActive(false);
    Component::time().SetTimeScale(0);
    AdsMaster::Instance->ShowBigBanner();
    SendEvent("LevelDesignEvents:Level" + SceneNumber() + "Paused");
}

// The automatic pause must not run twice, because PauseGame toggles its panel and a second call
// would close it with game time still stopped. A time scale of 0 rules out the tutorial, an open
// pause and an ended level; hidden controls rule out the remaining moments when the player is not
// driving.
void UIController::PauseIfPlaying() {
    if (m_levelEnded || Component::time().timeScale() <= 0) return;
    if (!InGame || !InGame->activeInHierarchy()) return;
    PauseGame();
}

void UIController::ResumeGame() {
    ButtonSound();
    TogglePanel(PausePanel);
    // A pause taken before the tutorial came up ends with the game still stopped behind the tutorial
    // (waiting for it, or open), its controls hidden; CloseTutorial lets it run.
    if (!m_tutorialUp) {
        InGame->SetActive(true);
        Component::time().SetTimeScale(1);
    }
    AdsMaster::Instance->HideAllBanner();
}

void UIController::FullScreen() {
    ButtonSound();
    engine().service<Screen>().RequestFullScreen();
}

void UIController::LevelComplete() {
    // Has to come first: everything below, from the cue to the score, may happen once per level
    // only.
    if (AlreadyEnded("LevelComplete")) return;
    SendCue(engine(), Cue::LevelComplete);
    Component::time().SetTimeScale(0);
    TogglePanel(LevelCompletePanel);
    int stored = ReadUnlockedLevels(store(), log());
    // The build index doubles as the level number, since scene 0 is the menu. With 3 read as
    // stored, finishing level 3 writes 4, while finishing level 2 again writes nothing.
    int level = scenes().activeBuildIndex();
    // Progress never goes down; play alone never unlocks more than ten levels.
    if (level >= stored && level <= kLastLevelThatUnlocksAnother)
        store().setInt(StoredKeys::kMaxLevels, level + 1);
    InGame->SetActive(false);
    AdsMaster::Instance->ShowInterstitia();
    AdsMaster::Instance->ShowBigBanner();
    SendEvent("LevelProgression:Level" + SceneNumber() + "Level Complete");
    // The stars, the best time and the coins, on the panel that has just opened.
    if (Ref<LevelScore> score = GetComponent<LevelScore>()) score->Score();
}

// Ends the level as LevelComplete does, but leaves the unlocked levels and the score untouched.
void UIController::LevelFailed() {
    if (AlreadyEnded("LevelFailed")) return;
    SendCue(engine(), Cue::LevelFailed);
    Component::time().SetTimeScale(0);
    TogglePanel(LevelFailedPanel);
    InGame->SetActive(false);
    AdsMaster::Instance->ShowInterstitia();
    AdsMaster::Instance->ShowBigBanner();
    SendEvent("LevelProgression:Level" + SceneNumber() + "LevelFailed");
}

void UIController::RestartLevel() {
    ButtonSound();
    FadePanel->Toggle();
    // Loads the current scene again. The time scale is left as it is, and the new scene's Start
    // sets it.
    StartSequence(LevelCall(scenes().activeBuildIndex()));
    AdsMaster::Instance->HideAllBanner();
}

void UIController::NextLevel() {
    ButtonSound();
    TogglePanel(LevelCompletePanel);
    FadePanel->Toggle();
    // Static, so it outlives this scene. NextLevel and MainMenucall both load the menu scene, and
    // this flag is what differs between them: true here, false there.
    MainMenuController::selectionshow = true;
    StartSequence(LevelCall(kMenuScene));
    AdsMaster::Instance->HideAllBanner();
    // Still names the level being left, because LevelCall loads the menu only after its waits.
    SendEvent("LevelDesignEvents:Level" + SceneNumber() + "NextLevelCAll");
}

void UIController::MainMenucall() {
    ButtonSound();
    MainMenuController::selectionshow = false;
    FadePanel->Toggle();
    StartSequence(LevelCall(kMenuScene));
    AdsMaster::Instance->HideAllBanner();
}

// Expects the caller to have toggled FadePanel just before. The first wait lets that fade finish,
// the second toggle reverses it as the loading panel comes up, and the scene loads two seconds
// later. With a fade of 0.5 seconds the load starts about 2.5 seconds after the button.
Sequence UIController::LevelCall(int level) {
    co_await WaitForSecondsRealtime(FadePanel->Duration());
    FadePanel->Toggle();
    LoadingPanel->SetActive(true);
    co_await WaitForSecondsRealtime(2.0);
    scenes().LoadScene(level);
}

// Null when there is no current point or the point carries no OilFill, and the four slider calls
// below then do nothing. It is looked up on every call, so each one reaches the station that is
// current at that moment.
OilFill* UIController::CurrentStation() const {
    const Ref<GameObject>& point = gm->CurrentPoint;
    return point ? point->GetComponent<OilFill>().get() : nullptr;
}

void UIController::OilSliderFill(bool act) {
    if (OilFill* station = CurrentStation()) station->OilHndButton(act);
}

void UIController::DeliverySliderFill(bool active) {
    if (OilFill* station = CurrentStation()) station->DeliHandButton(active);
}

void UIController::MechanicSliderFill(bool E_active) {
    if (OilFill* station = CurrentStation()) station->Mechanicbutton(E_active);
}

void UIController::OilEmptyslider(bool empty_act) {
    if (OilFill* station = CurrentStation()) station->Oilemptybutton(empty_act);
}

// Steps round three ways of steering: wheel, then left and right buttons, then tilt, then the
// wheel again. Exactly one of the feeder's flags is expected to be set; with none set, nothing
// changes. Each branch moves the flag and swaps the matching on-screen controls together, so that
// what is shown agrees with what the feeder reads. CurrentCar must carry a MobileInputGet.
void UIController::SwitchSteering() {
    MobileInputGet& feeder = *CurrentCar->GetComponent<MobileInputGet>();
    if (feeder.steer) {
        feeder.steer = false;
        steering->SetActive(false);
        LeftRightCarControllers->SetActive(true);
        feeder.button = true;
    } else if (feeder.button) {
        LeftRightCarControllers->SetActive(false);
        feeder.tilt = true;
        feeder.button = false;
        tilt->SetActive(true);
    } else if (feeder.tilt) {
        feeder.steer = true;
        feeder.tilt = false;
        steering->SetActive(true);
        tilt->SetActive(false);
    }
}

} // namespace tk
