/*
 * Opens the sound device and plays voices on mixer channels. StartSound calls Open, which loads
 * the mixer's functions, starts SDL audio, opens the device and looks up the clip files; the
 * result then goes to the AudioSystem. Play decodes a clip on demand and notes in m_channelVoice
 * which voice took the channel, and Stop searches that table to find the channel again.
 */
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/core/Engine.h"
#include "platform/sdl/MixerLibrary.h"

namespace tk {

std::unique_ptr<SdlAudio> SdlAudio::Open(const SoundDef& def, std::string& error) {
    const MixerLibrary* mix = MixerLibrary::Get(error);
    if (!mix) return nullptr;
    // An early return below destroys this half-opened object; m_audioStarted and m_mixerOpen tell
    // the destructor what there is to undo.
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    a->m_mix = mix;
    // Has to precede SDL_InitSubSystem, which picks the driver; the override priority beats
    // SDL_AUDIODRIVER from the environment.
    if (!def.driver.empty())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, def.driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    a->m_audioStarted = true;
    if (mix->OpenAudio(def.frequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("cannot open a sound device: ") + Mix_GetError();
        return nullptr;
    }
    a->m_mixerOpen = true;
    int channels = mix->AllocateChannels(std::max(1, def.channels));
    // Sized by what the mixer granted, which may differ from the number asked for; 0 stands for no
    // voice.
    a->m_channelVoice.assign(static_cast<size_t>(channels), 0);
    for (const AudioClip& clip : AudioClip::All()) {
        std::string ogg = def.soundsDirectory + "/" + clip.name + ".ogg";
        std::string wav = def.soundsDirectory + "/" + clip.name + ".wav";
        std::error_code ec;
        if (std::filesystem::is_regular_file(ogg, ec))
            a->m_clips[clip.name].file = ogg;
        else if (std::filesystem::is_regular_file(wav, ec))
            a->m_clips[clip.name].file = wav;
        else
            a->m_missing.push_back(ogg);
    }
    return a;
}

SdlAudio::~SdlAudio() {
    // Channels stop before their chunks are freed, and the chunks go before the device closes.
    if (m_mixerOpen) m_mix->HaltChannel(-1);
    for (auto& [name, clip] : m_clips)
        if (clip.chunk) m_mix->FreeChunk(clip.chunk);
    if (m_mixerOpen) m_mix->CloseAudio();
    if (m_audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Decoded(Clip& clip) {
    if (clip.tried) return clip.chunk;
    // Set before the attempt, so a file that fails is reported once and not read again at the next
    // play.
    clip.tried = true;
    // The last argument makes SDL_mixer close the file stream itself, on failure too.
    clip.chunk = m_mix->LoadWAV_RW(SDL_RWFromFile(clip.file.c_str(), "rb"), 1); // Ogg Vorbis as well as WAV
    if (!clip.chunk) {
        m_undecoded.push_back(clip.file + ": " + Mix_GetError());
        if (m_log)
            m_log->Warning("sound file does not decode (that clip plays silent): " + m_undecoded.back());
    }
    return clip.chunk;
}

int SdlAudio::decodedClips() const {
    int n = 0;
    for (const auto& [name, clip] : m_clips)
        n += clip.chunk ? 1 : 0;
    return n;
}

void SdlAudio::Play(uint64_t voice, const AudioClip& clip, float volume, bool loop) {
    auto it = m_clips.find(clip.name);
    if (it == m_clips.end()) return; // no file: silent
    Mix_Chunk* chunk = Decoded(it->second);
    if (!chunk) return; // does not decode: silent
    // The first -1 asks for any free channel, the last for no time limit; the loop count is -1 for
    // endless, 0 for a single play.
    int channel = m_mix->PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0 || static_cast<size_t>(channel) >= m_channelVoice.size()) return; // every channel busy
    // Replaces the voice of a sound that has ended, so a late Stop for that one does not halt this
    // one.
    m_channelVoice[static_cast<size_t>(channel)] = voice;
    // A volume of 0.5 gives 64 of MIX_MAX_VOLUME's 128.
    m_mix->Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (m_paused) m_mix->Pause(channel); // started while the window is in the background: waits
}

void SdlAudio::Stop(uint64_t voice) {
    for (size_t c = 0; c < m_channelVoice.size(); ++c) {
        if (m_channelVoice[c] != voice) continue;
        m_channelVoice[c] = 0;
        m_mix->HaltChannel(static_cast<int>(c));
    }
}

void SdlAudio::SetPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    if (paused)
        m_mix->Pause(-1);
    else
        m_mix->Resume(-1);
}

int SdlAudio::playingChannels() const {
    return m_mix->Playing(-1);
}

bool StartSound(Engine& engine, const SoundDef& def, std::ostream* err) {
    std::string error;
    std::unique_ptr<SdlAudio> audio = SdlAudio::Open(def, error);
    if (!audio) {
        std::string line = "no sound: " + error + "; the game plays silent";
        if (err) *err << line << "\n";
        engine.log().Warning(line);
        return false;
    }
    if (!audio->missingFiles().empty()) {
        std::string files;
        for (const std::string& f : audio->missingFiles())
            files += (files.empty() ? "" : ", ") + f;
        engine.log().Warning("sound files missing (those clips play silent): " + files);
    }
    // Done while audio still owns the backend; after the move below the pointer is null.
    audio->SetLog(&engine.log());
    engine.service<AudioSystem>().SetBackend(std::move(audio));
    return true;
}

} // namespace tk
