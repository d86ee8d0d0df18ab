/*
 * Turns a source's fields into voices of the audio system and remembers their numbers and end
 * times. Whether the source is playing is answered from those remembered times alone, so starting
 * and stopping must keep them in step with the voices. Later volume and pitch changes reach only
 * the clip's own voice.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

// The names stand in the order of the AudioBus values (Sound 0, Music 1); a new bus needs its name
// and the count changed here.
template <>
struct EnumNames<AudioBus> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Sound", "Music"};
        return n;
    }
    static int count() { return 2; }
};

TK_COMPONENT(AudioSource) {
    r.field("clip", &AudioSource::clip);
    r.field("playOnAwake", &AudioSource::playOnAwake);
    r.field("loop", &AudioSource::loop);
    r.field("volume", &AudioSource::volume);
    r.field("pitch", &AudioSource::pitch);
    r.field("bus", &AudioSource::bus);
    r.field("ducksMusic", &AudioSource::ducksMusic);
    r.op("Play", &AudioSource::Play);
    r.op("Stop", &AudioSource::Stop);
}

namespace {
constexpr float kMinPitch = 0.25f, kMaxPitch = 4;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// A one-shot ignores the source's pitch and loop. Volume 0.5 with a scale of 0.5 gives 0.25; the
// product is not clamped here but in AudioSystem::Play.
VoiceDef AudioSource::Def(bool oneShot, float volumeScale) const {
    VoiceDef def;
    def.volume = volume * volumeScale;
    def.pitch = oneShot ? 1 : std::clamp(pitch, kMinPitch, kMaxPitch);
    def.loop = !oneShot && loop;
    def.oneShot = oneShot;
    def.bus = bus;
    def.ducksMusic = ducksMusic;
    return def;
}

void AudioSource::Play() {
    if (clip.empty()) return;
    AudioSystem& audio = engine().service<AudioSystem>();
    // The old voice must go before its number is overwritten, or a loop could no longer be stopped
    // from here.
    audio.Stop(m_voice);
    m_voice = audio.Play(*this, clip, Def(false, 1));
    m_looping = loop;
    // Uses the same clamp as Def, so both ends agree: a 2 s clip at pitch 2 ends after 1 s.
    m_clipEnd = time().realtimeSinceStartup() + clip.length / std::clamp(pitch, kMinPitch, kMaxPitch);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = engine().findService<AudioSystem>()) {
        audio->Stop(m_voice);
        for (const auto& [voice, end] : m_oneShots)
            audio->Stop(voice);
    }
    m_oneShots.clear();
    m_voice = 0;
    m_looping = false;
    m_clipEnd = 0;
    m_oneShotEnd = 0;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (oneShot.empty()) return;
    double now = time().realtimeSinceStartup();
    // Drops one-shots that have ended, so the list does not grow with every call.
    std::erase_if(m_oneShots, [now](const auto& v) { return v.second <= now; });
    uint64_t voice = engine().service<AudioSystem>().Play(*this, oneShot, Def(true, volumeScale));
    m_oneShots.emplace_back(voice, now + oneShot.length);
    // A short one-shot must not cut a longer one: with an end at 10 s, a new one ending at 8 s
    // leaves 10.
    m_oneShotEnd = std::max(m_oneShotEnd, now + oneShot.length);
}

bool AudioSource::isPlaying() const {
    double now = time().realtimeSinceStartup();
    return m_looping || now < m_clipEnd || now < m_oneShotEnd;
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    if (m_voice) engine().service<AudioSystem>().SetVolume(m_voice, volume);
}

void AudioSource::SetPitch(float value) {
    pitch = std::clamp(value, kMinPitch, kMaxPitch);
    if (m_voice) engine().service<AudioSystem>().SetPitch(m_voice, pitch);
}

} // namespace tk
