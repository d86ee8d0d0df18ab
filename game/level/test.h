#pragma once
// A diagnostic trigger: writes a log line when an object tagged "OilTruck" enters, stays in or leaves
// its volume, and changes nothing. It lives in tk::level so that its game name, "test", does not
// clash with the tests' own namespace tk::test; scene files name it "test".

#include "platform/core/Component.h"

namespace tk::level {

class test : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

} // namespace tk::level
