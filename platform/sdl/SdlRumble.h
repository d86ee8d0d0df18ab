#pragma once
// Vibration pulses on the desktop: SDL's rumble on every open gamepad (those with motors).

#include "platform/audio/Haptics.h"

namespace tk {

class SdlInput;

class SdlRumble : public HapticsBackend {
public:
    /// Rumbles the gamepads that `input` has open; `input` must outlive it.
    explicit SdlRumble(SdlInput& input) : m_input(input) {}
    void Pulse(float strength, int milliseconds) override;

private:
    SdlInput& m_input;
};

} // namespace tk
