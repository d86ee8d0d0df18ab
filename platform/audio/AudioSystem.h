#pragma once
// Where audio sources send their sounds. Sounds go out on two buses, sound effects and music, each
// with its own volume (the player's settings); music is lowered ("ducked") while a source marked
// `ducksMusic` sounds. A voice whose volume comes to 0 is never started: it is neither traced nor
// sent to the device, and a loop held back that way starts when its volume rises again.
//
// Without a sound device (headless, tests) sounds play silently; every start is recorded for tests
// and traced as `sound` (object, clip, oneShot; `pitch` for a voice that is not at pitch 1, and again
// each time a voice's pitch moves more than 5 % from the pitch last traced). While the window has no
// focus the device is paused; nothing else stops. The window opens its device after the first frame:
// loops started before that start on the device when it comes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/EngineService.h"

namespace tk {

class AudioSource;
class Engine;

/// The two outputs a voice can go to; each has a volume of its own.
enum class AudioBus : uint8_t { Sound, Music };

/// How one voice plays.
struct VoiceDef {
    float volume = 1;     ///< the source's own volume, 0..1 (the bus volume and ducking come on top)
    float pitch = 1;      ///< playback rate: 2 is an octave up and twice as fast
    bool loop = false;    ///< repeats until stopped
    bool oneShot = false; ///< started by PlayOneShot (for the trace)
    AudioBus bus = AudioBus::Sound;
    bool ducksMusic = false; ///< the music is lowered while this voice sounds
};

/// A sound output (the SDL mixer); none in the headless build.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts `clip` on `voice` at `volume` (everything applied, 0..1). Music streams, one at a time.
    virtual void Play(uint64_t voice, const AudioClip& clip, float volume, const VoiceDef& def) = 0;
    virtual void Stop(uint64_t voice) = 0;
    /// A playing voice's volume, everything applied, 0..1.
    virtual void SetVolume(uint64_t /*voice*/, float /*volume*/) {}
    /// A playing loop's pitch (other voices keep the pitch they started with).
    virtual void SetPitch(uint64_t /*voice*/, float /*pitch*/) {}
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
    /// The share of its volume music keeps while a ducking voice sounds.
    static constexpr float kDuckedMusic = 0.35f;
    /// How fast the music goes down and back up around a ducking voice, per real second.
    static constexpr float kDuckRate = 4;
    /// A pitch change smaller than this share of the pitch last traced is not traced again.
    static constexpr float kTracedPitchStep = 0.05f;

    explicit AudioSystem(Engine& engine) : m_engine(engine) {}

    /// Starts a clip for `source`; returns the voice it plays on (never 0, also for a voice held back
    /// at volume 0).
    uint64_t Play(const AudioSource& source, const AudioClip& clip, const VoiceDef& def);
    /// Stops a voice; 0 or a voice that has ended is ignored.
    void Stop(uint64_t voice);
    /// Changes a voice's own volume, 0..1. Cheap enough for every frame.
    void SetVolume(uint64_t voice, float volume);
    /// Changes a voice's pitch (a loop's, on the device). Cheap enough for every frame.
    void SetPitch(uint64_t voice, float pitch);
    /// The volume of a bus, 0..1 (clamped): applies at once to what plays on it.
    void SetBusVolume(AudioBus bus, float volume);
    [[nodiscard]] float busVolume(AudioBus bus) const { return m_busVolume[Index(bus)]; }
    /// The share of its volume the music has now (1, or down to kDuckedMusic while ducked).
    [[nodiscard]] float musicDuck() const { return m_duck; }

    /// Sends sounds to a device from now on; nullptr plays silently. Loops that were started without
    /// a device and not stopped start on the new one (one-shots of that time are over or nearly).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    [[nodiscard]] AudioBackend* backend() const { return m_backend.get(); }
    /// Forgets voices that have ended, moves the music's ducking, and pauses the device's sound
    /// while the window has no focus (game time goes on all the same).
    void BeginFrame() override;

    /// Every sound started so far, oldest first.
    [[nodiscard]] const std::vector<Played>& played() const { return m_played; }

private:
    struct Voice {
        uint64_t id = 0;
        std::string object;
        AudioClip clip; // a copy: the source that started it may be gone by then
        VoiceDef def;
        double end = 0;        ///< real time it ends (a loop: never)
        bool sounding = false; ///< started (traced, on the device when there is one)
        float tracedPitch = 1;
    };
    static size_t Index(AudioBus bus) { return static_cast<size_t>(bus); }
    [[nodiscard]] Voice* Find(uint64_t voice);
    [[nodiscard]] float Effective(const Voice& v) const;
    /// Traces and starts a voice whose volume is above 0.
    void Start(Voice& v);
    /// Brings a voice's volume on the device up to date, starting a held-back loop.
    void Refresh(Voice& v);
    void TracePitch(Voice& v);

    Engine& m_engine;
    std::unique_ptr<AudioBackend> m_backend;
    std::vector<Played> m_played;
    std::vector<Voice> m_voices; ///< voices that may still sound, oldest first
    std::array<float, 2> m_busVolume{1, 1};
    float m_duck = 1;
    uint64_t m_nextVoice = 1;
    bool m_paused = false;
};

} // namespace tk
