#pragma once
// The driving input holder, one per level: the on-screen driving controls call its setters on press
// and release, it reads the arrow keys and W when asked to, plays the brake sound while the brake
// button is held, and fixes the screen orientation at start. The truck's MobileInputGet reads it
// every physics step; the station sequences clear it through GameManager.mb.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/render/Screen.h"

namespace tk {

class MobileInput : public Component {
public:
    ScreenOrientation screenRot = ScreenOrientation::LandscapeLeft;
    float accel = 0;  ///< accelerator, 0..1
    float brake = 0;  ///< brake, 0..1
    float steer = 0;  ///< buttons / keyboard steering, -1 (left) .. 1
    float ebrake = 0; ///< hand brake, 0..1
    bool boost = false;
    bool sound = false; ///< the brake sound should be playing
    AudioClip Carbrake;
    bool UseKeyboardControl = false;

    void SetSteer(float f);
    void SetAccel(float f);
    void SetBrake(float f);
    void SetEbrake(float f);
    void SetBoost(bool b);
    /// Starts (within a frame) or stops (at once) the brake sound.
    void BrakeButton(bool audio);
    /// Clears steering, hand brake, accelerator and brake; boost and the brake sound stay.
    void Reset();

    void Start() override;
    void Update() override;
};

} // namespace tk
