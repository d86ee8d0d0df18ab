#include "platform/audio/AudioClip.h"

#include <map>
#include <vector>

namespace tk {

namespace {
// The game's sounds, name -> length in seconds. The sound files themselves are produced with the same
// names; the headless build needs only the lengths.
std::map<std::string, float, std::less<>>& Table() {
    static std::map<std::string, float, std::less<>> table = {
        {"button_click", 0.2f},  {"trigger_chime", 0.8f},  {"horn", 1.2f},         {"engine_idle", 1.0f},
        {"oil_pour", 3.0f},      {"welding", 2.0f},        {"explosion", 2.5f},    {"pedestrian_hit", 0.6f},
        {"brake_squeal", 0.8f},  {"reverse_beep", 1.0f},   {"tyre_squeal", 1.0f},  {"impact_knock", 0.5f},
        {"station_chime", 1.2f}, {"level_complete", 3.0f}, {"level_failed", 2.6f}, {"music_menu", 64.0f},
        {"music_drive", 60.0f},  {"star_chime", 0.6f},     {"coins", 0.7f},
    };
    return table;
}
} // namespace

std::optional<AudioClip> AudioClip::Find(std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) return std::nullopt;
    return AudioClip{it->first, it->second};
}

std::vector<AudioClip> AudioClip::All() {
    std::vector<AudioClip> out;
    for (const auto& [name, length] : Table())
        out.push_back({name, length});
    return out;
}

void AudioClip::Register(std::string name, float length) {
    Table()[std::move(name)] = length;
}

void FieldTraits<AudioClip>::Check(const Value& v, const FieldCheck& c) {
    if (v.isNull()) return;
    if (!v.isString()) {
        c.Error(std::string("expected an audio clip name, found ") + Value::KindName(v.kind()));
        return;
    }
    if (!v.asString().empty() && !AudioClip::Find(v.asString()))
        c.Error("unknown audio clip \"" + v.asString() + "\"");
}

void FieldTraits<AudioClip>::Assign(AudioClip& f, const Value& v, const FieldAssign&) {
    f = {};
    if (v.isString())
        if (auto clip = AudioClip::Find(v.asString())) f = *clip;
}

} // namespace tk
