/*
 * Runs the window and its OpenGL ES 3.0 context, and passes draw lists to the renderer. Create
 * builds up in a fixed order: video subsystem, window, context, renderer; the destructor takes
 * them down in reverse. Drawing and screenshots both place the picture by m_geometry, which
 * RefreshGeometry has to renew whenever the window's size changes. Offscreen use follows the same
 * path with another video driver and no vsync.
 */
#include "platform/sdl/SdlDisplay.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/headless/HeadlessRunner.h"
#include "platform/sdl/SdlTextRasterizer.h"
#include "platform/sdl/SharedLibrary.h"

namespace tk {

namespace {

// Saves a picture as PNG through SDL_image, opened at the first screenshot (SharedLibrary.h says
// why); 0 when written, else SDL_image's code with `error` set when the library is not there.
int SavePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    struct ImageLibrary {
        decltype(&IMG_SavePNG) SavePNG = nullptr;
    };
    std::string why;
    const ImageLibrary* image = OpenFunctionTable<ImageLibrary>(
        "libSDL2_image-2.0.so.0",
        [](ImageLibrary& functions, [[maybe_unused]] SharedLibrary& library) {
            TK_TAKE_ONE(IMG_, functions, library, SavePNG)
        },
        why);
    // The library's absence is told apart from a failed write by the text in error; SDL_image's
    // own failures leave error alone and keep their reason for IMG_GetError.
    if (!image) {
        error = "cannot write " + path + ": " + why;
        return -1;
    }
    return image->SavePNG(surface, path.c_str());
}

} // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::Create(const DisplayDef& def, std::string& error) {
    // Each failure below returns null and destroys this object, so the destructor has to cope with
    // every stage of a partial setup.
    std::unique_ptr<SdlDisplay> d(new SdlDisplay());
    if (def.offscreen) {
        // Chosen before the video subsystem starts; overrides SDL_VIDEODRIVER from the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    d->m_videoStarted = true;
    // The attributes have to be set before the window and context are made, because SDL reads them
    // at those two calls; later changes would not affect either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // With high DPI allowed, the drawable can have more pixels than the window has units, which is
    // why RefreshGeometry asks for both sizes.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!def.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    d->m_window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   def.width, def.height, flags);
    if (!d->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(d->m_window, 320, 180);
    // The new context is also made current on this thread, which the swap interval and the
    // renderer's setup below depend on.
    d->m_context = SDL_GL_CreateContext(d->m_window);
    if (!d->m_context) {
        error = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    if (def.vsync && !def.offscreen) {
        // Adaptive vsync where the driver has it, else plain.
        d->m_vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    if (!d->m_renderer.Init(error)) {
        error = "cannot set up the renderer: " + error;
        return nullptr;
    }
    if (def.fullScreen) d->SetFullScreen(true);
    // Needed even after SetFullScreen, which returns without refreshing when the display's bounds
    // cannot be read.
    d->RefreshGeometry();
    return d;
}

SdlDisplay::~SdlDisplay() {
    m_text.reset();
    if (m_context) {
        // GL objects can be deleted only while their context is current, so the renderer shuts
        // down before the context goes. This also runs after a failed Init, so Shutdown must
        // accept a renderer that is partly set up.
        SDL_GL_MakeCurrent(m_window, m_context);
        m_renderer.Shutdown();
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlDisplay::RefreshGeometry() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GL_GetDrawableSize(m_window, &dw, &dh);
    m_geometry = WindowGeometry::Of(ww, wh, dw, dh);
}

void SdlDisplay::DrawFrame(const DrawList& list, const std::vector<OverlayPass*>& overlays) {
    // The game area counts y from the top. In a drawable 1000 pixels high, an area at y 100 with
    // height 600 starts at row 1000 - 100 - 600 = 300 from the bottom.
    const GameArea& a = m_geometry.area;
    // GL counts rows from the bottom.
    PixelRect area{a.x, m_geometry.drawableHeight - a.y - a.height, a.width, a.height};
    m_renderer.DrawFrame(list, area, m_geometry.drawableWidth, m_geometry.drawableHeight, overlays);
}

bool SdlDisplay::SaveScreenshot(const std::string& path, std::string& error) {
    const GameArea& a = m_geometry.area;
    // A window without a visible area would give an empty rectangle to read and a surface without
    // pixels.
    if (a.width <= 0 || a.height <= 0) {
        error = "the window has no area to capture";
        return false;
    }
    PixelRect area{a.x, m_geometry.drawableHeight - a.y - a.height, a.width, a.height};
    m_renderer.ReadPixels(area, m_pixels);
    for (size_t i = 3; i < m_pixels.size(); i += 4)
        m_pixels[i] = 255; // the picture is opaque whatever blending left in the alpha channel
    // The surface borrows m_pixels instead of copying it, so the vector must not be resized before
    // SDL_FreeSurface, which leaves the pixels themselves alone. The pitch is four bytes per pixel
    // with no padding between rows.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(m_pixels.data(), a.width, a.height, 32, a.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("cannot wrap the pixels: ") + SDL_GetError();
        return false;
    }
    int rc = SavePng(s, path, error);
    SDL_FreeSurface(s);
    if (rc != 0) {
        if (!error.empty()) return false;
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

TextRasterizer* SdlDisplay::textRasterizer() {
    // Made at the first request and kept until the display is destroyed; the caller gets a pointer
    // it does not own.
    if (!m_text) m_text = std::make_unique<SdlTextRasterizer>(DefaultAssetsDirectory() + "/fonts");
    return m_text.get();
}

void SdlDisplay::Present() {
    SDL_GL_SwapWindow(m_window);
}

// Full screen here is a borderless window laid over the display's bounds, so the display keeps its
// own mode. Asking for the current state changes nothing, which also protects the saved window
// placement from being overwritten with the full-screen one.
void SdlDisplay::SetFullScreen(bool full) {
    if (full == m_fullScreen) return;
    if (full) {
        SDL_Rect bounds;
        int display = std::max(SDL_GetWindowDisplayIndex(m_window), 0);
        if (SDL_GetDisplayBounds(display, &bounds) != 0) return; // no display to cover: stays a window
        // Position and size are saved before the first change to the window; the other branch
        // restores them.
        SDL_GetWindowPosition(m_window, &m_windowedX, &m_windowedY);
        SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
        SDL_SetWindowResizable(m_window, SDL_FALSE);
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
        SDL_SetWindowSize(m_window, bounds.w, bounds.h);
        SDL_RaiseWindow(m_window);
    } else {
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        SDL_SetWindowResizable(m_window, SDL_TRUE);
        SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
        SDL_SetWindowPosition(m_window, m_windowedX, m_windowedY);
    }
    m_fullScreen = full;
    // The resize changes the drawable as well, and the next frame would otherwise be placed by the
    // old sizes.
    RefreshGeometry();
}

int SdlDisplay::refreshRate() const {
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(m_window);
    // SDL gives a rate of 0 when it does not know it, so that case falls through to 60 just like a
    // failed query.
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

// Title and size keep DisplayDef's defaults; the caller owns the backend, or gets null with the
// reason in error.
std::unique_ptr<RenderBackend> CreateOffscreenBackend(std::string& error) {
    DisplayDef def;
    def.offscreen = true;
    def.vsync = false;
    return SdlDisplay::Create(def, error);
}

} // namespace tk
