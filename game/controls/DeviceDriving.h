#pragma once
// Drives the truck from a gamepad, and turns the on-screen wheel from the arrow keys. It sits on the
// truck beside MobileInputGet and feeds the level's MobileInput as the on-screen controls do: the
// left stick steers (turning the wheel in the wheel mode, as the buttons' value in the buttons
// mode), the triggers accelerate and brake, a face button is the hand brake, Start pauses. The
// arrow keys turn the wheel only while the holder reads the keyboard (`UseKeyboardControl`): held,
// they turn it gradually, full lock after `keyLockSeconds`, so that a key press can be dosed; let go,
// the wheel springs back. S and Down brake as the brake pedal does (from a standstill the truck backs
// up), and Space is BOOST while held. Values are written when they change, so the touch controls and
// the keyboard keep working beside it.

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"

namespace tk {

class MobileInput;
class MobileInputGet;
class SteeringWheel;
class UIController;

class DeviceDriving : public Component {
public:
    float keyLockSeconds = 1; ///< real seconds an arrow key takes to turn the wheel to full lock

    void Start() override;
    void Update() override;

private:
    /// The wheel's turn from the stick, or with the keyboard read and the stick centred, the arrows'
    /// (ramped toward full lock while held).
    [[nodiscard]] float WheelValue(float stick);
    /// 1 while S or Down is held and the keyboard is read, else 0.
    [[nodiscard]] float KeyBrake() const;
    void Pause();

    Ref<MobileInput> m_holder;
    Ref<MobileInputGet> m_feeder;
    Ref<UIController> m_ui;
    float m_stick = 0, m_accel = 0, m_brake = 0, m_handBrake = 0; // the gamepad's last values
    bool m_boostKey = false;                                      ///< Space held, as last written
    float m_keyTurn = 0;                                          ///< the arrows' turn so far, -1..1
    CachedComponent<SteeringWheel> m_wheel;                       ///< the feeder's wheel
};

} // namespace tk
