#pragma once
// The game's sound through SDL_mixer: every clip of the clip table is loaded from its WAV file
// (assets/sounds/NAME.wav, made by tools/make_sounds.py) and played on a mixer channel per voice.
// A clip without a file plays silent; without a sound device there is no backend at all and the game
// plays silent (StartSound says so once). Losing the window's focus pauses the channels.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"

struct Mix_Chunk;

namespace tk {

class Engine;

struct SoundDef {
    std::string soundsDirectory; ///< where NAME.wav files are
    std::string driver;          ///< SDL audio driver to use ("dummy", "disk"); empty: SDL's choice
    int frequency = 44100;
    int channels = 32; ///< voices that can sound at once
};

class SdlAudio : public AudioBackend {
public:
    /// Opens the sound device and loads the clips; null with a reason when no device opens.
    static std::unique_ptr<SdlAudio> Open(const SoundDef& def, std::string& error);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Play(uint64_t voice, const AudioClip& clip, float volume, bool loop) override;
    void Stop(uint64_t voice) override;
    void SetPaused(bool paused) override;

    /// The files of clips that could not be loaded (those clips play silent).
    [[nodiscard]] const std::vector<std::string>& missingFiles() const { return m_missing; }
    /// Mixer channels sounding now (paused ones included).
    [[nodiscard]] int playingChannels() const;
    [[nodiscard]] bool paused() const { return m_paused; }

private:
    SdlAudio() = default;

    bool m_audioStarted = false;
    bool m_mixerOpen = false;
    bool m_paused = false;
    std::map<std::string, Mix_Chunk*, std::less<>> m_chunks;
    std::vector<uint64_t> m_channelVoice; ///< the voice each channel plays last
    std::vector<std::string> m_missing;
};

/// Gives the engine's audio system a sound device, or, when none opens, logs one warning, writes the
/// same line to `err` (unless null: the log is echoed there already) and leaves the game silent. A
/// clip file that is missing is one more warning. Returns true when sound plays.
bool StartSound(Engine& engine, const SoundDef& def, std::ostream* err);

} // namespace tk
