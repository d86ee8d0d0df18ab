/*
 * Turns one string at a time into a tightly packed RGBA bitmap. Rasterize first goes through Open,
 * which does its work once and remembers the outcome; it then sets style and size on the one
 * shared font, renders a single line or a wrapped block, and copies the converted pixels out. Each
 * failure returns false with its reason in `error`.
 */
#include "platform/sdl/SdlTextRasterizer.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/RegularFile.h"
#include "platform/sdl/TtfLibrary.h"

namespace tk {

SdlTextRasterizer::~SdlTextRasterizer() {
    // The font has to be closed before SDL_ttf quits. A font or a start implies that m_ttf was
    // loaded, so the pointer needs no test.
    if (m_regular) m_ttf->CloseFont(m_regular);
    if (m_started) m_ttf->Quit();
}

bool SdlTextRasterizer::Open(std::string& error) {
    // Later calls repeat the first outcome, so a missing font is not searched for again with each
    // text.
    if (m_tried) {
        error = m_failure;
        return m_failure.empty();
    }
    m_tried = true;
    // Without the library there are no texts, as without the font.
    m_ttf = TtfLibrary::Get(m_failure);
    if (!m_ttf) {
        error = m_failure;
        return false;
    }
    if (m_ttf->Init() != 0) {
        m_failure = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    } else {
        m_started = true;
        std::string regular = m_directory + "/" + kRegularFont;
        std::string why;
        if (IsReadableRegularFile(regular, why)) m_regular = m_ttf->OpenFont(regular.c_str(), 24);
        // `why` holds the file check's reason; when it is empty, the failure came from SDL_ttf
        // itself.
        if (!m_regular)
            m_failure =
                "cannot open the font " + regular + ": " + (why.empty() ? std::string(TTF_GetError()) : why);
        else
            m_ttf->SetFontHinting(m_regular, TTF_HINTING_LIGHT);
    }
    error = m_failure;
    return m_failure.empty();
}

bool SdlTextRasterizer::Rasterize(std::string_view text, const TextStyle& style, TextBitmap& out,
                                  std::string& error) {
    if (!Open(error)) return false;
    if (text.empty()) {
        error = "empty text";
        return false;
    }
    TTF_Font* font = m_regular;
    int fontStyle = style.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    // Setting a style discards SDL_ttf's cached glyphs even when nothing changes, hence the
    // comparison.
    if (m_ttf->GetFontStyle(font) != fontStyle) m_ttf->SetFontStyle(font, fontStyle);
    if (m_ttf->SetFontSize(font, std::max(1, style.pixelSize)) != 0) {
        error = std::string("cannot size the font: ") + TTF_GetError();
        return false;
    }
    // A string_view need not end in a null character, which SDL_ttf requires.
    std::string s(text);
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 128. The style's alpha is not used.
    SDL_Color color{static_cast<Uint8>(std::clamp(style.color.r, 0.0f, 1.0f) * 255.0f + 0.5f),
                    static_cast<Uint8>(std::clamp(style.color.g, 0.0f, 1.0f) * 255.0f + 0.5f),
                    static_cast<Uint8>(std::clamp(style.color.b, 0.0f, 1.0f) * 255.0f + 0.5f), 255};
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;
    // One line when it fits; otherwise wrapped at the width, the lines aligned as the text is.
    if (style.wrapWidth <= 0 ||
        (m_ttf->SizeUTF8(font, s.c_str(), &width, &height) == 0 && width <= style.wrapWidth)) {
        surface = m_ttf->RenderUTF8_Blended(font, s.c_str(), color);
    } else {
        m_ttf->SetFontWrappedAlign(font, style.alignment == TextAlignment::Left ? TTF_WRAPPED_ALIGN_LEFT
                                         : style.alignment == TextAlignment::Right
                                             ? TTF_WRAPPED_ALIGN_RIGHT
                                             : TTF_WRAPPED_ALIGN_CENTER);
        surface =
            m_ttf->RenderUTF8_Blended_Wrapped(font, s.c_str(), color, static_cast<Uint32>(style.wrapWidth));
    }
    if (!surface) {
        error = std::string("cannot render the text: ") + TTF_GetError();
        return false;
    }
    // Puts the bytes in R, G, B, A order whatever the machine's byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        error = std::string("cannot convert the text's pixels: ") + SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    size_t row = static_cast<size_t>(rgba->w) * 4;
    out.rgba.resize(row * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be larger than width times 4, while the
    // bitmap has no padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * row],
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace tk
