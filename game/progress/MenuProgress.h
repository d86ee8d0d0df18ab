#pragma once
// The menu's tally of the player's progress: the stars of all levels together and the coins held,
// read from the store when the menu starts and again after the garage spends coins.

#include "game/menu/Levels.h"
#include "platform/core/Component.h"

namespace tk {

class Text;

class MenuProgress : public Component {
public:
    Ref<Text> starsText;      ///< "27 / 30"
    Ref<Text> coinsText;      ///< "1234 coins"
    int levels = kLevelCount; ///< levels whose stars count

    void Start() override { Refresh(); }
    /// Reads the stars and coins again.
    void Refresh();
};

} // namespace tk
