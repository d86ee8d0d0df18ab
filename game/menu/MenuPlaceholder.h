#pragma once
// A stand-in for the main menu's play flow until the menu is built: its one operation loads level 1.

#include "platform/core/Component.h"

namespace tk {

class MenuPlaceholder : public Component {
public:
    int level = 1; ///< the build index Play loads

    /// Loads `level` at the end of the frame.
    void Play();
};

} // namespace tk
