#pragma once
// Draws the interface over the 3D view, in reference pixels (1024 x 576): every active canvas in
// sorting order with its images (colours, fill amounts as filling bars, rounded and round sprites,
// rotation) and texts, buttons with pressed and disabled looks, panel tweens as they animate; then the
// immediate-mode pass (the mini-map); then the ads kit's banner placeholders, its full-screen ad and
// the video ad, each with the control that closes or skips it. Text textures are cached by string,
// size and colour, and let go once unused for a while.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderBackend.h"
#include "platform/render/TextRasterizer.h"
#include "platform/ui/UiSystem.h"
#include "platform/values/Vector3.h"

namespace tk {

class Engine;

class InterfaceOverlay : public OverlayPass {
public:
    /// Texts bold from this size on (reference pixels): titles.
    static constexpr int kBoldFromSize = 32;
    /// Drawn frames a cached text may go unused before its texture is freed.
    static constexpr uint64_t kTextKeepFrames = 300;
    /// Corner radius of the "rounded" sprite, reference pixels.
    static constexpr float kCornerRadius = 14;

    explicit InterfaceOverlay(Engine& engine) : m_engine(engine) {}

    void DrawOverlay(UiPainter& painter) override;

    /// Where texts are rasterized from now on; null draws no text (one warning when one is wanted).
    void SetTextRasterizer(TextRasterizer* rasterizer) { m_rasterizer = rasterizer; }
    /// Drops every texture handle made through the last painter, without freeing them (its backend was
    /// replaced and took them along).
    void ForgetTextures();
    /// Texts with a texture now (for tests of the cache).
    [[nodiscard]] size_t cachedTextCount() const { return m_texts.size(); }

private:
    struct Piece {
        ScreenRect rect;
        ScreenRect uv{0, 0, 1, 1};
        TextureHandle texture = 0;
    };
    struct TextKey {
        std::string text;
        int pixelSize = 0;
        uint32_t rgba = 0;
        bool bold = false;
        int wrapWidth = 0;
        int alignment = 0;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        size_t operator()(const TextKey& k) const;
    };
    struct CachedText {
        TextureHandle texture = 0; ///< 0: the rasterizer failed; not asked again while cached
        int width = 0, height = 0; ///< screen pixels
        uint64_t lastUsed = 0;
    };

    void DrawCanvases(UiPainter& painter);
    void DrawImage(UiPainter& painter, const UiDrawItem& item, Color color, float rotation);
    /// The element's turn on screen, its own and its parents'; moves `rect` where the parents'
    /// turns carry it.
    static float TurnWithParents(const UiSystem& ui, const GameObject& object, Rect& rect);
    void DrawText(UiPainter& painter, const std::string& text, const TextStyle& style, const Rect& rect,
                  float alpha, Vector2 pivot, float rotation, float tweenScale = 1);
    void DrawGuiPass(UiPainter& painter);
    void DrawAds(UiPainter& painter);
    void DrawLabel(UiPainter& painter, const std::string& text, int size, Color color, const Rect& rect,
                   bool bold = false);
    void DrawButton(UiPainter& painter, const Rect& rect, Color fill, const std::string& label, int size);
    void FillRect(UiPainter& painter, const Rect& rect, Color color);
    void Emit(UiPainter& painter, const Piece& piece, Color color, Vector2 pivot, float rotation);
    const CachedText* TextTexture(UiPainter& painter, const std::string& text, const TextStyle& style);
    TextureHandle CircleTexture(UiPainter& painter);
    TextureHandle PieTexture(UiPainter& painter, float amount, bool round, int origin);
    void EvictTexts(UiPainter& painter);

    Engine& m_engine;
    TextRasterizer* m_rasterizer = nullptr;
    UiPainter* m_painter = nullptr; ///< the painter the cached textures belong to
    uint64_t m_frame = 0;
    std::unordered_map<TextKey, CachedText, TextKeyHash> m_texts;
    TextureHandle m_circle = 0;
    std::map<int, TextureHandle> m_pies; ///< by fill step, shape and origin
    std::vector<UiDrawItem> m_items;
    TextBitmap m_bitmap;
    bool m_warnedNoText = false;
};

} // namespace tk
