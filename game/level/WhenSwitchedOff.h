#pragma once
// Runs its actions when its object is switched off during play. A station switches itself off when
// its job is done, so the levels put this beside each station to call the station's CompleteAfter,
// whose actions open the next station of the level's order. Destroying the object (leaving the
// scene) runs nothing.

#include "platform/core/Binding.h"
#include "platform/core/Component.h"

namespace tk {

class WhenSwitchedOff : public Component {
public:
    EventList actions; ///< run in their configured order, once per switch-off

    void OnDisable() override;
};

} // namespace tk
