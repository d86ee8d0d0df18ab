#pragma once
// The functions of SDL_ttf the text rasterizer uses, from the library opened when the first text is
// drawn (platform/sdl/SharedLibrary.h says why).

#include <string>

#include <SDL_ttf.h>

namespace tk {

// clang-format off
#define TK_TTF_FUNCTIONS(X) \
    X(Init) \
    X(Quit) \
    X(OpenFont) \
    X(CloseFont) \
    X(SetFontHinting) \
    X(GetFontStyle) \
    X(SetFontStyle) \
    X(SetFontSize) \
    X(SizeUTF8) \
    X(RenderUTF8_Blended) \
    X(RenderUTF8_Blended_Wrapped) \
    X(SetFontWrappedAlign)
// clang-format on

struct TtfLibrary {
#define TK_TTF_SLOT(name) decltype(&TTF_##name) name = nullptr;
    TK_TTF_FUNCTIONS(TK_TTF_SLOT)
#undef TK_TTF_SLOT

    /// The functions, loaded at the first call; null with the reason in `error` when the library or
    /// one of them is missing (texts are then not drawn, as when the font is missing).
    static const TtfLibrary* Get(std::string& error);
};

} // namespace tk
