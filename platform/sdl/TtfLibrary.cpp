#include "platform/sdl/TtfLibrary.h"

#include "platform/sdl/SharedLibrary.h"

namespace tk {

const TtfLibrary* TtfLibrary::Get(std::string& error) {
    struct Loaded {
        TtfLibrary functions;
        std::string error;
    };
    static const Loaded loaded = [] {
        static SharedLibrary library("libSDL2_ttf-2.0.so.0");
        Loaded l;
#define TK_TTF_TAKE(name) TK_TAKE_ONE(TTF_, l.functions, library, name)
        TK_TTF_FUNCTIONS(TK_TTF_TAKE)
#undef TK_TTF_TAKE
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
