/*
 * Chooses between the timed splash and immediate level selection. Awake settles the splash's
 * length and publishes the head start; Start then either runs the sequence or switches the panels
 * itself. Both branch on MainMenuController::selectionshow, so it must not change between them.
 */
#include "game/menu/loading.h"

#include <algorithm>

#include "game/ads/AdsMaster.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/StoredKeys.h"
#include "game/menu/UnlockedLevels.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UiTween.h"

namespace tk {

TK_COMPONENT(loading) {
    r.required("Mainmenu", &loading::Mainmenu);
    r.field("delay", &loading::delay);
    r.required("fadePanel", &loading::fadePanel);
    r.required("Mainmenu_Controller", &loading::Mainmenu_Controller);
    r.required("LevelSelectionBack", &loading::LevelSelectionBack);
    r.field("LevelsUnlocked", &loading::LevelsUnlocked);
    r.field("returnVisitSeconds", &loading::returnVisitSeconds);
}

bool loading::startupShown = false;
float loading::menuHeadStart = 0;

void loading::Awake() {
    bool splash = !MainMenuController::selectionshow;
    // Reads startupShown before the next line sets it; the other way round, no splash would count
    // as a return visit.
    m_returnVisit = splash && !startupShown && store().getInt(StoredKeys::kStartupSeen, 0) == 1;
    if (splash) startupShown = true;
    // With a delay of 3 and a return splash of 0.5, the head start is 4 + 3 - 0.5 = 6.5 seconds.
    // It is never negative, and is reset to 0 on other starts.
    menuHeadStart = m_returnVisit ? std::max(0.0f, 4 + delay - returnVisitSeconds) : 0;
}

bool loading::OffersRateUs(int levelsUnlocked) {
    // The range test comes first because shifting by a negative or too large count is undefined.
    // For 6, 0x14a shifted right by 6 is 5, whose lowest bit is set.
    return levelsUnlocked >= 0 && levelsUnlocked <= 8 && ((kRateUsCounts >> levelsUnlocked) & 1u) != 0;
}

void loading::Start() {
    if (!MainMenuController::selectionshow) {
        StartSequence(st());
        return;
    }
    LevelsUnlocked = ReadUnlockedLevels(store(), log());
    Ref<MainMenuController> controller = Mainmenu_Controller->GetComponent<MainMenuController>();
    fadePanel->SetActive(false);
    controller->LoadingPanel->GetComponent<UiTween>()->Toggle();
    Mainmenu->SetActive(true);
    LevelSelectionBack->SetActive(false);
    controller->LevelSelectionPanel->SetActive(true);
    LevelsUnlocked = ReadUnlockedLevels(store(), log());
    if (OffersRateUs(LevelsUnlocked) && MainMenuController::ShowRateUs) controller->CallRateUsPanel();
}

Sequence loading::st() {
    if (m_returnVisit) {
        co_await WaitForSeconds(returnVisitSeconds);
    } else {
        co_await WaitForSeconds(4);
        co_await WaitForSeconds(delay);
    }
    // Written only after the waits, so a splash cut short leaves the key unset.
    if (!store().hasKey(StoredKeys::kStartupSeen)) store().setInt(StoredKeys::kStartupSeen, 1);
    Mainmenu->SetActive(true);
    GetComponent<UiTween>()->Toggle();
    AdsMaster::Instance->ShowBanner();
}

} // namespace tk
