/*
 * Colours a level button's stars once, from the store, and then follows the button's state every
 * frame to show or hide their row.
 */
#include "game/progress/LevelStars.h"

#include "game/progress/StoredProgress.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(LevelStars) {
    r.field("level", &LevelStars::level);
    r.required("row", &LevelStars::row);
    r.required("stars", &LevelStars::stars);
    r.field("earned", &LevelStars::earned);
    r.field("missing", &LevelStars::missing);
}

void LevelStars::Start() {
    m_stars = StoredProgress(store(), log()).Stars(level);
    for (size_t i = 0; i < stars.size(); ++i)
        stars[i]->color = static_cast<int>(i) < m_stars ? earned : missing;
    // Sets the row's visibility right away instead of waiting for the next frame's update.
    Update();
}

// Without a Button on the object the level counts as locked and the row stays hidden. SetActive is
// called only when the state changes.
void LevelStars::Update() {
    Ref<Button> button = GetComponent<Button>();
    bool unlocked = button && button->interactable();
    if (row->activeSelf() != unlocked) row->SetActive(unlocked);
}

} // namespace tk
