/*
 * Turns the vehicle's speed and pedal input into a simulated gear and engine speed, and those into
 * the pitch and volume of a looping clip. Each running frame Update picks a gear with GearFor,
 * asks TargetRpm for the revs to head for, and eases m_rpm towards them. GearFor starts from the
 * gear kept in m_gear, so the result depends on the previous frame as well as on the speed. Start
 * has to run first, since it fetches the source and keeps its volume as the base.
 */
#include "game/sound/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {

TK_COMPONENT(EngineSound) {
    r.required("vehicle", &EngineSound::vehicle);
    r.field("idleRpm", &EngineSound::idleRpm);
    r.field("maxRpm", &EngineSound::maxRpm);
    r.field("throttleRpm", &EngineSound::throttleRpm);
    r.field("shiftPoints", &EngineSound::shiftPoints);
    r.field("shiftFloor", &EngineSound::shiftFloor);
    r.field("shiftRise", &EngineSound::shiftRise);
    r.field("revResponse", &EngineSound::revResponse);
    r.field("quietVolume", &EngineSound::quietVolume);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        auto it = fields.find("shiftPoints");
        if (it == fields.end() || !it->second->isArray()) return;
        double last = 0;
        for (const Value& v : it->second->items()) {
            if (!v.isNumber()) continue;
            // Equal points are reported too, since they would leave a gear with no speed range.
            if (v.asNumber() <= last || v.asNumber() >= 1) {
                report("shiftPoints", "shiftPoints must rise, each between 0 and 1 (shares of the top speed)",
                       false);
                return;
            }
            last = v.asNumber();
        }
    });
}

namespace {
constexpr float kReversing = -0.2f;   ///< units/s: slower than this backward is reverse gear
constexpr float kDownShiftMargin = 1; ///< units/s below a gear's bottom before changing down
} // namespace

// A gear begins where the one before it ends: with the default points and a top speed of 20, gear
// 3 runs from 0.36 * 20 = 7.2 to 0.56 * 20 = 11.2.
float EngineSound::GearBottom(int gear) const {
    return gear <= 1 ? 0 : shiftPoints[static_cast<size_t>(gear - 2)] * vehicle->topSpeed;
}

float EngineSound::GearTop(int gear) const {
    return gear >= topGear() ? vehicle->topSpeed
                             : shiftPoints[static_cast<size_t>(gear - 1)] * vehicle->topSpeed;
}

int EngineSound::GearFor(float speed) const {
    if (speed < kReversing) return 0;
    int gear = std::max(m_gear, 1);
    while (gear < topGear() && speed > GearTop(gear))
        ++gear;
    // The margin stops a speed hovering at a change point from flipping gears: third gear entered
    // at 7.2 is kept until the speed drops below 6.2.
    while (gear > 1 && speed < GearBottom(gear) - kDownShiftMargin)
        --gear;
    return gear;
}

float EngineSound::TargetRpm(float speed, int gear, float throttle) const {
    float range = maxRpm - idleRpm;
    float load = throttleRpm * std::clamp(throttle, 0.0f, 1.0f);
    if (gear <= 0) {
        float share = std::clamp(-speed / std::max(vehicle->reverseTopSpeed, 0.1f), 0.0f, 1.0f);
        return idleRpm + range * share + load;
    }
    gear = std::min(gear, topGear());
    // With the defaults second gear starts at 700 + 1400 * 0.35 = 1190 revs and third at 1260.
    float floor =
        gear == 1 ? idleRpm : idleRpm + range * (shiftFloor + shiftRise * static_cast<float>(gear - 2));
    float bottom = GearBottom(gear), top = GearTop(gear);
    float share = top > bottom ? std::clamp((speed - bottom) / (top - bottom), 0.0f, 1.08f) : 0.0f;
    return floor + (maxRpm - floor) * share + load;
}

void EngineSound::Start() {
    m_source = GetComponent<AudioSource>();
    m_base = m_source->volume;
    m_rpm = idleRpm;
    m_source->loop = true;
}

// The engine starts at its first frame with game time running: a level that opens under its tutorial
// (game time stopped from the first frame) starts it when the tutorial closes.
void EngineSound::Update() {
    float dt = time().deltaTime();
    if (time().timeScale() <= 0) {
        if (m_running) m_source->SetVolume(0); // the world stands still, and so does the engine
        return;
    }
    float speed = vehicle->forwardSpeed();
    // In reverse the brake input revs the engine as the accelerator does.
    float throttle = std::max(vehicle->accelerator(), speed < kReversing ? vehicle->brake() : 0.0f);
    m_gear = GearFor(speed);
    float target = TargetRpm(speed, m_gear, throttle);
    // The exponential makes the glide independent of the frame rate: at a response of 8, 0.1 s
    // closes about 55% of the gap, in one frame or in several.
    m_rpm += (target - m_rpm) * (1 - std::exp(-revResponse * dt));
    float revs = std::clamp((m_rpm - idleRpm) / (maxRpm - idleRpm), 0.0f, 1.0f);
    float volume = m_base * (quietVolume + (1 - quietVolume) * (0.6f * revs + 0.4f * throttle));
    if (!m_running) {
        m_running = true;
        m_source->pitch = m_rpm / idleRpm;
        m_source->volume = volume;
        m_source->Play();
        return;
    }
    m_source->SetPitch(m_rpm / idleRpm);
    m_source->SetVolume(volume);
}

} // namespace tk
