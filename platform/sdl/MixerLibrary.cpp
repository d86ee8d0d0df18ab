#include "platform/sdl/MixerLibrary.h"

#include "platform/sdl/SharedLibrary.h"

namespace tk {

const MixerLibrary* MixerLibrary::Get(std::string& error) {
    struct Loaded {
        MixerLibrary functions;
        std::string error;
    };
    static const Loaded loaded = [] {
        static SharedLibrary library("libSDL2_mixer-2.0.so.0");
        Loaded l;
#define TK_MIXER_TAKE(name) TK_TAKE_ONE(Mix_, l.functions, library, name)
        TK_MIXER_FUNCTIONS(TK_MIXER_TAKE)
#undef TK_MIXER_TAKE
        l.error = library.error();
        return l;
    }();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

} // namespace tk
