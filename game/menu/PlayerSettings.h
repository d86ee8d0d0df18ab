#pragma once
// The player's settings of sound, music, vibration, steering and camera: each one's stored key,
// range, default and step, and reading and writing them. A stored value out of its range (a damaged
// or hand-edited store) reads as the default, so it can neither mute the game nor break the steering.

namespace tk {

class KeyValueStore;

enum class Setting {
    SoundVolume,
    MusicVolume,
    Vibration,
    SteeringSensitivity,
    CameraView,
    SteeringAssist,
    Count
};

struct SettingInfo {
    const char* key;
    int min;
    int max;
    int fallback; ///< when absent or out of range
    int step;     ///< one press of the settings panel's - or + button
};

/// The key, range, default and step of `setting`.
[[nodiscard]] const SettingInfo& InfoOf(Setting setting);
/// The stored value of `setting`, or its default when it is absent or out of range.
[[nodiscard]] int ReadSetting(KeyValueStore& store, Setting setting);
/// Stores `value`, kept within the setting's range; returns what was stored.
int WriteSetting(KeyValueStore& store, Setting setting, int value);

} // namespace tk
