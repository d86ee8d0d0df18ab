/*
 * At the end of a frame whose sample time has come, emits the vehicle's pose and its speed, taken
 * as the horizontal velocity projected on its heading and so negative in reverse.
 */
#include "platform/headless/VehicleTrace.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace tk {

void VehicleTrace::EndFrame() {
    double now = m_engine.time().realtimeSinceStartup();
    if (now + 1e-9 < static_cast<double>(m_nextSample) * kInterval) return;
    // After a long frame the missed samples are dropped: at 0.47 s, floor(2.35) + 1 gives 3, so
    // the next is due at 0.6 s.
    m_nextSample = static_cast<long>(std::floor(now / kInterval + 1e-9)) + 1;
    GameObject* vehicle = m_find && m_engine.trace().enabled() ? m_find(m_engine) : nullptr;
    if (!vehicle) return;
    Vector3 p = vehicle->transform().position();
    Vector3 f = vehicle->transform().forward();
    double heading = std::atan2(f.x, f.z) * 180.0 / 3.14159265358979;
    double speed = 0;
    if (Ref<Rigidbody> rb = vehicle->GetComponent<Rigidbody>()) {
        Vector3 v = rb->velocity();
        float n = std::hypot(f.x, f.z);
        if (n > 1e-5f) speed = (v.x * f.x + v.z * f.z) / n;
    }
    m_engine.trace().Emit("truck", {{"object", vehicle->name},
                                    {"position", std::vector<double>{p.x, p.y, p.z}},
                                    {"heading", heading},
                                    {"speed", speed}});
}

} // namespace tk
