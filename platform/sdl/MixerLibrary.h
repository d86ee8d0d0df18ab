#pragma once
// SDL_mixer's functions, taken from the library when the game first opens its sound rather than
// linked into the program: the library brings some thirty codec and synthesizer libraries with it,
// whose loading was a third of the start of every headless run, which never plays a sound.

#include <string>

#include <SDL_mixer.h>

namespace tk {

struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Resume) Resume;
    decltype(&Mix_Playing) Playing;

    /// The functions, loaded at the first call; null with the reason in `error` when the library or
    /// one of them is missing (the game then plays silent).
    static const MixerLibrary* Get(std::string& error);
};

} // namespace tk
