#include "game/controls/DeviceDriving.h"

#include <algorithm>

#include "game/controls/MobileInput.h"
#include "game/controls/MobileInputGet.h"
#include "game/hud/UIController.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/SteeringWheel.h"

namespace tk {

TK_COMPONENT(DeviceDriving) {
    r.field("keyLockSeconds", &DeviceDriving::keyLockSeconds);
}

namespace {
// A trigger pressed this far counts as a brake press for the brake sound.
constexpr float kBrakeSoundFrom = 0.05f;

// Keeps `now` as the last value; true when it differs from the one before.
bool Changed(float now, float& last) {
    bool changed = now != last;
    last = now;
    return changed;
}
} // namespace

void DeviceDriving::Start() {
    m_holder = engine().FindObjectOfType<MobileInput>();
    m_feeder = GetComponent<MobileInputGet>();
    m_ui = engine().FindObjectOfType<UIController>();
}

float DeviceDriving::WheelValue(float stick) {
    float keys = 0;
    if (m_holder->UseKeyboardControl) {
        if (input().isKeyHeld(Key::Left)) keys -= 1;
        if (input().isKeyHeld(Key::Right)) keys += 1;
    }
    if (keys == 0 || keys * m_keyTurn < 0) {
        m_keyTurn = 0; // let go (or turned the other way): the wheel springs back at its own pace
    }
    if (keys != 0) {
        float step = keyLockSeconds > 0 ? time().unscaledDeltaTime() / keyLockSeconds : 1.0f;
        m_keyTurn = std::clamp(m_keyTurn + keys * step, -1.0f, 1.0f);
    }
    return stick != 0 ? stick : m_keyTurn;
}

float DeviceDriving::KeyBrake() const {
    if (!m_holder->UseKeyboardControl) return 0;
    return input().isKeyHeld(Key::S) || input().isKeyHeld(Key::Down) ? 1.0f : 0.0f;
}

void DeviceDriving::Update() {
    if (!m_holder) return;
    MobileInput& holder = *m_holder;
    float stick = input().deviceAxis("Horizontal");
    if (m_feeder && m_feeder->steer) {
        if (SteeringWheel* wheel = m_wheel.Of(m_feeder->steering.get()))
            wheel->SetDeviceValue(WheelValue(stick));
    } else if (Changed(stick, m_stick)) {
        holder.SetSteer(stick); // the holder reads the arrow keys itself in the buttons mode
    }

    if (float accel = input().deviceAxis("Accelerate"); Changed(accel, m_accel)) holder.SetAccel(accel);

    bool brakeWasPressed = m_brake >= kBrakeSoundFrom;
    if (float brake = std::max(input().deviceAxis("Brake"), KeyBrake()); Changed(brake, m_brake)) {
        holder.SetBrake(brake);
        bool pressed = brake >= kBrakeSoundFrom;
        if (pressed != brakeWasPressed) holder.BrakeButton(pressed);
    }

    if (float handBrake = input().deviceAxis("HandBrake"); Changed(handBrake, m_handBrake))
        holder.SetEbrake(handBrake);

    // Space is BOOST while held, as the on-screen button is.
    if (bool boostKey = holder.UseKeyboardControl && input().isKeyHeld(Key::Space); boostKey != m_boostKey) {
        m_boostKey = boostKey;
        holder.SetBoost(boostKey);
    }

    if (input().wasKeyPressed(Key::Pause)) Pause();
}

void DeviceDriving::Pause() {
    if (m_ui) m_ui->PauseIfPlaying();
}

} // namespace tk
