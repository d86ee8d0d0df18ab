#pragma once
// The interface's texts through SDL_ttf, with the one font the game ships (assets/fonts/DejaVuSans.ttf,
// cut to the characters the game shows); bold texts embolden it. One font object, resized for each
// string: strings are rasterized only when the interface's cache misses, so resizing costs little.

#include <string>

#include "platform/render/TextRasterizer.h"

struct _TTF_Font;

namespace tk {

struct TtfLibrary;

class SdlTextRasterizer : public TextRasterizer {
public:
    static constexpr const char* kRegularFont = "DejaVuSans.ttf";

    /// Fonts are opened from `fontsDirectory` at the first text; nothing happens before.
    explicit SdlTextRasterizer(std::string fontsDirectory) : m_directory(std::move(fontsDirectory)) {}
    ~SdlTextRasterizer() override;
    SdlTextRasterizer(const SdlTextRasterizer&) = delete;
    SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

    bool Rasterize(std::string_view text, const TextStyle& style, TextBitmap& out,
                   std::string& error) override;

private:
    bool Open(std::string& error);

    std::string m_directory;
    bool m_tried = false;
    bool m_started = false; ///< this object started SDL_ttf
    std::string m_failure;  ///< why the fonts could not be opened
    _TTF_Font* m_regular = nullptr;
    const TtfLibrary* m_ttf = nullptr; ///< SDL_ttf's functions, once opened
};

} // namespace tk
