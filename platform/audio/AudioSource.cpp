/*
 * Turns play and stop calls into voices of AudioSystem and works out from clip lengths, not from
 * the device, when sounds end. Play keeps a single voice and replaces it, while PlayOneShot adds
 * voices to a list. Stop ends both kinds and zeroes the end times that isPlaying compares with the
 * clock.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(AudioSource) {
    r.field("clip", &AudioSource::clip);
    r.field("playOnAwake", &AudioSource::playOnAwake);
    r.field("loop", &AudioSource::loop);
    r.field("volume", &AudioSource::volume);
    r.op("Play", &AudioSource::Play);
    r.op("Stop", &AudioSource::Stop);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    if (clip.empty()) return;
    AudioSystem& audio = engine().service<AudioSystem>();
    // The old voice must go first, as its number is overwritten next; 0 means there is none.
    audio.Stop(m_voice);
    m_voice = audio.Play(*this, clip, volume, loop, false);
    m_looping = loop;
    m_clipEnd = time().realtimeSinceStartup() + clip.length;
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
    // Drops voices whose time is up, so the list stays short: a 0.2 s clip started at 10.0 goes at
    // the first call after 10.2.
    std::erase_if(m_oneShots, [now](const auto& v) { return v.second <= now; });
    uint64_t voice = engine().service<AudioSystem>().Play(*this, oneShot, volume * volumeScale, false, true);
    m_oneShots.emplace_back(voice, now + oneShot.length);
    m_oneShotEnd = std::max(m_oneShotEnd, now + oneShot.length);
}

bool AudioSource::isPlaying() const {
    double now = time().realtimeSinceStartup();
    return m_looping || now < m_clipEnd || now < m_oneShotEnd;
}

} // namespace tk
