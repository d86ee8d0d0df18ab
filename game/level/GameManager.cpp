/*
 * Stations report a served point through Delpoint, which updates the HUD and lets Allcomplete
 * decide whether the level is done. Completion and failure both run as sequences on this component
 * that wait in game time and then call the HUD. The light's shadows follow the stored graphics
 * quality, except in the one level that keeps its own.
 */
#include "game/level/GameManager.h"

#include <string>

#include "game/controls/MobileInput.h"
#include "game/hud/UIController.h"
#include "game/menu/StoredKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/render/Light.h"
#include "platform/render/Screen.h"
#include "platform/ui/Text.h"

namespace tk {

namespace {
// The level that keeps its light exactly as the scene sets it, whatever the quality setting.
constexpr int kLevelWithFixedLight = 4;
} // namespace

TK_COMPONENT(GameManager) {
    r.required("UI", &GameManager::UI);
    r.field("Pause", &GameManager::Pause);
    r.field("LvlCmp", &GameManager::LvlCmp);
    r.field("Lvlfail", &GameManager::Lvlfail);
    r.field("DeliveryPoint", &GameManager::DeliveryPoint);
    r.field("CurrentPoint", &GameManager::CurrentPoint);
    r.field("RequireGallons", &GameManager::RequireGallons);
    r.field("CurrentgalnCollected", &GameManager::CurrentgalnCollected);
    r.field("deliverGallons", &GameManager::deliverGallons);
    r.required("Truck", &GameManager::Truck);
    r.field("PointComp", &GameManager::PointComp);
    r.field("AllComplete", &GameManager::AllComplete);
    r.required("directional_Light", &GameManager::directional_Light);
    r.field("Positionpoint", &GameManager::Positionpoint);
    r.required("mb", &GameManager::mb);
    r.op("Delpoint", &GameManager::Delpoint);
    r.op("Allcomplete", &GameManager::Allcomplete);
    r.op("Level_cmplete", &GameManager::Level_cmplete);
    r.op("Lev_failed", &GameManager::Lev_failed);
    r.op("Level_cmp", &GameManager::Level_cmp);
    r.op("Level_failed", &GameManager::Level_failed);
}

void GameManager::Awake() {
    engine().service<Screen>().SetResolution(1024, 576, true);
}

void GameManager::Start() {
    // Returns before the stored value is read, so in this level graphicsQuality keeps its initial
    // 0.
    if (scenes().activeBuildIndex() == kLevelWithFixedLight) return;
    graphicsQuality = store().getInt(StoredKeys::kGraphics, 1);
    ApplyGraphics(graphicsQuality);
}

void GameManager::ApplyGraphics(int quality) {
    // Repeated from Start because this method is public and can be called without it.
    if (scenes().activeBuildIndex() == kLevelWithFixedLight) return;
    if (quality == 0) directional_Light->GetComponent<Light>()->shadows = LightShadows::None;
    if (quality == 1) directional_Light->GetComponent<Light>()->shadows = LightShadows::Soft;
}

void GameManager::Delpoint() {
    ++DeliveryPoint;
    // Written before the completion check, so the last count, such as 3/3, is on screen while the
    // completion waits.
    UI->DeliveryText->SetText(std::to_string(DeliveryPoint) + "/" + std::to_string(PointComp));
    Allcomplete();
}

void GameManager::Allcomplete() {
    // Equality, not "at least": a point served after completion does not complete the level again.
    if (AllComplete && DeliveryPoint == PointComp) {
        // The wait belongs to this component, not to the station, so switching the station off
        // next does not cut it short.
        StartSequence(Level_cmp(2));
        CurrentPoint->SetActive(false);
    }
}

void GameManager::Level_cmplete(float time) {
    // The cast drops the fraction: 2.9 waits 2 seconds, and anything below 1 waits 0.
    StartSequence(Level_cmp(static_cast<int>(time)));
}

void GameManager::Lev_failed(float delay) {
    StartSequence(Level_failed(static_cast<int>(delay)));
}

Sequence GameManager::Level_cmp(int delay) {
    co_await WaitForSeconds(delay);
    UI->LevelComplete();
}

Sequence GameManager::Level_failed(int delay) {
    co_await WaitForSeconds(delay);
    // If a completion and a failure are both waiting, the one whose wait ends first decides the
    // level, because the HUD ignores the later call.
    UI->LevelFailed();
}

} // namespace tk
