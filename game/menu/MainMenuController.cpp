/*
 * Drives the main menu: the way from the title elements to level selection and back, the start of
 * a level, the graphics setting, the web pages and the level reward. Button handlers start timed
 * sequences that toggle the tweened panels and switch the two main panels on or off. Because a
 * toggle only flips a panel's state, the sequences depend on balanced calls, and a running flag
 * for Play, Back and LoadLevel drops a repeat while its sequence is under way. Unlocked levels and
 * graphics quality come from the key-value store.
 */
#include "game/menu/MainMenuController.h"

#include <algorithm>
#include <string>

#include "game/ads/AdsMaster.h"
#include "game/menu/Levels.h"
#include "game/menu/StoredKeys.h"
#include "game/menu/UnlockedLevels.h"
#include "game/menu/loading.h"
#include "game/ui_anim/PlayUIAnim.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/render/Screen.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/BuildSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTween.h"

namespace tk {

namespace {
constexpr const char* kRateUsObject = "Rate_Us";
constexpr size_t kLevelsPlayUnlocks = kLevelCount; // play unlocks every level: each needs its button

// The object must carry a UiTween. A second call reverses the first, so callers have to keep track
// of the state the panel is in.
void Toggle(const Ref<GameObject>& panel) {
    panel->GetComponent<UiTween>()->Toggle();
}
} // namespace

TK_COMPONENT(MainMenuController) {
    r.required("MMPanel", &MainMenuController::MMPanel);
    r.required("LevelSelection", &MainMenuController::LevelSelection);
    r.required("MainMenuPanel", &MainMenuController::MainMenuPanel);
    r.required("LevelSelectionPanel", &MainMenuController::LevelSelectionPanel);
    r.required("FadePanel", &MainMenuController::FadePanel);
    r.required("LoadingPanel", &MainMenuController::LoadingPanel);
    r.required("Levels", &MainMenuController::Levels);
    r.field("maxLevels", &MainMenuController::maxLevels);
    r.field("Button_Sound", &MainMenuController::Button_Sound);
    r.required("SettingsPanel", &MainMenuController::SettingsPanel);
    r.required("lowQ", &MainMenuController::lowQ);
    r.required("highQ", &MainMenuController::highQ);
    r.field("graphicsQuality", &MainMenuController::graphicsQuality);
    r.required("RateUsPanel", &MainMenuController::RateUsPanel);
    // Reports a level list that has entries but fewer than play can unlock, for example 8 buttons
    // for 10 levels. A missing or empty list is passed over here.
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        auto levels = fields.find("Levels");
        if (levels != fields.end() && levels->second->isArray() && !levels->second->items().empty() &&
            levels->second->items().size() < kLevelsPlayUnlocks)
            report("Levels",
                   "lists " + std::to_string(levels->second->items().size()) +
                       " level buttons; play unlocks " + std::to_string(kLevelsPlayUnlocks) +
                       ", each needs one",
                   false);
    });
    r.op("MainCall", &MainMenuController::MainCall);
    r.op("Play", &MainMenuController::Play);
    r.op("CallMMPAnel", &MainMenuController::CallMMPAnel);
    r.op("LevelSelectionCall", &MainMenuController::LevelSelectionCall);
    r.op("Back", &MainMenuController::Back);
    r.op("CallLevelSelection", &MainMenuController::CallLevelSelection);
    r.op("BackToPlay", &MainMenuController::BackToPlay);
    r.op("LoadLevel", &MainMenuController::LoadLevel);
    r.op("LoadingLevel", &MainMenuController::LoadingLevel);
    r.op("Settings", &MainMenuController::Settings);
    r.op("HighQ", &MainMenuController::HighQ);
    r.op("LowQ", &MainMenuController::LowQ);
    r.op("CallRateUsPanel", &MainMenuController::CallRateUsPanel);
    r.op("More", &MainMenuController::More);
    r.op("Rate", &MainMenuController::Rate);
    r.op("PrivacyPolicy", &MainMenuController::PrivacyPolicy);
    r.op("RewardComplete", &MainMenuController::RewardComplete);
}

void MainMenuController::Start() {
    // Needs maxLevels from the line above, as it decides how many buttons are switched on.
    maxLevels = ReadUnlockedLevels(store(), log());
    MakeSelectable();
    if (!selectionshow) MainCall(); // otherwise the splash switches level selection on
    graphicsQuality = store().getInt(StoredKeys::kGraphics, 1);
    // A store without the key counts as 1. The call writes the same value back; what matters here
    // is that it sets the two quality buttons to match. Any other stored value leaves the buttons
    // as the scene has them.
    if (graphicsQuality == 0)
        LowQ();
    else if (graphicsQuality == 1)
        HighQ();
    engine().service<Analytics>().CustomEvent("MainMenu Started");
    AdsMaster::Instance->ShowBanner();
}

void MainMenuController::MakeSelectable() {
    // The inner max turns a negative count into 0 before the cast, which would otherwise make it a
    // huge unsigned number. The min keeps the loop inside the list: 12 unlocked levels with 10
    // buttons gives 10. Buttons past the count are not switched off, they keep their present
    // state.
    size_t count = std::min(Levels.size(), static_cast<size_t>(std::max(maxLevels, 0)));
    for (size_t i = 0; i < count; ++i)
        Levels[i]->GetComponent<Button>()->SetInteractable(true);
}

void MainMenuController::ButtonSound() {
    GetComponent<AudioSource>()->PlayOneShot(Button_Sound);
}

void MainMenuController::MainCall() {
    // The elements' delays follow the splash: a return visit's short one brings them that much sooner.
    for (const Ref<GameObject>& element : MMPanel) {
        Ref<PlayUIAnim> anim = element->GetComponent<PlayUIAnim>();
        // The delay cannot go below zero: with a delay of 2, a head start of 0.5 leaves 1.5 and a
        // head start of 3 leaves 0.
        anim->Invoke(&PlayUIAnim::PlayAnim, std::max(0.0f, anim->delay - loading::menuHeadStart));
    }
}

// Play calls this to send the title elements away and BackToPlay calls it to bring them back, so
// the two have to alternate.
void MainMenuController::CallMMPAnel() {
    for (const Ref<GameObject>& element : MMPanel)
        Toggle(element);
}

// The counterpart for the level buttons: LevelSelectionCall brings them in at its end and Back
// sends them out at its start.
void MainMenuController::CallLevelSelection() {
    for (const Ref<GameObject>& element : LevelSelection)
        Toggle(element);
}

namespace {
// Clears a "sequence running" flag when the sequence ends, also when it is stopped with its object.
struct RunningFlag {
    // Refers to a member of the controller, so the controller must outlive the sequence that holds
    // this guard.
    bool& flag;
    explicit RunningFlag(bool& f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
    // Not copyable, because the destructor of a copy would clear the flag while the sequence is
    // still running.
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

// Returns the flag unchanged so that the caller can leave at once. Each operation passes its own
// flag, so this stops a repeat of the same one.
bool Ignored(bool running, const char* operation, Log& log) {
    if (running) log.Info(std::string(operation) + " ignored: its panels are still changing");
    return running;
}
} // namespace

void MainMenuController::Play() {
    if (Ignored(m_playRunning, "Play", log())) return;
    ButtonSound();
    // The way to a level begins here, inside the player's tap: the one moment a browser lets the
    // game go full screen.
    engine().service<Screen>().RequestFullScreen();
    // Toggled before the sequence starts, so the elements' tweens have its first second to play
    // before the fade.
    CallMMPAnel();
    StartSequence(LevelSelectionCall());
    engine().service<Analytics>().CustomEvent("MainMenu Play Clicked");
}

// Takes 1 second, the fade's duration and 6 seconds of loading panel: with a fade of 0.5 the level
// buttons come in after 7.5 seconds. Both the fade and the loading panel are toggled twice and so
// end as they began.
Sequence MainMenuController::LevelSelectionCall() {
    RunningFlag running(m_playRunning);
    co_await WaitForSeconds(1);
    FadePanel->Toggle();
    co_await WaitForSeconds(FadePanel->Duration());
    FadePanel->Toggle();
    Toggle(LoadingPanel);
    co_await WaitForSeconds(6);
    Toggle(LoadingPanel);
    MainMenuPanel->SetActive(false);
    // The panel is switched on before its buttons are toggled, so their tweens start on active
    // objects.
    LevelSelectionPanel->SetActive(true);
    CallLevelSelection();
}

void MainMenuController::Back() {
    if (Ignored(m_backRunning, "Back", log())) return;
    ButtonSound();
    CallLevelSelection();
    StartSequence(BackToPlay());
}

// The way back has no loading panel, so it takes 1 second plus the fade's duration. The panels are
// swapped as the second fade toggle begins.
Sequence MainMenuController::BackToPlay() {
    RunningFlag running(m_backRunning);
    co_await WaitForSeconds(1);
    FadePanel->Toggle();
    co_await WaitForSeconds(FadePanel->Duration());
    FadePanel->Toggle();
    LevelSelectionPanel->SetActive(false);
    MainMenuPanel->SetActive(true);
    CallMMPAnel();
}

void MainMenuController::LoadLevel(int levelno) {
    if (Ignored(m_loadRunning, "LoadLevel", log())) return;
    StartSequence(LoadingLevel(levelno));
    // The number is joined without a separator, so level 3 sends "CurrentLevel:3Started".
    engine().service<Analytics>().CustomEvent("CurrentLevel:" + std::to_string(levelno) + "Started");
}

// Loads the scene after 2 + 4 + 2 = 8 seconds. The fade is toggled three times, an odd number, so
// it stays in its toggled state while the scene changes. The level number is used directly as the
// scene to load.
Sequence MainMenuController::LoadingLevel(int levelno) {
    RunningFlag running(m_loadRunning);
    FadePanel->Toggle();
    co_await WaitForSeconds(2);
    FadePanel->Toggle();
    LevelSelectionPanel->SetActive(false);
    MainMenuPanel->SetActive(false);
    Toggle(LoadingPanel);
    co_await WaitForSeconds(4);
    FadePanel->Toggle();
    co_await WaitForSeconds(2);
    scenes().LoadScene(levelno);
    // The ad objects outlive the menu scene, so their requests go on into the level.
    AdsMaster::Instance->ShowInterstitia();
    AdsMaster::Instance->HideAllBanner();
}

void MainMenuController::Settings() {
    Toggle(SettingsPanel);
}

void MainMenuController::HighQ() {
    // Stored at once under the key that GameManager reads when a level starts, where 1 gives soft
    // shadows and 0 none. The button of the chosen quality is then disabled, which leaves only the
    // other one to press.
    store().setInt(StoredKeys::kGraphics, 1);
    lowQ->SetInteractable(true);
    highQ->SetInteractable(false);
}

void MainMenuController::LowQ() {
    store().setInt(StoredKeys::kGraphics, 0);
    lowQ->SetInteractable(false);
    highQ->SetInteractable(true);
}

void MainMenuController::CallRateUsPanel() {
    Toggle(RateUsPanel);
}

void MainMenuController::OpenPage(const std::string& address) {
    if (address.empty()) {
        log().Warning("No address is set for this page in the build settings; nothing opened");
        return;
    }
    engine().service<Application>().OpenURL(address);
}

void MainMenuController::More() {
    ButtonSound();
    OpenPage(engine().service<BuildSettings>().values().pages.developerPage);
}

void MainMenuController::PrivacyPolicy() {
    ButtonSound();
    OpenPage(engine().service<BuildSettings>().values().pages.privacyPolicy);
}

void MainMenuController::Rate() {
    ButtonSound();
    // The flag is cleared only when this component sits on the object with that name. From another
    // object the page opens and the flag stays as it was.
    if (gameObject().name == kRateUsObject) ShowRateUs = false;
    OpenPage(engine().service<BuildSettings>().values().pages.storePage);
}

void MainMenuController::RewardComplete() {
    // The stored count decides, not the field: a reward may arrive before Start has read it.
    int stored = ReadUnlockedLevels(store(), log());
    // Either count reaching the number of buttons ends the call, with nothing stored and no event
    // sent. With 10 buttons and 3 levels stored, the reward stores 4, reads it back and switches
    // on the fourth button.
    if (maxLevels >= static_cast<int>(Levels.size()) || stored >= static_cast<int>(Levels.size())) return;
    store().setInt(StoredKeys::kMaxLevels, stored + 1);
    maxLevels = ReadUnlockedLevels(store(), log());
    MakeSelectable();
    engine().service<Analytics>().CustomEvent("ShowReward:VideoClicked:RewardComplete");
}

} // namespace tk
