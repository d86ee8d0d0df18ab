#pragma once
// Short vibration pulses for the player's hands: the gamepad's rumble on the desktop, the phone's
// vibration in the browser, nothing headless. Every pulse asked for is traced as `haptic` (strength,
// ms) whether or not a device is there to feel it; whether to ask at all (the player's vibration
// setting) is the game's to decide.

#include <memory>

#include "platform/core/EngineService.h"

namespace tk {

class Engine;

/// A device that vibrates (a gamepad's motors, the phone's vibrator).
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    /// Vibrates at `strength` (0..1) for `milliseconds`, replacing a pulse still running.
    virtual void Pulse(float strength, int milliseconds) = 0;
};

class Haptics : public EngineService {
public:
    /// The longest pulse sent, milliseconds: a longer ask is cut to this.
    static constexpr int kLongestPulse = 1000;

    explicit Haptics(Engine& engine) : m_engine(engine) {}

    /// A pulse of `strength` (clamped to 0..1) for `milliseconds` (1..kLongestPulse): traced, then
    /// sent to the device. A strength or a length of 0 is no pulse at all.
    void Pulse(float strength, int milliseconds);
    /// The device pulses go to from now on; nullptr: none (they are still traced).
    void SetBackend(std::unique_ptr<HapticsBackend> backend) { m_backend = std::move(backend); }
    [[nodiscard]] HapticsBackend* backend() const { return m_backend.get(); }
    /// Pulses asked for so far.
    [[nodiscard]] int pulses() const { return m_pulses; }

private:
    Engine& m_engine;
    std::unique_ptr<HapticsBackend> m_backend;
    int m_pulses = 0;
};

} // namespace tk
