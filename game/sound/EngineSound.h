#pragma once
// The truck's engine note: a looping clip on the audio source beside it, whose pitch and volume follow
// a simulated engine speed. The engine idles at rest; its revs rise with the road speed through a few
// simulated gears (a drop in the note at each change up) and a little more with the accelerator held;
// in reverse it revs with the speed backward. Everything stops with game time: paused, the engine is
// quiet. Per frame it reads the vehicle and sets two numbers; nothing is looked up or allocated.

#include <vector>

#include "platform/core/Component.h"

namespace tk {

class AudioSource;
class VehiclePhysics;

class EngineSound : public Component {
public:
    Ref<VehiclePhysics> vehicle; ///< the truck whose engine this is
    float idleRpm = 700;         ///< revs at rest: the clip's own pitch
    float maxRpm = 2100;         ///< revs at the top of each gear (and at top speed in the last)
    float throttleRpm = 120;     ///< extra revs with the accelerator fully down
    /// The road speeds of the changes up, as shares of the truck's top speed; a gear per gap.
    std::vector<float> shiftPoints{0.18f, 0.36f, 0.56f, 0.78f};
    float shiftFloor = 0.35f; ///< share of the rev range a change up drops to (in second gear) ...
    float shiftRise = 0.05f;  ///< ... and how much higher that floor sits in each later gear
    float revResponse = 8;    ///< 1/s: how fast the revs follow (a change glides over a moment)
    float quietVolume = 0.5f; ///< the share of the source's volume at idle; full at full revs and throttle

    void Start() override;
    void Update() override;

    /// The simulated revs now.
    [[nodiscard]] float rpm() const { return m_rpm; }
    /// The gear now: 1.., 0 in reverse.
    [[nodiscard]] int gear() const { return m_gear; }
    /// The revs the engine heads for at `speed` (units/s, negative backing up) in `gear` with the
    /// accelerator at `throttle` (0..1).
    [[nodiscard]] float TargetRpm(float speed, int gear, float throttle) const;

private:
    /// The gear for `speed`, changing from the current one only past its limits (no hunting).
    [[nodiscard]] int GearFor(float speed) const;
    /// The speed at the bottom of `gear` (1..), units/s.
    [[nodiscard]] float GearBottom(int gear) const;
    [[nodiscard]] float GearTop(int gear) const;
    [[nodiscard]] int topGear() const { return static_cast<int>(shiftPoints.size()) + 1; }

    Ref<AudioSource> m_source;
    float m_base = 1; ///< the source's volume as the scene set it
    float m_rpm = 0;
    int m_gear = 1;
    bool m_running = false; ///< the clip has been started
};

} // namespace tk
