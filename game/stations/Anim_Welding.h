#pragma once
// The welder of a mechanic station, enabled by the mechanic button: plays `anim`, then `anim2` 3 s
// of game time later, on its own Animator.

#include <string>

#include "platform/core/Component.h"

namespace tk {

class Anim_Welding : public Component {
public:
    std::string anim;  ///< the state played when the welder starts
    std::string anim2; ///< the state played after the pause

    void Start() override;
    Sequence Walk_Free(float delay);
};

} // namespace tk
