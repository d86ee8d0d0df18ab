#pragma once
// The main menu of the menu scene: the main menu and level selection screens with their animated
// elements, the settings and rate-us panels, and the fade and loading panels between screens. It
// makes the level buttons selectable up to the stored progress, applies and stores the graphics
// quality, opens the three external pages, grants the rewarded-video reward and loads the chosen
// level after a fade. Its operations are bound to the menu's buttons. Every wait counts scaled game
// time.
//
// The two static flags live in memory for the whole run and survive every scene load:
// `selectionshow` makes the next menu start open on level selection, `ShowRateUs` says the rate-us
// panel may still be offered.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace tk {

class Button;
class UiTween;

class MainMenuController : public Component {
public:
    std::vector<Ref<GameObject>> MMPanel;        ///< the main menu's elements (UiTween + PlayUIAnim)
    std::vector<Ref<GameObject>> LevelSelection; ///< level selection's elements (UiTween)
    Ref<GameObject> MainMenuPanel;
    Ref<GameObject> LevelSelectionPanel;
    Ref<UiTween> FadePanel;
    Ref<GameObject> LoadingPanel;        ///< with a UiTween
    std::vector<Ref<GameObject>> Levels; ///< the level buttons: element i is level i + 1
    int maxLevels = 0;                   ///< unlocked levels as last read from the store
    AudioClip Button_Sound;              ///< played once on the controller's own audio source
    Ref<GameObject> SettingsPanel;       ///< with a UiTween
    Ref<Button> lowQ;
    Ref<Button> highQ;
    int graphicsQuality = 0;     ///< the quality read at start: 1 high, 0 low
    Ref<GameObject> RateUsPanel; ///< with a UiTween

    static inline bool selectionshow = false;
    static inline bool ShowRateUs = true;

    void Start() override;

    /// Schedules each main menu element's PlayAnim after that element's own delay.
    void MainCall();
    void Play();
    /// Toggles every main menu element at once.
    void CallMMPAnel();
    /// Play's way to level selection: 7 s plus the fade.
    Sequence LevelSelectionCall();
    void Back();
    /// Toggles every level selection element at once.
    void CallLevelSelection();
    Sequence BackToPlay();
    /// Loads the level with build index `levelno` 8 s later.
    void LoadLevel(int levelno);
    Sequence LoadingLevel(int levelno);
    void Settings();
    void HighQ();
    void LowQ();
    void CallRateUsPanel();
    void More();
    /// Opens the store page; on the object named "Rate_Us" also stops the rate-us offers of this run.
    void Rate();
    void PrivacyPolicy();
    /// The rewarded video's reward: one more unlocked level, up to the number of level buttons.
    void RewardComplete();

private:
    void ButtonSound();
    void MakeSelectable();
    void OpenPage(const std::string& address);

    /// True while the named sequence runs: a second press of its button would toggle the same
    /// panels again (a second Play shut the level selection's elements, the Back button among them).
    bool m_playRunning = false, m_backRunning = false, m_loadRunning = false;
};

} // namespace tk
