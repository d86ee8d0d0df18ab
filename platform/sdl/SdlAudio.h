#pragma once
// The game's sound through SDL_mixer: every clip of the clip table comes from its Ogg Vorbis file
// (assets/sounds/NAME.ogg, made by tools/make_sounds.py; NAME.wav is taken where there is no .ogg) and
// plays on a mixer channel per voice. Opening only looks for the files; each is decoded at the clip's
// first play, so no sound holds up the first frame. A clip without a file, or one that does not
// decode, plays silent; without a sound device there is no backend at all and the game plays silent
// (StartSound says so once). Losing the window's focus pauses the channels.
//
// Music (a voice on the music bus) is not decoded whole: it streams from its file, one piece at a
// time, looping without a gap. A looping sound plays through a resampling effect on its channel, so
// that its pitch can follow the game (the engine); looping sounds fade out over a few milliseconds
// when stopped instead of being cut off with a click.

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace tk {

class Engine;
class Log;
struct MixerLibrary;

struct SoundDef {
    std::string soundsDirectory; ///< where the NAME.ogg (or NAME.wav) files are
    std::string driver;          ///< SDL audio driver to use ("dummy", "disk"); empty: SDL's choice
    int frequency = 44100;
    int channels = 32; ///< voices that can sound at once
};

class SdlAudio : public AudioBackend {
public:
    /// Opens the sound device and finds the clips' files; null with a reason when no device opens.
    static std::unique_ptr<SdlAudio> Open(const SoundDef& def, std::string& error);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// A stopped loop fades out over this long, milliseconds.
    static constexpr int kLoopFadeMs = 30;
    /// Music fades in and out over this long, milliseconds.
    static constexpr int kMusicFadeMs = 400;

    void Play(uint64_t voice, const AudioClip& clip, float volume, const VoiceDef& def) override;
    void Stop(uint64_t voice) override;
    void SetVolume(uint64_t voice, float volume) override;
    void SetPitch(uint64_t voice, float pitch) override;
    void SetPaused(bool paused) override;

    /// The files of clips that are not there (those clips play silent).
    [[nodiscard]] const std::vector<std::string>& missingFiles() const { return m_missing; }
    /// Files that were there but did not decode at their first play, each with SDL_mixer's reason.
    [[nodiscard]] const std::vector<std::string>& undecodedFiles() const { return m_undecoded; }
    /// Clips decoded so far (each at its first play).
    [[nodiscard]] int decodedClips() const;
    /// Where a file that does not decode is reported (once, at its first play); null: nowhere.
    void SetLog(Log* log) { m_log = log; }
    /// Mixer channels sounding now (paused and fading ones included).
    [[nodiscard]] int playingChannels() const;
    /// True from a music voice's start until it is stopped.
    [[nodiscard]] bool playingMusic() const;
    [[nodiscard]] bool paused() const { return m_paused; }

private:
    SdlAudio() = default;

    const MixerLibrary* m_mix = nullptr;
    bool m_audioStarted = false;
    bool m_mixerOpen = false;
    bool m_paused = false;
    struct Clip {
        std::string file;
        Mix_Chunk* chunk = nullptr; ///< null until the first play, and when it does not decode
        bool tried = false;
    };
    Mix_Chunk* Decoded(Clip& clip);
    /// One mixer channel: the voice it plays, and for a looping sound what its resampling effect
    /// reads. The effect runs on the mixer's thread; only `pitch` changes while it runs.
    struct Channel {
        uint64_t voice = 0;
        bool loop = false;
        const int16_t* samples = nullptr; ///< the decoded clip, interleaved
        size_t frames = 0;
        int channels = 2;
        double position = 0; ///< the next frame to read, on the mixer's thread only
        std::atomic<float> pitch{1};
    };
    static void Resample(int channel, void* stream, int bytes, void* channelState);
    void PlayLoop(uint64_t voice, Mix_Chunk* chunk, float volume, float pitch);
    void PlayMusic(uint64_t voice, const Clip& clip, float volume, bool loop);
    [[nodiscard]] int FreeChannel() const;

    std::map<std::string, Clip, std::less<>> m_clips;
    std::unique_ptr<Channel[]> m_channels;
    size_t m_channelCount = 0;
    int m_deviceChannels = 2;
    bool m_resampling = false; ///< the device takes 16-bit samples, which the effect writes
    std::map<std::string, _Mix_Music*, std::less<>> m_music; ///< opened streams, by file
    uint64_t m_musicVoice = 0;
    std::vector<std::string> m_missing;
    std::vector<std::string> m_undecoded;
    Log* m_log = nullptr;
};

/// Gives the engine's audio system a sound device, or, when none opens, logs one warning, writes the
/// same line to `err` (unless null: the log is echoed there already) and leaves the game silent. A
/// clip file that is missing is one more warning. Returns true when sound plays.
bool StartSound(Engine& engine, const SoundDef& def, std::ostream* err);

} // namespace tk
