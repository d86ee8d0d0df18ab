#pragma once
// A diagnostic trigger: writes a log line when an object tagged "OilTruck" enters, stays in or leaves
// its volume, and changes nothing. Scene files name it "test" (registered so; a C++ class of that
// name would meet the tests' namespace tk::test).

#include "platform/core/Component.h"

namespace tk {

class TruckZoneLog : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

} // namespace tk
