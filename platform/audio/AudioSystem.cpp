/*
 * Hands out voice numbers, counting up from 1, and records each start. Sounds go to the backend
 * when there is one; a loop started without one waits in a list. SetBackend starts it under the
 * same number, so its source can stop it before or after.
 */
#include "platform/audio/AudioSystem.h"

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace tk {

uint64_t AudioSystem::Play(const AudioSource& source, const AudioClip& clip, float volume, bool loop,
                           bool oneShot) {
    uint64_t voice = m_nextVoice++;
    const std::string& object = source.gameObject().name;
    m_played.push_back({object, clip.name, oneShot, m_engine.time().realtimeSinceStartup()});
    if (m_engine.trace().enabled())
        m_engine.trace().Emit("sound", {{"object", object}, {"clip", clip.name}, {"oneShot", oneShot}});
    if (m_backend)
        m_backend->Play(voice, clip, volume, loop);
    else if (loop)
        m_waitingLoops.push_back({voice, clip, volume});
    return voice;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    m_backend = std::move(backend);
    // The new device has not been told to pause; the next BeginFrame does so if the focus is away.
    m_paused = false;
    if (!m_backend) return;
    for (const WaitingLoop& w : m_waitingLoops)
        m_backend->Play(w.voice, w.clip, w.volume, true);
    m_waitingLoops.clear();
}

void AudioSystem::BeginFrame() {
    bool unfocused = !m_engine.input().hasFocus();
    if (!m_backend || unfocused == m_paused) return;
    m_paused = unfocused;
    m_backend->SetPaused(m_paused);
}

void AudioSystem::Stop(uint64_t voice) {
    if (m_backend && voice) m_backend->Stop(voice);
    // Otherwise a loop stopped while waiting would start once a device came.
    std::erase_if(m_waitingLoops, [voice](const WaitingLoop& w) { return w.voice == voice; });
}

} // namespace tk
