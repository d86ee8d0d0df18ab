#pragma once
// Where audio sources send their sounds. Without a sound device (headless, tests) sounds play
// silently; every start is recorded for tests and traced as `sound` (object, clip, oneShot).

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
    /// Sends sounds to a device from now on; nullptr plays silently.
    void SetBackend(std::unique_ptr<AudioBackend> backend) { m_backend = std::move(backend); }

    /// Every sound started so far, oldest first.
    [[nodiscard]] const std::vector<Played>& played() const { return m_played; }

private:
    Engine& m_engine;
    std::unique_ptr<AudioBackend> m_backend;
    std::vector<Played> m_played;
    uint64_t m_nextVoice = 1;
};

} // namespace tk
