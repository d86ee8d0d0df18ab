/*
 * Keeps the list of live voices, works out how loud each one is, and passes the outcome to the
 * trace and the device. Changes of a voice's volume, a bus volume or the ducking all end in the
 * same refresh, which also starts a held-back loop once it becomes audible. Voices, the record of
 * played sounds and the trace work the same with no device set.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace tk {

namespace {
/// A pitch as the trace writes it: three decimals are all a reader needs.
double TracedPitch(float pitch) {
    return std::round(static_cast<double>(pitch) * 1000) / 1000;
}
} // namespace

uint64_t AudioSystem::Play(const AudioSource& source, const AudioClip& clip, const VoiceDef& def) {
    // Numbers count up from 1 and are not reused, so 0 can mean no voice and an old number cannot
    // hit a newer voice.
    uint64_t id = m_nextVoice++;
    double now = m_engine.time().realtimeSinceStartup();
    // The pitch divides the length and must be above 0: 3 s at pitch 1.5 ends 2 s from now. A
    // loop's infinite end keeps BeginFrame from dropping it.
    Voice v{id, source.gameObject().name, clip, def,
            def.loop ? std::numeric_limits<double>::infinity() : now + clip.length / def.pitch};
    v.def.volume = std::clamp(def.volume, 0.0f, 1.0f);
    if (Effective(v) > 0) {
        Start(v);
    } else if (!def.loop) {
        return id; // silent and over before anyone could raise its volume: nothing at all
    }
    m_voices.push_back(std::move(v));
    return id;
}

void AudioSystem::Start(Voice& v) {
    v.sounding = true;
    // Set even when pitch 1 is left out of the trace, because later changes are measured against
    // it.
    v.tracedPitch = v.def.pitch;
    m_played.push_back({v.object, v.clip.name, v.def.oneShot, m_engine.time().realtimeSinceStartup()});
    if (m_engine.trace().enabled()) {
        std::vector<std::pair<std::string, TraceValue>> fields{
            {"object", v.object}, {"clip", v.clip.name}, {"oneShot", v.def.oneShot}};
        if (v.def.pitch != 1) fields.emplace_back("pitch", TracedPitch(v.def.pitch));
        m_engine.trace().Emit("sound", std::move(fields));
    }
    if (m_backend) m_backend->Play(v.id, v.clip, Effective(v), v.def);
}

AudioSystem::Voice* AudioSystem::Find(uint64_t voice) {
    if (voice == 0) return nullptr;
    for (Voice& v : m_voices)
        if (v.id == voice) return &v;
    return nullptr;
}

// A voice at 0.8 on a bus at 0.5 gives 0.4; on the music bus, fully ducked, 0.4 × 0.35 = 0.14.
float AudioSystem::Effective(const Voice& v) const {
    float volume = v.def.volume * m_busVolume[Index(v.def.bus)];
    return v.def.bus == AudioBus::Music ? volume * m_duck : volume;
}

// A started voice that falls to 0 keeps running at volume 0, so raising it again does not trace or
// start it a second time.
void AudioSystem::Refresh(Voice& v) {
    if (!v.sounding) {
        if (Effective(v) > 0) Start(v);
        return;
    }
    if (m_backend) m_backend->SetVolume(v.id, Effective(v));
}

void AudioSystem::Stop(uint64_t voice) {
    if (voice == 0) return;
    auto it =
        std::find_if(m_voices.begin(), m_voices.end(), [voice](const Voice& v) { return v.id == voice; });
    if (it == m_voices.end()) return;
    // A held-back voice never reached the device, so there is nothing to stop there.
    if (it->sounding && m_backend) m_backend->Stop(voice);
    m_voices.erase(it);
}

void AudioSystem::SetVolume(uint64_t voice, float volume) {
    Voice* v = Find(voice);
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (!v || v->def.volume == volume) return;
    v->def.volume = volume;
    Refresh(*v);
}

void AudioSystem::SetPitch(uint64_t voice, float pitch) {
    Voice* v = Find(voice);
    if (!v || v->def.pitch == pitch) return;
    v->def.pitch = pitch;
    if (!v->sounding) return; // starts at this pitch, and says so then
    if (m_backend) m_backend->SetPitch(v->id, pitch);
    // Measured from the pitch last traced, so slow drift adds up: from 1, a move to 1.04 is not
    // traced, but 1.06 is and becomes the new reference.
    if (std::abs(pitch / v->tracedPitch - 1) > kTracedPitchStep) TracePitch(*v);
}

void AudioSystem::TracePitch(Voice& v) {
    v.tracedPitch = v.def.pitch;
    if (!m_engine.trace().enabled()) return;
    m_engine.trace().Emit("sound", {{"object", v.object},
                                    {"clip", v.clip.name},
                                    {"oneShot", v.def.oneShot},
                                    {"pitch", TracedPitch(v.def.pitch)}});
}

void AudioSystem::SetBusVolume(AudioBus bus, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_busVolume[Index(bus)] == volume) return;
    m_busVolume[Index(bus)] = volume;
    for (size_t i = 0; i < m_voices.size(); ++i) // Refresh may start a voice, never adds one
        if (m_voices[i].def.bus == bus) Refresh(m_voices[i]);
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    m_backend = std::move(backend);
    // The new device counts as running; if the window has no focus, the next BeginFrame pauses it.
    m_paused = false;
    if (!m_backend) return;
    for (const Voice& v : m_voices)
        if (v.sounding && v.def.loop) m_backend->Play(v.id, v.clip, Effective(v), v.def);
}

void AudioSystem::BeginFrame() {
    double now = m_engine.time().realtimeSinceStartup();
    // Ended voices go first, so that a finished one no longer holds the music down.
    std::erase_if(m_voices, [now](const Voice& v) { return v.end <= now; });

    bool ducking = std::any_of(m_voices.begin(), m_voices.end(),
                               [](const Voice& v) { return v.sounding && v.def.ducksMusic; });
    float target = ducking ? kDuckedMusic : 1.0f;
    if (m_duck != target) {
        // The whole way takes 1 / kDuckRate = 0.25 s: a 0.1 s frame moves 4 × 0.1 × 0.65 = 0.26,
        // from 1 to 0.74. The min and max below land exactly on the target, which ends the fade.
        float step = kDuckRate * m_engine.time().unscaledDeltaTime() * (1 - kDuckedMusic);
        m_duck = m_duck < target ? std::min(target, m_duck + step) : std::max(target, m_duck - step);
        for (size_t i = 0; i < m_voices.size(); ++i)
            if (m_voices[i].def.bus == AudioBus::Music) Refresh(m_voices[i]);
    }

    bool unfocused = !m_engine.input().hasFocus();
    if (!m_backend || unfocused == m_paused) return;
    m_paused = unfocused;
    m_backend->SetPaused(m_paused);
}

} // namespace tk
