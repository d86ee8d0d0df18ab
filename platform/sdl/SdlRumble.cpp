/*
 * Passes each haptic pulse on unchanged to the open gamepads.
 */
#include "platform/sdl/SdlRumble.h"

#include "platform/sdl/SdlInput.h"

namespace tk {

void SdlRumble::Pulse(float strength, int milliseconds) {
    m_input.Rumble(strength, milliseconds);
}

} // namespace tk
