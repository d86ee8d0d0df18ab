/*
 * Looks up each setting's limits in one table, so reading and writing keep to the same range.
 * Reading replaces a bad stored value with the default without repairing the store; writing clamps
 * instead.
 */
#include "game/menu/PlayerSettings.h"

#include <algorithm>
#include <array>

#include "game/menu/StoredKeys.h"
#include "platform/core/KeyValueStore.h"

namespace tk {

namespace {
// Rows are indexed by the Setting value, so they must stay in the enum's order.
constexpr std::array<SettingInfo, static_cast<size_t>(Setting::Count)> kSettings = {{
    {StoredKeys::kSoundVolume, 0, 100, 100, 10},
    {StoredKeys::kMusicVolume, 0, 100, 70, 10},
    {StoredKeys::kVibration, 0, 1, 1, 1},
    {StoredKeys::kSteeringSensitivity, 50, 200, 100, 10},
    {StoredKeys::kCameraView, 0, 2, 0, 1},
    {StoredKeys::kSteeringAssist, 0, 1, 1, 1},
}};
} // namespace

const SettingInfo& InfoOf(Setting setting) {
    return kSettings[static_cast<size_t>(setting)];
}

int ReadSetting(KeyValueStore& store, Setting setting) {
    const SettingInfo& info = InfoOf(setting);
    int value = store.getInt(info.key, info.fallback);
    return value < info.min || value > info.max ? info.fallback : value;
}

int WriteSetting(KeyValueStore& store, Setting setting, int value) {
    const SettingInfo& info = InfoOf(setting);
    // A sound volume of 110 is stored as 100.
    value = std::clamp(value, info.min, info.max);
    store.setInt(info.key, value);
    return value;
}

} // namespace tk
