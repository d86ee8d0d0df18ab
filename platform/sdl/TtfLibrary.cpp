/*
 * Fills the table of SDL_ttf functions by expanding TK_TTF_FUNCTIONS into one TK_TAKE_ONE per
 * name, so that list alone decides what is loaded.
 */
#include "platform/sdl/TtfLibrary.h"

#include "platform/sdl/SharedLibrary.h"

namespace tk {

const TtfLibrary* TtfLibrary::Get(std::string& error) {
    return OpenFunctionTable<TtfLibrary>(
        "libSDL2_ttf-2.0.so.0",
        [](TtfLibrary& functions, [[maybe_unused]] SharedLibrary& library) {
#define TK_TTF_TAKE(name) TK_TAKE_ONE(TTF_, functions, library, name)
            TK_TTF_FUNCTIONS(TK_TTF_TAKE)
#undef TK_TTF_TAKE
        },
        error);
}

} // namespace tk
