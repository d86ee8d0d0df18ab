#pragma once
// The walking worker of a mechanic station, enabled when a truck with oil arrives: it plays `anim`,
// starts welding 4.5 s later and dies 9 s after that (game time), through its own Animator's
// booleans "welding" and "death".

#include <string>

#include "platform/core/Component.h"

namespace tk {

class Anim_Walk : public Component {
public:
    std::string anim; ///< the state played when the worker starts

    void Start() override;
    Sequence Walk_Free(float delay);
    /// True from the moment the worker starts welding until it dies (what the station sounds follow).
    [[nodiscard]] bool isWelding() const { return m_welding; }

private:
    bool m_welding = false;
};

} // namespace tk
