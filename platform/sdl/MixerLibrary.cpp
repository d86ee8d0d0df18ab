/*
 * Fills a table of SDL_mixer functions from the shared library opened at run time, one slot for
 * each name in the TK_MIXER_FUNCTIONS list.
 */
#include "platform/sdl/MixerLibrary.h"

#include "platform/sdl/SharedLibrary.h"

namespace tk {

const MixerLibrary* MixerLibrary::Get(std::string& error) {
    return OpenFunctionTable<MixerLibrary>(
        "libSDL2_mixer-2.0.so.0",
        [](MixerLibrary& functions, [[maybe_unused]] SharedLibrary& library) {
#define TK_MIXER_TAKE(name) TK_TAKE_ONE(Mix_, functions, library, name)
            TK_MIXER_FUNCTIONS(TK_MIXER_TAKE)
#undef TK_MIXER_TAKE
        },
        error);
}

} // namespace tk
