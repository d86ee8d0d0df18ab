#pragma once
// The reversing warning: the looping beep on the audio source beside it plays while the truck backs
// up, and stops when it does not (or game time stands still).

#include "platform/core/Component.h"

namespace tk {

class AudioSource;
class VehiclePhysics;

class ReverseBeeper : public Component {
public:
    Ref<VehiclePhysics> vehicle;
    float backingSpeed = 0.3f; ///< units/s backward from which it beeps

    void Start() override;
    void Update() override;

private:
    Ref<AudioSource> m_source;
    bool m_beeping = false;
};

} // namespace tk
