#pragma once
// The functions of SDL_mixer the game's sound uses, from the library opened when the sound first
// opens (platform/sdl/SharedLibrary.h says why).

#include <string>

#include <SDL_mixer.h>

namespace tk {

// clang-format off
#define TK_MIXER_FUNCTIONS(X) \
    X(OpenAudio) \
    X(CloseAudio) \
    X(AllocateChannels) \
    X(LoadWAV_RW) \
    X(FreeChunk) \
    X(PlayChannelTimed) \
    X(HaltChannel) \
    X(Volume) \
    X(Pause) \
    X(Resume) \
    X(Playing) \
    X(QuerySpec) \
    X(RegisterEffect) \
    X(FadeOutChannel) \
    X(LoadMUS) \
    X(FreeMusic) \
    X(FadeInMusic) \
    X(FadeOutMusic) \
    X(HaltMusic) \
    X(VolumeMusic) \
    X(PauseMusic) \
    X(ResumeMusic) \
    X(FadingMusic)
// clang-format on

struct MixerLibrary {
#define TK_MIXER_SLOT(name) decltype(&Mix_##name) name = nullptr;
    TK_MIXER_FUNCTIONS(TK_MIXER_SLOT)
#undef TK_MIXER_SLOT

    /// The functions, loaded at the first call; null with the reason in `error` when the library or
    /// one of them is missing (the game then plays silent).
    static const MixerLibrary* Get(std::string& error);
};

} // namespace tk
