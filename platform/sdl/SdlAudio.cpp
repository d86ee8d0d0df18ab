#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/core/Engine.h"

namespace tk {

std::unique_ptr<SdlAudio> SdlAudio::Open(const SoundDef& def, std::string& error) {
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    if (!def.driver.empty())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, def.driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    a->m_audioStarted = true;
    if (Mix_OpenAudio(def.frequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("cannot open a sound device: ") + Mix_GetError();
        return nullptr;
    }
    a->m_mixerOpen = true;
    int channels = Mix_AllocateChannels(std::max(1, def.channels));
    a->m_channelVoice.assign(static_cast<size_t>(channels), 0);
    for (const AudioClip& clip : AudioClip::All()) {
        std::string file = def.soundsDirectory + "/" + clip.name + ".wav";
        if (Mix_Chunk* chunk = Mix_LoadWAV(file.c_str()))
            a->m_chunks[clip.name] = chunk;
        else
            a->m_missing.push_back(file);
    }
    return a;
}

SdlAudio::~SdlAudio() {
    if (m_mixerOpen) Mix_HaltChannel(-1);
    for (auto& [name, chunk] : m_chunks)
        Mix_FreeChunk(chunk);
    if (m_mixerOpen) Mix_CloseAudio();
    if (m_audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Play(uint64_t voice, const AudioClip& clip, float volume, bool loop) {
    auto it = m_chunks.find(clip.name);
    if (it == m_chunks.end()) return; // no file: silent
    int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0 || static_cast<size_t>(channel) >= m_channelVoice.size()) return; // every channel busy
    m_channelVoice[static_cast<size_t>(channel)] = voice;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (m_paused) Mix_Pause(channel); // started while the window is in the background: waits
}

void SdlAudio::Stop(uint64_t voice) {
    for (size_t c = 0; c < m_channelVoice.size(); ++c) {
        if (m_channelVoice[c] != voice) continue;
        m_channelVoice[c] = 0;
        Mix_HaltChannel(static_cast<int>(c));
    }
}

void SdlAudio::SetPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

int SdlAudio::playingChannels() const {
    return Mix_Playing(-1);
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
    engine.service<AudioSystem>().SetBackend(std::move(audio));
    return true;
}

} // namespace tk
