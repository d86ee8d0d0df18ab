#pragma once
// The start-up splash, on the splash panel of the menu scene (which carries its own UiTween). Each
// start of the menu scene it decides how the menu opens: after a fresh start or the main-menu button
// of a level it shows the splash for 4 + `delay` seconds of scaled game time and then the main menu;
// after "next level" it opens level selection at once and may offer the rate-us panel. On a return
// visit (the splash ran to its end in an earlier run: "startupSeen"), the run's first splash lasts
// only `returnVisitSeconds`, so that a returning player reaches Play at once.

#include <cstdint>

#include "platform/core/Component.h"

namespace tk {

class loading : public Component {
public:
    Ref<GameObject> Mainmenu;            ///< the root of the menu screens
    float delay = 0;                     ///< seconds of the splash's second wait
    Ref<GameObject> fadePanel;           ///< switched off on the way straight to level selection
    Ref<GameObject> Mainmenu_Controller; ///< the object of the main menu controller
    Ref<GameObject> LevelSelectionBack;  ///< switched off on the way straight to level selection
    int LevelsUnlocked = 0;              ///< "maxLevels" as read at start
    float returnVisitSeconds = 0.5f;     ///< the first splash of a return visit, seconds of game time

    /// True once a splash has started in this run (a return visit shortens only the first).
    static bool startupShown;
    /// How much sooner than their delays the main menu's elements come on this start of the menu
    /// scene: the time a return visit's short splash saves, else 0. Set when the splash wakes, so
    /// that the main menu controller's Start finds it.
    static float menuHeadStart;

    void Awake() override;
    /// The unlocked-level counts at which the rate-us panel is offered (1, 3, 6 and 8): bit n set
    /// means n qualifies; counts outside 0..8 never do.
    static constexpr uint32_t kRateUsCounts = 0x14a;
    [[nodiscard]] static bool OffersRateUs(int levelsUnlocked);

    void Start() override;

private:
    Sequence st();
    bool m_returnVisit = false;
};

} // namespace tk
