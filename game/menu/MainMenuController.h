#pragma once
// The main menu of the menu scene. Its two static flags live in memory for the whole run and survive
// every scene load: `selectionshow` makes the next menu start open on level selection, `ShowRateUs`
// says the rate-us panel may still be offered.

#include "platform/core/Component.h"

namespace tk {

class MainMenuController : public Component {
public:
    static inline bool selectionshow = false;
    static inline bool ShowRateUs = true;
};

} // namespace tk
