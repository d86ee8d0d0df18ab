#pragma once
// Tyres squealing: the looping squeal on the audio source beside it plays while the truck brakes hard
// at speed, slides on the hand brake, or turns so sharply that its tyres near their grip, louder the
// harder it is; it stops when none of that holds (or game time stands still). Per frame it reads the
// vehicle and its body; nothing is looked up or allocated.

#include "platform/core/Component.h"

namespace tk {

class AudioSource;
class Rigidbody;
class VehiclePhysics;

class TyreSqueal : public Component {
public:
    Ref<VehiclePhysics> vehicle;
    float brakingSpeed = 8;     ///< units/s: faster than this, a hard brake squeals
    float hardBrake = 0.8f;     ///< brake (or hand brake) input from which braking is hard
    float turnAcceleration = 4; ///< units/s² sideways (speed × turn rate) from which a turn squeals
    float fullAcceleration = 6; ///< ... and at which it is at its loudest
    float holdSeconds = 0.25f;  ///< a squeal lasts at least this long, so it does not stutter

    void Start() override;
    void Update() override;

    /// How hard the tyres work now, 0 (quiet) .. 1 (loudest).
    [[nodiscard]] float intensity() const { return m_intensity; }

private:
    [[nodiscard]] float Intensity() const;

    Ref<AudioSource> m_source;
    Ref<Rigidbody> m_body;
    float m_base = 1;
    float m_intensity = 0;
    float m_heldFor = 0;
    bool m_squealing = false;
};

} // namespace tk
