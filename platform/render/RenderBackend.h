#pragma once
// What the engine's render pass draws through: the GL renderer in a window or offscreen. The 3D
// draw list goes first, then every overlay pass (the interface) in the same context, painting
// textured quads in reference pixels (1024 x 576, top-left origin) mapped into the letterboxed area.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/values/Color.h"

namespace tk {

struct DrawList;
class RenderTexture;
class TextRasterizer;

/// A rectangle in reference pixels, top-left origin, y down.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// A texture of the backend; 0 is none (plain colour).
using TextureHandle = uint32_t;

enum class QuadMask { None, Circle };

/// One quad of the interface.
struct QuadDraw {
    ScreenRect rect;
    Color color = Color::white();   ///< multiplies the texture (straight alpha)
    TextureHandle texture = 0;      ///< 0: plain colour
    ScreenRect uv{0, 0, 1, 1};      ///< part of the texture, 0..1, top-left origin
    float rotationDegrees = 0;      ///< clockwise on screen, about the rect's centre
    QuadMask mask = QuadMask::None; ///< Circle: only the ellipse inside the rect is drawn
};

/// Paints the interface. Valid only inside OverlayPass::DrawOverlay.
class UiPainter {
public:
    virtual ~UiPainter() = default;
    /// A texture from `width` x `height` RGBA8 pixels (rows top to bottom, straight alpha).
    virtual TextureHandle CreateTexture(int width, int height, const uint8_t* rgba) = 0;
    /// Replaces a texture's pixels (any size).
    virtual void UpdateTexture(TextureHandle texture, int width, int height, const uint8_t* rgba) = 0;
    virtual void DestroyTexture(TextureHandle texture) = 0;
    /// The image a camera drew into `target` this frame (the mini-map), or 0 if none was drawn.
    [[nodiscard]] virtual TextureHandle TextureOf(const RenderTexture& target) = 0;
    /// Draws one quad over everything drawn so far.
    virtual void DrawQuad(const QuadDraw& quad) = 0;
    /// Screen pixels per reference pixel (1 in a 1024 x 576 window).
    [[nodiscard]] virtual float pixelScale() const = 0;
};

/// Something that draws over the 3D view each drawn frame (the interface layer).
class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    virtual void DrawOverlay(UiPainter& painter) = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Draws the frame: every pass of `list`, then each overlay in order. Main thread only.
    virtual void DrawFrame(const DrawList& list, const std::vector<OverlayPass*>& overlays) = 0;
    /// Pixel size of the screen's game area (the letterboxed 16:9 part of the window).
    [[nodiscard]] virtual int screenWidth() const = 0;
    [[nodiscard]] virtual int screenHeight() const = 0;
    /// Writes the last drawn frame's game area to a PNG file; false with a reason.
    virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
    /// What the interface rasterizes its texts with; null: texts are not drawn.
    [[nodiscard]] virtual TextRasterizer* textRasterizer() { return nullptr; }
};

} // namespace tk
