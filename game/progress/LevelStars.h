#pragma once
// On a level button of the level selection: a row of three stars under the level's number, gold
// for each star the level has earned (StoredProgress). The row shows while the button can be
// pressed, so locked levels show none and a level unlocked in the menu gets its row at once.

#include <vector>

#include "platform/core/Component.h"
#include "platform/values/Color.h"

namespace tk {

class Text;

class LevelStars : public Component {
public:
    int level = 1;                ///< the build index of the button's level
    Ref<GameObject> row;          ///< the stars' row
    std::vector<Ref<Text>> stars; ///< the three stars, in order
    Color earned{1, 0.8f, 0.2f, 1};
    Color missing{0.07f, 0.12f, 0.27f, 1};

    /// Reads the level's stars and colours the row.
    void Start() override;
    /// Shows the row while the button beside it is interactable.
    void Update() override;

    [[nodiscard]] int starsShown() const { return m_stars; }

private:
    int m_stars = 0;
};

} // namespace tk
