#include "platform/sdl/MixerLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace tk {

namespace {

#ifdef __EMSCRIPTEN__
// The browser build links SDL_mixer in.
const MixerLibrary kLinked{Mix_OpenAudio, Mix_CloseAudio,       Mix_AllocateChannels, Mix_LoadWAV_RW,
                           Mix_FreeChunk, Mix_PlayChannelTimed, Mix_HaltChannel,      Mix_Volume,
                           Mix_Pause,     Mix_Resume,           Mix_Playing};
#else
// The library of the SDL_mixer the program was built with (its run-time package's file name).
constexpr const char* kLibraryFile = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    MixerLibrary functions{};
    std::string error; ///< empty when every function was found
};

template <class F>
bool Take(void* library, const char* name, F& slot, std::string& error) {
    slot = reinterpret_cast<F>(dlsym(library, name));
    if (!slot && error.empty()) error = std::string(kLibraryFile) + " has no " + name;
    return slot != nullptr;
}

Loaded Load() {
    Loaded l;
    // Kept open for the rest of the process: chunks and the device live as long as the game.
    void* library = dlopen(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        l.error =
            std::string("cannot load ") + kLibraryFile + (why ? std::string(": ") + why : std::string());
        return l;
    }
    MixerLibrary& f = l.functions;
    bool all = Take(library, "Mix_OpenAudio", f.OpenAudio, l.error);
    all = Take(library, "Mix_CloseAudio", f.CloseAudio, l.error) && all;
    all = Take(library, "Mix_AllocateChannels", f.AllocateChannels, l.error) && all;
    all = Take(library, "Mix_LoadWAV_RW", f.LoadWAV_RW, l.error) && all;
    all = Take(library, "Mix_FreeChunk", f.FreeChunk, l.error) && all;
    all = Take(library, "Mix_PlayChannelTimed", f.PlayChannelTimed, l.error) && all;
    all = Take(library, "Mix_HaltChannel", f.HaltChannel, l.error) && all;
    all = Take(library, "Mix_Volume", f.Volume, l.error) && all;
    all = Take(library, "Mix_Pause", f.Pause, l.error) && all;
    all = Take(library, "Mix_Resume", f.Resume, l.error) && all;
    all = Take(library, "Mix_Playing", f.Playing, l.error) && all;
    if (all) l.error.clear();
    return l;
}
#endif

} // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)error;
    return &kLinked;
#else
    static const Loaded loaded = Load();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
#endif
}

} // namespace tk
