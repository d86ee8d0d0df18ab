#pragma once
// On each car of the level's traffic: tells the traffic (Traffic.h) when the truck or its trailer runs
// into it. The traffic moves the car; this only listens.

#include "platform/core/Component.h"

namespace tk {

class Traffic;

class TrafficCar : public Component {
public:
    /// Set by the traffic when it makes the car: which car of its this is.
    void Join(Traffic& traffic, int index);
    [[nodiscard]] int index() const { return m_index; }

    void OnCollisionEnter(const Collision& collision) override;

private:
    Ref<Traffic> m_traffic;
    int m_index = -1;
};

} // namespace tk
