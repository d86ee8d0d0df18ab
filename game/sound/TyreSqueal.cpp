/*
 * Rates how hard the tyres work and drives a looping squeal from it. Intensity returns the
 * stronger of a braking and a turning share; Update starts, holds and stops the clip and scales
 * the volume Start kept in m_base.
 */
#include "game/sound/TyreSqueal.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {

TK_COMPONENT(TyreSqueal) {
    r.required("vehicle", &TyreSqueal::vehicle);
    r.field("brakingSpeed", &TyreSqueal::brakingSpeed);
    r.field("hardBrake", &TyreSqueal::hardBrake);
    r.field("turnAcceleration", &TyreSqueal::turnAcceleration);
    r.field("fullAcceleration", &TyreSqueal::fullAcceleration);
    r.field("holdSeconds", &TyreSqueal::holdSeconds);
}

void TyreSqueal::Start() {
    m_source = GetComponent<AudioSource>();
    m_source->loop = true;
    m_base = m_source->volume;
    m_body = vehicle->GetComponent<Rigidbody>();
}

float TyreSqueal::Intensity() const {
    if (!m_body || m_body->isKinematic) return 0; // held at a station
    float speed = vehicle->forwardSpeed();
    // The share is 0.5 at brakingSpeed and full at one and a half times it: with 8, a speed of 10
    // gives 0.75 and 12 gives 1.
    float fast = std::clamp((std::abs(speed) - brakingSpeed) / brakingSpeed + 0.5f, 0.0f, 1.0f);
    bool braking = speed > brakingSpeed && std::max(vehicle->brake(), vehicle->handBrake()) >= hardBrake;
    float brakeSqueal = braking ? fast : 0.0f;
    float sideways = std::abs(speed * m_body->angularVelocity().y);
    float turnSqueal = std::clamp(
        (sideways - turnAcceleration) / std::max(fullAcceleration - turnAcceleration, 0.1f), 0.0f, 1.0f);
    // The ramp is still near 0 just past the threshold, so a floor keeps such a turn audible: 4.2
    // gives 0.1, raised to 0.3.
    if (sideways >= turnAcceleration) turnSqueal = std::max(turnSqueal, 0.3f);
    return std::max(brakeSqueal, turnSqueal);
}

void TyreSqueal::Update() {
    float dt = time().deltaTime();
    m_intensity = time().timeScale() > 0 ? Intensity() : 0.0f;
    m_heldFor += dt;
    // m_heldFor counts from the start of the squeal, so a short one is stretched to holdSeconds,
    // while a longer one ends as soon as the intensity is 0.
    bool want = m_intensity > 0 || (m_squealing && m_heldFor < holdSeconds && time().timeScale() > 0);
    if (want && !m_squealing) {
        m_squealing = true;
        m_heldFor = 0;
        m_source->Play();
    } else if (!want && m_squealing) {
        m_squealing = false;
        m_source->Stop();
    }
    if (m_squealing) m_source->SetVolume(m_base * (0.4f + 0.6f * m_intensity));
}

} // namespace tk
