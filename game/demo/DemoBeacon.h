#pragma once
// The demo scene's one component: shows how a component is declared, registered, placed in a scene
// and driven by a script. It counts pings into the store, pauses game time on Space, and blinks a
// light object on a timed sequence.

#include <string>

#include "platform/core/Component.h"

namespace tk {

class DemoBeacon : public Component {
public:
    Ref<GameObject> light;  ///< switched on and off by the blink sequence
    float blinkSeconds = 1; ///< scaled seconds between blinks
    std::string storeKey = "demoPings";
    int pings = 0;

    void Start() override;
    void Update() override;

    /// Counts one ping and stores the count.
    void Ping();
    /// Sets the time scale (bound to buttons or called by a script).
    void SetSpeed(float scale);
    Sequence Blink();
};

} // namespace tk
