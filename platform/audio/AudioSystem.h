#pragma once
// Where audio sources send their sounds. Without a sound device (headless, tests) sounds play
// silently; every start is recorded for tests and traced as `sound` (object, clip, oneShot). While the
// window has no focus the device is paused; nothing else stops. The window opens its device after the
// first frame: loops started before that start on the device when it comes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/EngineService.h"

namespace tk {

class AudioSource;
class Engine;

/// A sound output (the SDL mixer); none in the headless build.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts `clip` on `voice` (one per audio source, plus one per one-shot).
    virtual void Play(uint64_t voice, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(uint64_t voice) = 0;
    /// Holds every voice where it is (true) or lets them go on (false): the window lost or regained
    /// the focus.
    virtual void SetPaused(bool /*paused*/) {}
};

class AudioSystem : public EngineService {
public:
    struct Played {
        std::string object;
        std::string clip;
        bool oneShot = false;
        double realTime = 0;
    };

    explicit AudioSystem(Engine& engine) : m_engine(engine) {}

    /// Starts a clip for `source`; returns the voice it plays on.
    uint64_t Play(const AudioSource& source, const AudioClip& clip, float volume, bool loop, bool oneShot);
    void Stop(uint64_t voice);
    /// Sends sounds to a device from now on; nullptr plays silently. Loops that were started without
    /// a device and not stopped start on the new one (one-shots of that time are over or nearly).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    [[nodiscard]] AudioBackend* backend() const { return m_backend.get(); }
    /// Pauses the device's sound while the window has no focus; game time goes on all the same.
    void BeginFrame() override;

    /// Every sound started so far, oldest first.
    [[nodiscard]] const std::vector<Played>& played() const { return m_played; }

private:
    Engine& m_engine;
    std::unique_ptr<AudioBackend> m_backend;
    std::vector<Played> m_played;
    struct WaitingLoop {
        uint64_t voice;
        AudioClip clip; // a copy: the source that started it may be gone by then
        float volume;
    };
    std::vector<WaitingLoop> m_waitingLoops; ///< loops started while there was no device
    uint64_t m_nextVoice = 1;
    bool m_paused = false;
};

} // namespace tk
