/*
 * Plays the game's voices through a table of SDL_mixer functions. Opening sets up the device, one
 * state per mixer channel and a table of clip files; playing then sends a clip one of three ways:
 * to the single music stream, to a looping channel with a resampling effect, or to a channel that
 * plays it once. Later calls find their sound by its voice number, where 0 stands for none. The
 * effect runs on the mixer's thread and shares the channel state with the game's thread, so that
 * state must stay put and, but for the atomic pitch, unchanged while a loop sounds.
 */
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/core/Engine.h"
#include "platform/core/RegularFile.h"
#include "platform/sdl/MixerLibrary.h"

namespace tk {

std::unique_ptr<SdlAudio> SdlAudio::Open(const SoundDef& def, std::string& error) {
    const MixerLibrary* mix = MixerLibrary::Get(error);
    if (!mix) return nullptr;
    // Each early return below destroys this object, and the destructor undoes only the steps whose
    // flags are set. A flag must therefore be set right after its step succeeds.
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    a->m_mix = mix;
    // Has to come before the audio subsystem starts, which is when SDL picks its driver. The
    // override priority makes it win over the environment variable.
    if (!def.driver.empty())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, def.driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    a->m_audioStarted = true;
    // Two channels and a buffer of 1024 frames, about 23 ms at 44100 Hz.
    if (mix->OpenAudio(def.frequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("cannot open a sound device: ") + Mix_GetError();
        return nullptr;
    }
    a->m_mixerOpen = true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may differ from what was asked for, so its real layout is read back. Resample
    // writes 16-bit samples; with another format no effect is set up and loops keep their recorded
    // pitch.
    if (mix->QuerySpec(&frequency, &format, &channels) != 0) {
        a->m_deviceChannels = std::max(1, channels);
        a->m_resampling = format == AUDIO_S16SYS;
    }
    a->m_channelCount = static_cast<size_t>(mix->AllocateChannels(std::max(1, def.channels)));
    // Allocated once and not resized: a running effect holds a pointer to its element.
    a->m_channels = std::make_unique<Channel[]>(a->m_channelCount);
    // A clip with neither file gets no entry in `m_clips`, which is how Play knows to stay silent.
    // It is listed under its .ogg name.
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

// The order matters: sound stops before the music and chunks it reads are freed, and the device
// closes after that. `m_channels` goes last, as a member, when no effect can run any more.
SdlAudio::~SdlAudio() {
    if (m_mixerOpen) {
        m_mix->HaltChannel(-1);
        m_mix->HaltMusic();
    }
    for (auto& [file, music] : m_music)
        if (music) m_mix->FreeMusic(music);
    for (auto& [name, clip] : m_clips)
        if (clip.chunk) m_mix->FreeChunk(clip.chunk);
    if (m_mixerOpen) m_mix->CloseAudio();
    if (m_audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Decoded(Clip& clip) {
    if (clip.tried) return clip.chunk;
    // Set before the attempt, so that a file that fails is neither read nor reported again.
    clip.tried = true;
    // Checked first without blocking: SDL's own open would wait for ever on a FIFO.
    std::string why;
    if (IsReadableRegularFile(clip.file, why))
        clip.chunk =
            m_mix->LoadWAV_RW(SDL_RWFromFile(clip.file.c_str(), "rb"), 1); // Ogg Vorbis as well as WAV
    if (!clip.chunk) {
        m_undecoded.push_back(clip.file + ": " + (why.empty() ? std::string(Mix_GetError()) : why));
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

namespace {
// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64 and 0.3 gives 38. The clamp matters below zero
// too: SDL_mixer takes a negative volume as a question and changes nothing.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

void SdlAudio::Play(uint64_t voice, const AudioClip& clip, float volume, const VoiceDef& def) {
    auto it = m_clips.find(clip.name);
    if (it == m_clips.end()) return; // no file: silent
    if (def.bus == AudioBus::Music) {
        PlayMusic(voice, it->second, volume, def.loop);
        return;
    }
    Mix_Chunk* chunk = Decoded(it->second);
    if (!chunk) return; // does not decode: silent
    if (def.loop) {
        PlayLoop(voice, chunk, volume, def.pitch);
        return;
    }
    // The first -1 lets the mixer choose a free channel, 0 means no repeats, and the last -1 sets
    // no time limit. The channel is known only from the result, so its voice and volume follow the
    // call.
    int channel = m_mix->PlayChannelTimed(-1, chunk, 0, -1);
    if (channel < 0 || static_cast<size_t>(channel) >= m_channelCount) return; // every channel busy
    Channel& c = m_channels[static_cast<size_t>(channel)];
    // Replaces the number of an earlier voice, which stays here after its sound ends by itself.
    // Without this, a late Stop for that old voice would cut off the new sound.
    c.voice = voice;
    c.loop = false;
    m_mix->Volume(channel, MixerVolume(volume));
    if (m_paused) m_mix->Pause(channel); // started while the window is in the background: waits
}

// Paused and fading channels count as playing, so a loop that is still fading out does not have
// its state overwritten while the effect reads it.
int SdlAudio::FreeChannel() const {
    for (size_t c = 0; c < m_channelCount; ++c)
        if (!m_mix->Playing(static_cast<int>(c))) return static_cast<int>(c);
    return -1;
}

// The channel is chosen and its effect set up before it plays, so that its first samples already
// come through the effect: an idle channel has no effect running that could read the state meanwhile.
void SdlAudio::PlayLoop(uint64_t voice, Mix_Chunk* chunk, float volume, float pitch) {
    int channel = FreeChannel();
    if (channel < 0) return; // every channel busy
    Channel& c = m_channels[static_cast<size_t>(channel)];
    c.voice = voice;
    c.loop = true;
    size_t bytesPerFrame = sizeof(int16_t) * static_cast<size_t>(m_deviceChannels);
    // At least one whole frame is required, since with a length of 0 the wrap in Resample would
    // never end. The cast to 16-bit holds because SDL_mixer converts a clip to the device's format
    // on loading: in stereo, 176400 bytes make 44100 frames.
    if (m_resampling && chunk->alen >= bytesPerFrame) {
        c.samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        c.frames = chunk->alen / bytesPerFrame;
        c.channels = m_deviceChannels;
        c.position = 0;
        c.pitch.store(pitch, std::memory_order_relaxed);
        // SDL_mixer drops a channel's effects when the channel ends, so each loop registers its
        // own, and a later one-shot on this channel plays without it.
        m_mix->RegisterEffect(channel, &SdlAudio::Resample, nullptr, &c);
    }
    m_mix->Volume(channel, MixerVolume(volume));
    m_mix->PlayChannelTimed(channel, chunk, -1, -1);
    if (m_paused) m_mix->Pause(channel);
}

// On the mixer's thread: writes the channel's next samples, read from the clip at the pitch's rate
// (between two frames by straight interpolation), over what the mixer put there. The mixer's own
// read position is not used; the effect keeps its own.
void SdlAudio::Resample(int /*channel*/, void* stream, int bytes, void* channelState) {
    Channel& c = *static_cast<Channel*>(channelState);
    auto* out = static_cast<int16_t*>(stream);
    const size_t channels = static_cast<size_t>(c.channels);
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(int16_t) * channels);
    // Read once per buffer, so a new pitch is heard from the next buffer on.
    const double step = c.pitch.load(std::memory_order_relaxed);
    const double length = static_cast<double>(c.frames);
    double position = c.position;
    for (size_t i = 0; i < frames; ++i) {
        size_t a = static_cast<size_t>(position);
        // After the last frame comes frame 0, which smooths the seam of the loop: with 4 frames,
        // position 3.25 mixes three quarters of frame 3 with one quarter of frame 0.
        size_t b = a + 1 < c.frames ? a + 1 : 0;
        double share = position - static_cast<double>(a);
        for (size_t k = 0; k < channels; ++k) {
            double from = c.samples[a * channels + k], to = c.samples[b * channels + k];
            out[i * channels + k] = static_cast<int16_t>(from + (to - from) * share);
        }
        position += step;
        // Subtracting keeps the fraction, so with 4 frames 5.5 becomes 1.5. It repeats because one
        // step may be longer than a very short clip. Only the upper end wraps, so the pitch must
        // not be negative.
        while (position >= length)
            position -= length;
    }
    c.position = position;
}

void SdlAudio::PlayMusic(uint64_t voice, const Clip& clip, float volume, bool loop) {
    auto it = m_music.find(clip.file);
    // A failed open is stored as null, so each file is tried and reported once. An opened stream
    // is kept for later plays until the destructor.
    if (it == m_music.end()) {
        std::string why;
        _Mix_Music* opened =
            IsReadableRegularFile(clip.file, why) ? m_mix->LoadMUS(clip.file.c_str()) : nullptr;
        if (!opened) {
            m_undecoded.push_back(clip.file + ": " + (why.empty() ? std::string(Mix_GetError()) : why));
            if (m_log)
                m_log->Warning("music file does not open (that music plays silent): " + m_undecoded.back());
        }
        it = m_music.emplace(clip.file, opened).first;
    }
    if (!it->second) return;
    // A fade-in waits for a fade-out to end, holding up the frame: the old music goes at once.
    if (m_mix->FadingMusic() == MIX_FADING_OUT) m_mix->HaltMusic();
    // There is one music stream, so the new voice takes the place of the old one, whose number
    // then no longer matches in Stop or SetVolume.
    m_musicVoice = voice;
    m_mix->VolumeMusic(MixerVolume(volume));
    m_mix->FadeInMusic(it->second, loop ? -1 : 1, kMusicFadeMs);
    if (m_paused) m_mix->PauseMusic();
}

void SdlAudio::Stop(uint64_t voice) {
    if (voice == 0) return;
    if (voice == m_musicVoice) {
        m_musicVoice = 0;
        m_mix->FadeOutMusic(kMusicFadeMs);
        return;
    }
    for (size_t i = 0; i < m_channelCount; ++i) {
        Channel& c = m_channels[i];
        if (c.voice != voice) continue;
        // Cleared at once, though a loop may go on fading: later calls with this number no longer
        // touch the channel.
        c.voice = 0;
        // A paused channel is not mixed, so a fade would wait and be heard on resuming; it is
        // halted instead.
        if (c.loop && !m_paused)
            m_mix->FadeOutChannel(static_cast<int>(i), kLoopFadeMs);
        else
            m_mix->HaltChannel(static_cast<int>(i));
    }
}

void SdlAudio::SetVolume(uint64_t voice, float volume) {
    if (voice == 0) return;
    if (voice == m_musicVoice) {
        m_mix->VolumeMusic(MixerVolume(volume));
        return;
    }
    for (size_t i = 0; i < m_channelCount; ++i)
        if (m_channels[i].voice == voice) m_mix->Volume(static_cast<int>(i), MixerVolume(volume));
}

// Heard only on loops with the resampling effect. Music is not looked for, and a value stored for
// a one-shot is read by nothing and replaced by the next loop on that channel.
void SdlAudio::SetPitch(uint64_t voice, float pitch) {
    if (voice == 0) return;
    for (size_t i = 0; i < m_channelCount; ++i)
        if (m_channels[i].voice == voice) m_channels[i].pitch.store(pitch, std::memory_order_relaxed);
}

void SdlAudio::SetPaused(bool paused) {
    if (paused == m_paused) return;
    // Kept because pausing all channels does not reach sounds started later: the play methods read
    // it to pause those themselves, and Stop to choose between a fade and a halt.
    m_paused = paused;
    if (paused) {
        m_mix->Pause(-1);
        m_mix->PauseMusic();
    } else {
        m_mix->Resume(-1);
        m_mix->ResumeMusic();
    }
}

int SdlAudio::playingChannels() const {
    return m_mix->Playing(-1);
}

bool SdlAudio::playingMusic() const {
    return m_musicVoice != 0;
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
    // Done before the backend is handed over, so that the log is in place at the first play.
    // `audio` is empty after the move, which is also why the missing files are read earlier.
    audio->SetLog(&engine.log());
    engine.service<AudioSystem>().SetBackend(std::move(audio));
    return true;
}

} // namespace tk
