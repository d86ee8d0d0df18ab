/*
 * Writes the player's star tally and coins into two menu texts, reading the store afresh on each
 * Refresh, so whatever changes either figure must call it again.
 */
#include "game/progress/MenuProgress.h"

#include <string>

#include "game/progress/StarRule.h"
#include "game/progress/StoredProgress.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(MenuProgress) {
    r.required("starsText", &MenuProgress::starsText);
    r.required("coinsText", &MenuProgress::coinsText);
    r.field("levels", &MenuProgress::levels);
    r.op("Refresh", &MenuProgress::Refresh);
}

void MenuProgress::Refresh() {
    StoredProgress progress(store(), log());
    // The second figure is the most that can be earned: 10 levels at 3 stars each give "/ 30".
    starsText->SetText(std::to_string(progress.TotalStars(levels)) + " / " +
                       std::to_string(levels * StarRule::kMostStars));
    coinsText->SetText(std::to_string(progress.Coins()) + " coins");
}

} // namespace tk
