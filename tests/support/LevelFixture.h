#pragma once
// A level built in code for the game's unit tests: the shared ad objects, the level state, the HUD
// with its panels (the failed one with its reason line), texts and gauges, a directional light and a
// placeholder station, under any build index, and if asked the level's score with the parts of its
// panel. Build index 0 is a bare menu scene holding the ad objects. Resets the menu's static flags.

#include <string>

#include "game/ads/AdsMaster.h"
#include "game/ads/AdsWrapper.h"
#include "game/hud/FailureNote.h"
#include "game/hud/UIController.h"
#include "game/level/GameManager.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/exit.h"
#include "game/progress/DoubleCoins.h"
#include "game/progress/LevelScore.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Binding.h"
#include "platform/render/Light.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk::test {

struct LevelOptions {
    int pointComp = 3;
    bool allComplete = true;
    bool startingcamera = false;
    LightShadows sceneShadows = LightShadows::Hard; ///< what the scene sets on the light
    float scorePar = 0; ///< above 0: the HUD carries a LevelScore with this par, and its panel its parts
};

class LevelFixture {
public:
    static constexpr float kFadeSeconds = 1.0f;

    LevelFixture() {
        MainMenuController::selectionshow = false;
        MainMenuController::ShowRateUs = true;
        t.engine.scenes().AddCodeScene(0, "menu", [](Engine& e) { AddAdObjects(e); });
    }

    /// Registers the level under `buildIndex`, loads it and runs one frame (the starts).
    void LoadLevel(int buildIndex, LevelOptions options = {}) {
        t.engine.scenes().AddCodeScene(buildIndex, "level", [options](Engine& e) { BuildLevel(e, options); });
        t.engine.LoadSceneNow(buildIndex);
        t.Frames(1);
    }

    /// Any object of the scene by name, active or not (nullptr if none).
    GameObject* Obj(const std::string& name) const { return FindNamed(t.engine, name); }
    GameManager& gm() const { return *Obj("GameManager")->GetComponent<GameManager>(); }
    UIController& ui() const { return *Obj("UIController")->GetComponent<UIController>(); }
    bool Shown(const std::string& name) const { return Obj(name) && Obj(name)->activeSelf(); }
    bool Open(const std::string& panel) const { return Obj(panel)->GetComponent<UiTween>()->isOpen; }
    float timeScale() { return t.engine.time().timeScale(); }

    static void AddAdObjects(Engine& e) {
        GameObject& ads = e.CreateGameObject("Ads");
        e.CreateGameObject("AdsMaster", &ads).AddComponent<AdsMaster>();
        GameObject& wrapperObject = e.CreateGameObject("AdsWrapper", &ads);
        AdsWrapper& wrapper = wrapperObject.AddComponent<AdsWrapper>();
        wrapper._txtStatus = &e.CreateGameObject("AdsStatus", &wrapperObject).AddComponent<Text>();
        wrapper.RespawnPreviousBanner = true;
    }

    /// The exit prompt as the scenes place it: its object "ExitPrompt" with a panel "ExitPanel".
    static void AddExitPrompt(Engine& e) {
        GameObject& prompt = e.CreateGameObject("ExitPrompt");
        prompt.AddComponent<Canvas>();
        GameObject& panel = e.CreateGameObject("ExitPanel", &prompt);
        panel.SetActive(false);
        panel.AddComponent<UiTween>().kind = TweenKind::Scale;
        prompt.AddComponent<exit>().ExitPanel = &panel;
    }

    static void BuildLevel(Engine& e, const LevelOptions& options) {
        AddAdObjects(e);
        GameObject& light = e.CreateGameObject("Directional Light");
        light.AddComponent<Light>().shadows = options.sceneShadows;
        GameObject& station = e.CreateGameObject("DeliveryPoint");

        GameObject& hud = e.CreateGameObject("UIController");
        hud.AddComponent<Canvas>();
        UIController& ui = hud.AddComponent<UIController>();
        hud.AddComponent<AudioSource>();
        auto panel = [&](const char* name, float seconds) -> GameObject& {
            GameObject& p = e.CreateGameObject(name, &hud);
            p.SetActive(false);
            UiTween& tween = p.AddComponent<UiTween>();
            tween.duration = seconds;
            tween.kind = TweenKind::Scale;
            return p;
        };
        GameObject& inGame = e.CreateGameObject("InGame", &hud);
        ui.InGame = &inGame;
        ui.TutorialPoint = &panel("TutorialPanel", 0.3f);
        ui.PausePanel = &panel("PausePanel", 0.3f);
        ui.LevelCompletePanel = &panel("LevelCompletePanel", 0.3f);
        ui.LevelFailedPanel = &panel("LevelFailedPanel", 0.3f);
        GameObject& reason = e.CreateGameObject("LevelFailedReason", ui.LevelFailedPanel.get());
        reason.AddComponent<Text>();
        reason.AddComponent<FailureNote>();
        ui.FadePanel = panel("FadePanel", kFadeSeconds).GetComponent<UiTween>();
        ui.FadePanel->kind = TweenKind::Fade;
        GameObject& loading = e.CreateGameObject("LoadingPanel", &hud);
        loading.SetActive(false);
        ui.LoadingPanel = &loading;
        ui.DeliveryText = &e.CreateGameObject("DeliveryText", &inGame).AddComponent<Text>();
        ui.OilPickup = &e.CreateGameObject("OilPickup", &inGame).AddComponent<Image>();
        ui.startingcamera = options.startingcamera;
        ui.buttonpress = *AudioClip::Find("button_click");

        if (options.scorePar > 0) AddScore(e, ui, options.scorePar);

        GameObject& gmObject = e.CreateGameObject("GameManager");
        GameManager& gm = gmObject.AddComponent<GameManager>();
        gm.UI = &ui;
        gm.CurrentPoint = &station;
        gm.Positionpoint = &station;
        gm.PointComp = options.pointComp;
        gm.AllComplete = options.allComplete;
        gm.directional_Light = &light;
        ui.gm = &gm;
    }

    /// The level-complete panel's score parts (stars, texts, the Double coins button) and the HUD's
    /// LevelScore.
    static void AddScore(Engine& e, UIController& ui, float par) {
        GameObject& panel = *ui.LevelCompletePanel;
        LevelScore& score = ui.gameObject().AddComponent<LevelScore>();
        score.par = par;
        for (const char* name : {"Star1", "Star2", "Star3"}) {
            GameObject& star = e.CreateGameObject(name, &panel);
            star.SetActive(false);
            star.AddComponent<Text>();
            UiTween& tween = star.AddComponent<UiTween>();
            tween.kind = TweenKind::Scale;
            tween.duration = 0.25f;
            score.stars.push_back(&tween);
        }
        auto text = [&](const char* name) { return &e.CreateGameObject(name, &panel).AddComponent<Text>(); };
        score.timeText = text("LevelTime");
        score.bestText = text("LevelBestTime");
        score.coinsText = text("LevelCoins");
        score.totalText = text("CoinsHeld");
        score.newBest = &e.CreateGameObject("NewBest", &panel);
        score.newBest->SetActive(false);
        score.starSound = *AudioClip::Find("star_chime");
        score.coinSound = *AudioClip::Find("coins");
        GameObject& button = e.CreateGameObject("DoubleCoinsButton", &panel);
        button.AddComponent<Button>();
        DoubleCoins& doubler = button.AddComponent<DoubleCoins>();
        doubler.score = &score;
        doubler.note = text("DoubleCoinsNote");
    }

    TestEngine t;
};

} // namespace tk::test
