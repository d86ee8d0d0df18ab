#pragma once
// Vibration pulses in the browser: the page's vibration call (navigator.vibrate), which phones
// answer and desktops ignore. The browser has no strength, only a length.

#include "platform/audio/Haptics.h"

namespace tk {

class BrowserVibration : public HapticsBackend {
public:
    void Pulse(float strength, int milliseconds) override;
};

} // namespace tk
