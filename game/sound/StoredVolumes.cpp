/*
 * Copies the stored sound and music settings to the two audio buses, through a static Apply that
 * needs no component.
 */
#include "game/sound/StoredVolumes.h"

#include "game/menu/PlayerSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(StoredVolumes) {
}

void StoredVolumes::Awake() {
    Apply(engine());
}

void StoredVolumes::Apply(Engine& engine) {
    AudioSystem& audio = engine.service<AudioSystem>();
    // Settings are percentages and buses take shares, so 80 becomes 0.8; casting before the
    // division keeps the fraction.
    audio.SetBusVolume(AudioBus::Sound,
                       static_cast<float>(ReadSetting(engine.store(), Setting::SoundVolume)) / 100);
    audio.SetBusVolume(AudioBus::Music,
                       static_cast<float>(ReadSetting(engine.store(), Setting::MusicVolume)) / 100);
}

} // namespace tk
