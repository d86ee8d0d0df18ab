#pragma once
// The game's window, or an offscreen surface when there is no display, with its OpenGL ES 3.0
// context and the GL renderer: the render backend of the engine. The same code draws both; only the
// video driver differs (SDL's offscreen driver over EGL and Mesa's software GL for the latter).

#include <memory>
#include <string>
#include <vector>

#include "platform/gl/GlRenderer.h"
#include "platform/render/Letterbox.h"
#include "platform/render/RenderBackend.h"

struct SDL_Window;

namespace tk {

class SdlTextRasterizer;

struct DisplayDef {
    bool offscreen = false; ///< SDL's offscreen driver: no window, same drawing
    int width = 1024;       ///< logical size of the window (or the offscreen surface)
    int height = 576;
    std::string title = "Tanker Run";
    bool vsync = true;
    bool fullScreen = false;
};

class SdlDisplay : public RenderBackend {
public:
    /// Opens the window (or offscreen surface) and its GL context; null with a reason on failure.
    static std::unique_ptr<SdlDisplay> Create(const DisplayDef& def, std::string& error);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    void DrawFrame(const DrawList& list, const std::vector<OverlayPass*>& overlays) override;
    [[nodiscard]] int screenWidth() const override { return m_geometry.area.width; }
    [[nodiscard]] int screenHeight() const override { return m_geometry.area.height; }
    bool SaveScreenshot(const std::string& path, std::string& error) override;
    /// SDL_ttf with the game's fonts (assets/fonts), opened at the first text.
    [[nodiscard]] TextRasterizer* textRasterizer() override;

    /// Shows the drawn frame (waits for the display's refresh when vsync is on).
    void Present();
    /// Switches between a window and full screen: a borderless window covering the display the
    /// window is on (the picture letterboxed in it), and back to the window's place and size before.
    /// Done by moving and sizing the window itself, which every X server honours, also one without a
    /// window manager (where asking for full screen changes SDL's idea of the size but not the
    /// window). The sizes are read back every frame (RefreshGeometry), never assumed.
    void SetFullScreen(bool full);
    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }
    /// Reads the window's current sizes (after a resize) and recomputes the letterbox.
    void RefreshGeometry();
    [[nodiscard]] const WindowGeometry& geometry() const { return m_geometry; }
    /// True when presenting waits for the display (vsync took effect).
    [[nodiscard]] bool vsync() const { return m_vsync; }
    /// The display's refresh rate in Hz (60 when unknown).
    [[nodiscard]] int refreshRate() const;
    [[nodiscard]] SDL_Window* window() const { return m_window; }
    [[nodiscard]] GlRenderer& renderer() { return m_renderer; }

private:
    SdlDisplay() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_videoStarted = false;
    bool m_fullScreen = false;
    int m_windowedX = 0, m_windowedY = 0, m_windowedWidth = 0, m_windowedHeight = 0; ///< before full screen
    bool m_vsync = false;
    WindowGeometry m_geometry;
    GlRenderer m_renderer;
    std::unique_ptr<SdlTextRasterizer> m_text;
    std::vector<uint8_t> m_pixels;
};

/// An offscreen display for headless screenshots, as the headless runner's factory wants it.
std::unique_ptr<RenderBackend> CreateOffscreenBackend(std::string& error);

} // namespace tk
