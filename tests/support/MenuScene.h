#pragma once
// The real menu scene (scenes/menu.json, with the real build list) in a headless test engine with an
// in-memory store. The consent question counts as answered, so game time runs from the start, and the
// video-ads service gets no game id, so no start-up video stops game time. Resets the menu's static
// flags; set stored values and flags before Start().

#include <memory>
#include <string>
#include <vector>

#include "game/menu/MainMenuController.h"
#include "game/menu/loading.h"
#include "platform/services/Analytics.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/ConsentPrompt.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTween.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk::test {

class MenuScene {
public:
    static constexpr float kSplashSeconds = 5.0f; ///< 4 + the splash's delay of 1 in the scene
    static constexpr float kFadeSeconds = 0.5f;   ///< the menu's fade panel

    MenuScene() {
        MainMenuController::selectionshow = false;
        MainMenuController::ShowRateUs = true;
        loading::startupShown = false;
        loading::menuHeadStart = 0;
        UseProjectScenes(t.engine);
        BuildSettingsValues settings;
        settings.videoAds = {"", ""};
        t.engine.service<BuildSettings>().SetValues(settings);
        t.engine.store().setInt(ConsentPrompt::kAskedKey, 1);
    }

    /// Loads the menu scene and runs its first frame (the starts).
    void Start() {
        t.engine.LoadSceneNow(0);
        t.Frames(1);
    }

    /// Any object by name, active or not (nullptr if none).
    [[nodiscard]] GameObject* Obj(const std::string& name) const { return FindNamed(t.engine, name); }
    [[nodiscard]] bool Shown(const std::string& name) const { return Obj(name)->activeInHierarchy(); }
    [[nodiscard]] bool Open(const std::string& name) const {
        return Obj(name)->GetComponent<UiTween>()->isOpen;
    }
    [[nodiscard]] bool Interactable(const std::string& name) const {
        return Obj(name)->GetComponent<Button>()->interactable();
    }
    /// Clicks a button as a finger would (nothing when it is hidden or not interactable).
    void Press(const std::string& name) { Obj(name)->GetComponent<Button>()->Click(); }
    [[nodiscard]] MainMenuController& menu() const {
        return *Obj("MenuController")->GetComponent<MainMenuController>();
    }
    [[nodiscard]] const std::vector<std::string>& sent() { return t.engine.service<Analytics>().sent(); }
    /// How many of the ten level buttons are interactable, counting from level 1 without a gap.
    [[nodiscard]] int UnlockedPrefix() const {
        int n = 0;
        while (n < 10 && Interactable("Level" + std::to_string(n + 1) + "Button"))
            ++n;
        return n;
    }
    [[nodiscard]] int UnlockedCount() const {
        int n = 0;
        for (int i = 1; i <= 10; ++i)
            n += Interactable("Level" + std::to_string(i) + "Button");
        return n;
    }

    TestEngine t;
};

} // namespace tk::test
