/*
 * Turns presses on the settings rows into stored values and live changes. The store is the only
 * state: a handler writes there first, then Show rereads it and redraws every row, so the panel
 * can't drift from what is kept. Where a running object uses the value, the handler also updates
 * it, if the scene has one. The click sound ends each handler that changes a setting.
 */
#include "game/menu/SettingsControls.h"

#include <string>

#include "game/ads/AdsMaster.h"
#include "game/controls/CameraViewSwitch.h"
#include "game/controls/MobileInputGet.h"
#include "game/level/GameManager.h"
#include "game/menu/PlayerSettings.h"
#include "game/menu/StoredKeys.h"
#include "game/sound/StoredVolumes.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tk {

// The entries bound with field rather than required may be left empty: Show tests assistText,
// highQ and lowQ before use, but dereferences the other texts and bars unchecked.
TK_COMPONENT(SettingsControls) {
    r.required("soundText", &SettingsControls::soundText);
    r.required("soundBar", &SettingsControls::soundBar);
    r.required("musicText", &SettingsControls::musicText);
    r.required("musicBar", &SettingsControls::musicBar);
    r.required("steeringText", &SettingsControls::steeringText);
    r.required("vibrationText", &SettingsControls::vibrationText);
    r.field("assistText", &SettingsControls::assistText);
    r.required("cameraText", &SettingsControls::cameraText);
    r.field("buttonpress", &SettingsControls::buttonpress);
    r.field("highQ", &SettingsControls::highQ);
    r.field("lowQ", &SettingsControls::lowQ);
    r.op("ChangeSound", &SettingsControls::ChangeSound);
    r.op("ChangeMusic", &SettingsControls::ChangeMusic);
    r.op("ChangeSteering", &SettingsControls::ChangeSteering);
    r.op("ToggleVibration", &SettingsControls::ToggleVibration);
    r.op("ToggleAssist", &SettingsControls::ToggleAssist);
    r.op("NextCameraView", &SettingsControls::NextCameraView);
    r.op("SetGraphics", &SettingsControls::SetGraphics);
    r.op("HideBanners", &SettingsControls::HideBanners);
    r.op("ShowBigBanner", &SettingsControls::ShowBigBanner);
}

void SettingsControls::OnEnable() {
    Show();
}

void SettingsControls::Show() {
    KeyValueStore& s = store();
    int sound = ReadSetting(s, Setting::SoundVolume), music = ReadSetting(s, Setting::MusicVolume);
    soundText->SetText(std::to_string(sound));
    // The bar takes a fraction, so a volume of 80 fills it to 0.8.
    soundBar->SetFillAmount(static_cast<float>(sound) / 100);
    musicText->SetText(std::to_string(music));
    musicBar->SetFillAmount(static_cast<float>(music) / 100);
    steeringText->SetText(std::to_string(ReadSetting(s, Setting::SteeringSensitivity)) + " %");
    vibrationText->SetText(ReadSetting(s, Setting::Vibration) ? "On" : "Off");
    if (assistText) assistText->SetText(ReadSetting(s, Setting::SteeringAssist) ? "On" : "Off");
    // Indexing is within bounds because ReadSetting yields 0..2 here, even from a damaged store; a
    // new view needs both a name and a wider range.
    cameraText->SetText(kViewNames[ReadSetting(s, Setting::CameraView)]);
    // The chosen quality's button stands pressed, as in the menu; another stored value leaves both.
    int quality = s.getInt(StoredKeys::kGraphics, 1);
    // The buttons change only as a pair. With quality 1, highQ stops taking presses and lowQ
    // accepts them.
    if (highQ && lowQ && (quality == 0 || quality == 1)) {
        highQ->SetInteractable(quality == 0);
        lowQ->SetInteractable(quality == 1);
    }
}

void SettingsControls::Click() {
    if (Ref<AudioSource> source = GetComponent<AudioSource>()) source->PlayOneShot(buttonpress);
}

// Steps from the value ReadSetting returns, so a damaged entry moves on from its default.
// WriteSetting clamps the sum: 95 plus 10 becomes 100, and a further press leaves it there.
void SettingsControls::Change(Setting setting, int step) {
    WriteSetting(store(), setting, ReadSetting(store(), setting) + step);
    Show();
}

// The click comes after the change: at the new sound volume, so the player hears it.
void SettingsControls::ChangeSound(int step) {
    Change(Setting::SoundVolume, step);
    // Must follow Change: Apply is handed no volume, only the engine.
    StoredVolumes::Apply(engine());
    Click();
}

void SettingsControls::ChangeMusic(int step) {
    Change(Setting::MusicVolume, step);
    StoredVolumes::Apply(engine());
    Click();
}

void SettingsControls::ChangeSteering(int step) {
    Change(Setting::SteeringSensitivity, step);
    // Reads the value back instead of adding the step, so the feeder gets the clamped result: 150
    // percent becomes a gain of 1.5. Without a feeder in the scene, only the store changes.
    if (MobileInputGet* feeder = engine().FindObjectOfType<MobileInputGet>())
        feeder->sensitivity = static_cast<float>(ReadSetting(store(), Setting::SteeringSensitivity)) / 100;
    Click();
}

void SettingsControls::ToggleVibration() {
    WriteSetting(store(), Setting::Vibration, ReadSetting(store(), Setting::Vibration) ? 0 : 1);
    Show();
    Click();
}

void SettingsControls::ToggleAssist() {
    // WriteSetting returns the 0 or 1 it stored, so the feeder's flag matches the store without a
    // second read.
    bool on =
        WriteSetting(store(), Setting::SteeringAssist, ReadSetting(store(), Setting::SteeringAssist) ? 0 : 1);
    if (MobileInputGet* feeder = engine().FindObjectOfType<MobileInputGet>()) feeder->assist = on;
    Show();
    Click();
}

void SettingsControls::NextCameraView() {
    // The stored view plus one is passed on unchecked; keeping it in range is left to ChooseView.
    CameraViewSwitch::ChooseView(engine(), CameraViewSwitch::StoredView(engine()) + 1);
    Show();
    Click();
}

void SettingsControls::SetGraphics(int quality) {
    // Everything but 0 counts as high, so the store gets only the two values for which Show
    // updates the buttons.
    quality = quality == 0 ? 0 : 1;
    store().setInt(StoredKeys::kGraphics, quality);
    if (GameManager* level = engine().FindObjectOfType<GameManager>()) level->ApplyGraphics(quality);
    Show();
    Click();
}

void SettingsControls::HideBanners() {
    if (AdsMaster::Instance) AdsMaster::Instance->HideAllBanner();
}

void SettingsControls::ShowBigBanner() {
    if (AdsMaster::Instance) AdsMaster::Instance->ShowBigBanner();
}

} // namespace tk
