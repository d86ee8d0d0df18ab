#include "game/sound/CuePlayer.h"

#include <algorithm>
#include <array>

#include "game/menu/PlayerSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Haptics.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(CuePlayer) {
    r.field("stationOpened", &CuePlayer::stationOpened);
    r.field("stationDone", &CuePlayer::stationDone);
    r.field("exploded", &CuePlayer::exploded);
    r.field("pedestrianHit", &CuePlayer::pedestrianHit);
    r.field("impact", &CuePlayer::impact);
    r.field("levelComplete", &CuePlayer::levelComplete);
    r.field("levelFailed", &CuePlayer::levelFailed);
}

namespace {
/// The vibration of each cue at full strength: 0 ms is none.
struct PulseShape {
    float strength;
    int ms;
};
constexpr std::array<PulseShape, static_cast<size_t>(Cue::Count)> kPulses = {{
    {0, 0},      // StationOpened
    {0.4f, 90},  // StationDone
    {1, 600},    // Exploded
    {0.8f, 250}, // PedestrianHit
    {1, 140},    // Impact: a hard knock; lighter ones are shorter and weaker
    {0, 0},      // LevelComplete
    {0, 0},      // LevelFailed
}};
} // namespace

void CuePlayer::Awake() {
    engine().service<CueBoard>().player = this;
}

void CuePlayer::Update() {
    m_live = true;
}

const AudioClip& CuePlayer::ClipOf(Cue cue) const {
    switch (cue) {
    case Cue::StationOpened:
        return stationOpened;
    case Cue::StationDone:
        return stationDone;
    case Cue::Exploded:
        return exploded;
    case Cue::PedestrianHit:
        return pedestrianHit;
    case Cue::Impact:
        return impact;
    case Cue::LevelComplete:
        return levelComplete;
    case Cue::LevelFailed:
    case Cue::Count:
        break;
    }
    return levelFailed;
}

void CuePlayer::Play(Cue cue, float strength, const AudioClip* sound) {
    if (cue == Cue::StationOpened) {
        // The level's own first stations are not news, and stations that open together chime once.
        if (!m_live || time().frameCount() == m_chimeFrame) return;
        m_chimeFrame = time().frameCount();
    }
    strength = std::clamp(strength, 0.0f, 1.0f);
    const AudioClip& clip = sound && !sound->empty() ? *sound : ClipOf(cue);
    if (!clip.empty()) GetComponent<AudioSource>()->PlayOneShot(clip, strength);
    Pulse(cue, strength);
}

void CuePlayer::Pulse(Cue cue, float strength) {
    const PulseShape& shape = kPulses[static_cast<size_t>(cue)];
    if (shape.ms == 0 || ReadSetting(store(), Setting::Vibration) == 0) return;
    // A light knock is a short tap, a hard one a longer thump.
    int ms = cue == Cue::Impact ? static_cast<int>(40 + (shape.ms - 40) * strength) : shape.ms;
    engine().service<Haptics>().Pulse(shape.strength * strength, ms);
}

} // namespace tk
