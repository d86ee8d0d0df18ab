#include "game/sound/ImpactKnock.h"

#include <algorithm>

#include "game/sound/Cue.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collision.h"

namespace tk {

TK_COMPONENT(ImpactKnock) {
    r.field("softSpeed", &ImpactKnock::softSpeed);
    r.field("hardSpeed", &ImpactKnock::hardSpeed);
    r.field("quietSeconds", &ImpactKnock::quietSeconds);
}

void ImpactKnock::OnCollisionEnter(const Collision& collision) {
    const GameObject& other = collision.gameObject();
    // A pedestrian's hit has its cue, a car's its own (the traffic's, which knows when it is a hit); the
    // truck and its own trailer touching at the hitch are no knock.
    for (const char* tag : {"Pedestrian", "Enemy", "Traffic", "OilTruck", "Trailer"})
        if (other.CompareTag(tag)) return;
    float speed = collision.relativeVelocity.magnitude();
    if (speed < softSpeed) return;
    double now = time().realtimeSinceStartup();
    if (now - m_last < quietSeconds) return;
    m_last = now;
    SendCue(engine(), Cue::Impact, std::clamp((speed - softSpeed) / (hardSpeed - softSpeed), 0.05f, 1.0f));
}

} // namespace tk
