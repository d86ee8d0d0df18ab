/*
 * Starts and stops a looping beep as the truck begins and ends backing up. Update acts only on a
 * change from m_beeping, so Play is called once per reversal.
 */
#include "game/sound/ReverseBeeper.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {

TK_COMPONENT(ReverseBeeper) {
    r.required("vehicle", &ReverseBeeper::vehicle);
    r.field("backingSpeed", &ReverseBeeper::backingSpeed);
}

void ReverseBeeper::Start() {
    m_source = GetComponent<AudioSource>();
    m_source->loop = true;
}

void ReverseBeeper::Update() {
    // Backward speed is negative: with 0.3, a speed of -0.5 beeps and -0.2 does not.
    bool backing = time().timeScale() > 0 && vehicle->forwardSpeed() < -backingSpeed;
    if (backing == m_beeping) return;
    m_beeping = backing;
    if (backing)
        m_source->Play();
    else
        m_source->Stop();
}

} // namespace tk
