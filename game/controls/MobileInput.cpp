/*
 * Gathers the driving input into plain fields. The setters clamp what other controls send, and
 * Update writes `steer` and `accel` from the keys when `UseKeyboardControl` is on, so the latest
 * writer wins. The brake sound hangs on a flag: BrakeButton sets or clears it, and Update keeps
 * the clip going while it is set.
 */
#include "game/controls/MobileInput.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Reflect.h"

namespace tk {

template <>
struct EnumNames<ScreenOrientation> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Unspecified",   "Portrait",       "PortraitUpsideDown",
                                        "LandscapeLeft", "LandscapeRight", "AutoRotation"};
        return n;
    }
    // Must equal the length of the list in names(), since the bare pointer returned there carries
    // no size.
    static int count() { return 6; }
};

TK_COMPONENT(MobileInput) {
    r.field("screenRot", &MobileInput::screenRot);
    r.field("accel", &MobileInput::accel);
    r.field("brake", &MobileInput::brake);
    r.field("steer", &MobileInput::steer);
    r.field("ebrake", &MobileInput::ebrake);
    r.field("boost", &MobileInput::boost);
    r.field("sound", &MobileInput::sound);
    r.field("Carbrake", &MobileInput::Carbrake);
    r.field("UseKeyboardControl", &MobileInput::UseKeyboardControl);
    r.op("SetSteer", &MobileInput::SetSteer);
    r.op("SetAccel", &MobileInput::SetAccel);
    r.op("SetBrake", &MobileInput::SetBrake);
    r.op("SetEbrake", &MobileInput::SetEbrake);
    r.op("SetBoost", &MobileInput::SetBoost);
    r.op("BrakeButton", &MobileInput::BrakeButton);
    r.op("Reset", &MobileInput::Reset);
}

void MobileInput::SetSteer(float f) {
    steer = std::clamp(f, -1.0f, 1.0f);
}

void MobileInput::SetAccel(float f) {
    // A pedal has no negative half: -0.5 becomes 0, and 1.4 becomes 1.
    accel = std::clamp(f, 0.0f, 1.0f);
}

void MobileInput::SetBrake(float f) {
    brake = std::clamp(f, 0.0f, 1.0f);
}

void MobileInput::SetEbrake(float f) {
    ebrake = std::clamp(f, 0.0f, 1.0f);
}

void MobileInput::SetBoost(bool b) {
    boost = b;
}

void MobileInput::BrakeButton(bool audio) {
    sound = audio;
    // Starting the clip is left to Update; only the release acts at once. An AudioSource must sit
    // on the same object.
    if (!audio) GetComponent<AudioSource>()->Stop();
}

// Leaves `boost` and `sound` as they are. With the keyboard read, a Left key still held puts
// `steer` back to -1 at the next Update, while Right and W need a fresh press.
void MobileInput::Reset() {
    steer = 0;
    ebrake = 0;
    accel = 0;
    brake = 0;
}

void MobileInput::Start() {
    Screen& screen = engine().service<Screen>();
    using O = ScreenOrientation;
    // Each flag is on for its own orientation and for AutoRotation; LandscapeLeft, for example,
    // turns on both landscape flags and neither portrait one.
    screen.autorotateToPortrait = screenRot == O::Portrait || screenRot == O::AutoRotation;
    screen.autorotateToPortraitUpsideDown =
        screenRot == O::PortraitUpsideDown || screenRot == O::AutoRotation;
    screen.autorotateToLandscapeLeft = screenRot == O::LandscapeLeft || screenRot == O::AutoRotation;
    // Landscape right stays allowed when landscape left is asked for, so the phone may be turned over.
    screen.autorotateToLandscapeRight =
        screenRot == O::LandscapeLeft || screenRot == O::LandscapeRight || screenRot == O::AutoRotation;
    screen.orientation = screenRot;
}

void MobileInput::Update() {
    if (sound) {
        Ref<AudioSource> source = GetComponent<AudioSource>();
        // Waits until the source is idle, so a held brake repeats the clip instead of starting
        // another copy every frame.
        if (!source->isPlaying()) source->PlayOneShot(Carbrake);
    }
    if (!UseKeyboardControl) return;
    const Input& in = input();
    // Left is tested while held, Right only on its press: holding both ends at -1.
    if (in.isKeyHeld(Key::Left))
        steer = -1;
    else if (in.wasKeyReleased(Key::Left))
        steer = 0;
    // Runs after the Left test, so pressing Right while Left is held gives 1 for that frame, and
    // the next frame returns to -1.
    if (in.wasKeyPressed(Key::Right))
        steer = 1;
    else if (in.wasKeyReleased(Key::Right))
        steer = 0;
    if (in.wasKeyPressed(Key::W))
        accel = 1;
    else if (in.wasKeyReleased(Key::W))
        accel = 0;
}

} // namespace tk
