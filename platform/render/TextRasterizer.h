#pragma once
// Turns a string into pixels for the interface: the font side of text drawing (SDL_ttf in the front
// end). The interface caches what it gets, so a rasterizer is asked once per string, size and colour.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Text.h"
#include "platform/values/Color.h"

namespace tk {

struct TextStyle {
    int pixelSize = 24; ///< font size in screen pixels
    Color color = Color::black();
    bool bold = false;
    int wrapWidth = 0; ///< screen pixels a line may take before it wraps; 0: one line
    TextAlignment alignment = TextAlignment::Center; ///< of the lines of wrapped text
};

/// RGBA8 pixels, rows top to bottom, straight alpha.
struct TextBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    /// Draws `text` (UTF-8) into `out`; false with a reason in `error` (no font, empty text).
    virtual bool Rasterize(std::string_view text, const TextStyle& style, TextBitmap& out,
                           std::string& error) = 0;
};

} // namespace tk
