#pragma once
// The truck's horn: the HUD's HORN button (Honk) and the H key sound the horn clip on the audio
// source beside it, once per press; a press while it still sounds starts it again.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace tk {

class Horn : public Component {
public:
    AudioClip horn;

    void Update() override;
    void Honk();
};

} // namespace tk
