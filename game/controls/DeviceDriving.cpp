#include "game/controls/DeviceDriving.h"

#include "game/controls/MobileInput.h"
#include "game/controls/MobileInputGet.h"
#include "game/hud/UIController.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/SteeringWheel.h"

namespace tk {

TK_COMPONENT(DeviceDriving) {
}

namespace {
// A trigger pressed this far counts as a brake press for the brake sound.
constexpr float kBrakeSoundFrom = 0.05f;
} // namespace

void DeviceDriving::Start() {
    m_holder = engine().FindObjectOfType<MobileInput>();
    m_feeder = GetComponent<MobileInputGet>();
    m_ui = engine().FindObjectOfType<UIController>();
}

float DeviceDriving::SteeringValue() const {
    float stick = input().GetDeviceAxis("Horizontal");
    if (stick != 0 || !m_holder->UseKeyboardControl) return stick;
    float keys = 0;
    if (input().GetKey(Key::Left)) keys -= 1;
    if (input().GetKey(Key::Right)) keys += 1;
    return keys;
}

void DeviceDriving::Update() {
    if (!m_holder) return;
    MobileInput& holder = *m_holder;
    float steer = SteeringValue();
    if (m_feeder && m_feeder->steer) {
        if (m_feeder->steering)
            if (Ref<SteeringWheel> wheel = m_feeder->steering->GetComponent<SteeringWheel>())
                wheel->SetDeviceValue(steer);
    } else {
        // The holder reads the arrow keys itself in the buttons mode; only the stick is added here.
        float stick = input().GetDeviceAxis("Horizontal");
        if (stick != m_steer) holder.SetSteer(stick);
        steer = stick;
    }
    m_steer = steer;

    float accel = input().GetDeviceAxis("Accelerate");
    if (accel != m_accel) holder.SetAccel(accel);
    m_accel = accel;

    float brake = input().GetDeviceAxis("Brake");
    if (brake != m_brake) {
        holder.SetBrake(brake);
        bool pressed = brake >= kBrakeSoundFrom;
        if (pressed != (m_brake >= kBrakeSoundFrom)) holder.BrakeButton(pressed);
    }
    m_brake = brake;

    float handBrake = input().GetDeviceAxis("HandBrake");
    if (handBrake != m_handBrake) holder.SetEbrake(handBrake);
    m_handBrake = handBrake;

    if (input().GetKeyDown(Key::Pause)) Pause();
}

void DeviceDriving::Pause() {
    // Only from running play, as the on-screen pause button (which lives among the in-game
    // controls): a second pause would toggle the open panel shut and leave the game stopped.
    if (!m_ui || time().timeScale() <= 0) return;
    if (!m_ui->InGame || !m_ui->InGame->activeInHierarchy()) return;
    m_ui->PauseGame();
}

} // namespace tk
