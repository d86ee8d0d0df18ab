/*
 * Draws the two-dimensional interface over the finished frame as coloured and textured quads in
 * reference-screen units. DrawOverlay runs the layers in a fixed order, canvases, then
 * immediate-mode textures, then advertisements, so that later ones cover earlier ones. Images are
 * cut into pieces that turn together, while texts go through a rasterizer into textures. Text,
 * circle and pie textures are cached in members and belong to the painter that created them, so a
 * change of painter empties the caches. A frame counter marks when each text was last used and
 * lets stale ones be destroyed.
 */
#include "platform/render/InterfaceOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GuiPass.h"
#include "platform/render/Screen.h"
#include "platform/render/UiMaterial.h"
#include "platform/services/AdsKit.h"
#include "platform/services/VideoAdsService.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace tk {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kCircleSize = 128; // texels of the round sprite (and the rounded corners' quarters)
constexpr int kPieSize = 96;
constexpr int kPieSteps = 100; // radial fills are drawn in hundredths

uint8_t Byte(float v) {
    // Rounds to the nearest step, so 0.5 gives 128; values outside 0 to 1 are clamped first.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

float Luminance(Color c) {
    // The weights add up to 1, so white gives 1 and black 0.
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Cuts `rect` (and its texture coordinates with it) down to `clip`; false when nothing is left.
bool ClipTo(ScreenRect& rect, ScreenRect& uv, const ScreenRect& clip) {
    float x0 = std::max(rect.x, clip.x), y0 = std::max(rect.y, clip.y);
    float x1 = std::min(rect.x + rect.width, clip.x + clip.width);
    float y1 = std::min(rect.y + rect.height, clip.y + clip.height);
    if (x1 <= x0 || y1 <= y0 || rect.width <= 0 || rect.height <= 0) return false;
    // Texture units per screen unit. Cutting a 100 wide rect with uv 0 to 1 down to its right 40
    // gives uv x 0.6 and width 0.4. The size test above keeps these divisions from zero.
    float su = uv.width / rect.width, sv = uv.height / rect.height;
    // uv is computed before rect is overwritten, because it needs the old corner.
    uv = {uv.x + (x0 - rect.x) * su, uv.y + (y0 - rect.y) * sv, (x1 - x0) * su, (y1 - y0) * sv};
    rect = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

ScreenRect ToScreen(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// Where a banner of `size` sits for `position` on the reference screen.
Rect BannerRect(AdSize size, AdPosition position) {
    // A width or height that is not positive falls back to that of the standard banner, each on
    // its own.
    float w = static_cast<float>(size.width > 0 ? size.width : AdSize::Banner().width);
    float h = static_cast<float>(size.height > 0 ? size.height : AdSize::Banner().height);
    constexpr float kW = UiSystem::kReferenceWidth, kH = UiSystem::kReferenceHeight;
    float left = 0, middle = (kW - w) / 2, right = kW - w;
    float top = 0, centre = (kH - h) / 2, bottom = kH - h;
    switch (position) {
    case AdPosition::Top:
        return {middle, top, w, h};
    case AdPosition::TopLeft:
        return {left, top, w, h};
    case AdPosition::TopRight:
        return {right, top, w, h};
    case AdPosition::Center:
        return {middle, centre, w, h};
    case AdPosition::Bottom:
        return {middle, bottom, w, h};
    case AdPosition::BottomLeft:
        return {left, bottom, w, h};
    case AdPosition::BottomRight:
        return {right, bottom, w, h};
    }
    // Reached only by a value outside the listed positions; it is treated as Top.
    return {middle, top, w, h};
}

std::string Seconds(double s) {
    char buffer[32];
    // Rounds up so that a countdown reads "1 s" until the time is really over: 0.2 gives "1 s",
    // and anything negative gives "0 s".
    std::snprintf(buffer, sizeof buffer, "%d s", static_cast<int>(std::ceil(std::max(0.0, s))));
    return buffer;
}
} // namespace

// Mixes each field into the running hash, so that the same values in different fields give
// different results. A field that tells two keys apart should be added here as well as to the key.
size_t InterfaceOverlay::TextKeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    for (uint64_t v : {uint64_t(uint32_t(k.pixelSize)), uint64_t(k.rgba), uint64_t(k.bold),
                       uint64_t(uint32_t(k.wrapWidth)), uint64_t(uint32_t(k.alignment))})
        h ^= std::hash<uint64_t>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// Drops the handles without destroying the textures, since they belong to a painter that is no
// longer the one at hand. The next DrawOverlay then records its painter and the textures are made
// again on demand.
void InterfaceOverlay::ForgetTextures() {
    m_texts.clear();
    m_pies.clear();
    m_circle = 0;
    m_painter = nullptr;
}

void InterfaceOverlay::DrawOverlay(UiPainter& painter) {
    if (m_painter != &painter) {
        ForgetTextures();
        m_painter = &painter;
    }
    // Counted before drawing, so texts used now carry the current number and have age 0 when
    // EvictTexts looks at them at the end.
    ++m_frame;
    DrawCanvases(painter);
    DrawGuiPass(painter);
    DrawAds(painter);
    EvictTexts(painter);
}

void InterfaceOverlay::DrawCanvases(UiPainter& painter) {
    UiSystem* ui = m_engine.findService<UiSystem>();
    if (!ui) return;
    ui->CollectDrawList(m_items);
    for (const UiDrawItem& item : m_items) {
        const GameObject& object = *item.object;
        // A copy, because TurnWithParents moves the rect while m_items stays as collected.
        UiDrawItem turned = item;
        float rotation = TurnWithParents(*ui, object, turned.rect);
        // A button shows whether it can be pressed and whether a finger holds it down; one of a row of
        // choices shows whether it is the current one (the one that cannot be pressed).
        float lookAlpha = 1, shade = 1;
        bool disabled = false;
        for (const Selectable* s : object.GetComponents<Selectable>()) {
            if (!s->enabled()) continue;
            disabled = !s->interactable();
            // For a row of choices the meaning is reversed: the current choice cannot be pressed
            // and is drawn at full strength, while the others are dimmed. A dimmed element skips
            // the pressed look, and only the first enabled Selectable counts.
            if (s->showsChoice) disabled = !disabled;
            if (disabled)
                lookAlpha = 0.55f;
            else if (ui->isPressed(*s))
                shade = 0.7f;
            break;
        }
        if (item.image) {
            Color c = item.image->color;
            if (disabled) {
                float grey = Luminance(c);
                // Halfway to grey, then a fifth darker: pure red (1, 0, 0) has luminance 0.299 and
                // becomes about (0.52, 0.12, 0.12).
                c = {0.5f * (c.r + grey) * 0.8f, 0.5f * (c.g + grey) * 0.8f, 0.5f * (c.b + grey) * 0.8f, c.a};
            }
            c = {c.r * shade, c.g * shade, c.b * shade, c.a * item.alpha * lookAlpha};
            DrawImage(painter, turned, c, rotation);
        } else if (item.text && !item.text->text().empty()) {
            const Text& t = *item.text;
            TextStyle style;
            // Rounds up after the boost, so size 15 with boost 1.1 becomes 17. Boldness is decided
            // by the unboosted size, so the boost does not change the weight of a text.
            style.pixelSize = static_cast<int>(std::ceil(static_cast<float>(t.fontSize) * item.textBoost));
            style.color = t.color;
            style.bold = t.fontSize >= kBoldFromSize;
            style.alignment = t.alignment;
            DrawText(painter, t.text(), style, turned.rect, item.alpha * lookAlpha, turned.rect.center(),
                     rotation, item.scale);
        }
    }
}

// Moves the rect to where the turned elements above carry its centre, keeping its size, and
// returns the total turn in degrees. The caller must draw with both, since the rect itself stays
// upright.
float InterfaceOverlay::TurnWithParents(const UiSystem& ui, const GameObject& object, Rect& rect) {
    Ref<RectTransform> own = object.GetComponent<RectTransform>();
    float rotation = own ? own->rotation : 0;
    // Each turned element above carries this one's centre round its own centre (the steering
    // wheel's spoke goes round with the wheel) and adds its turn.
    Vector2 centre = rect.center();
    // Goes from the nearest parent to the root, so that an outer turn carries the result of the
    // inner ones.
    for (const GameObject* p = object.transform().parent(); p; p = p->transform().parent()) {
        Ref<RectTransform> rt = p->GetComponent<RectTransform>();
        if (!rt || rt->rotation == 0) continue;
        Vector2 pivot = ui.ScreenRect(*p).center();
        float a = rt->rotation * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
        float dx = centre.x - pivot.x, dy = centre.y - pivot.y;
        // With y pointing down this turns clockwise: centre (110, 50) round pivot (100, 50) by 90
        // degrees goes to (100, 60).
        centre = {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
        rotation += rt->rotation;
    }
    rect.x = centre.x - rect.width / 2;
    rect.y = centre.y - rect.height / 2;
    return rotation;
}

// Draws one piece of an element. Pieces given the same pivot and rotation stay fitted together
// like one rigid shape; without rotation the pivot is not used.
void InterfaceOverlay::Emit(UiPainter& painter, const Piece& piece, Color color, Vector2 pivot,
                            float rotation) {
    QuadDraw q;
    q.rect = piece.rect;
    q.uv = piece.uv;
    q.texture = piece.texture;
    q.color = color;
    if (rotation != 0) {
        // Each piece turns about its own centre, so its centre is first carried round the element's.
        float a = rotation * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
        float dx = piece.rect.x + piece.rect.width / 2 - pivot.x;
        float dy = piece.rect.y + piece.rect.height / 2 - pivot.y;
        q.rect.x = pivot.x + dx * c - dy * s - piece.rect.width / 2;
        q.rect.y = pivot.y + dx * s + dy * c - piece.rect.height / 2;
        q.rotationDegrees = rotation;
    }
    painter.DrawQuad(q);
}

// Draws an image by its sprite name and fill. A partial radial fill is one quad with a pie
// texture; everything else is built from up to seven pieces, each cut to the filled part and then
// turned.
void InterfaceOverlay::DrawImage(UiPainter& painter, const UiDrawItem& item, Color color, float rotation) {
    if (color.a <= 0) return;
    const Image& image = *item.image;
    ScreenRect r = ToScreen(item.rect);
    if (r.width <= 0 || r.height <= 0) return;
    Vector2 pivot = item.rect.center();
    bool round = image.sprite == "circle";
    bool rounded = image.sprite == "rounded";
    bool filled = image.type == ImageType::Filled;
    float amount = filled ? image.fillAmount() : 1.0f;
    if (amount <= 0) return;

    // A full radial fill falls through to the ordinary shapes below. A partial one uses a round
    // pie for both the circle and the rounded sprite.
    if (filled && image.fillMethod == FillMethod::Radial360 && amount < 1) {
        Emit(painter, {r, {0, 0, 1, 1}, PieTexture(painter, amount, round || rounded, image.fillOrigin)},
             color, pivot, rotation);
        return;
    }
    // The part the fill amount leaves, in the element's own (unturned) frame.
    ScreenRect clip = r;
    // A fill of 0.25 on a width of 200 leaves 50, at the left or, with fillOrigin 1, starting 150
    // further right.
    if (filled && image.fillMethod == FillMethod::Horizontal) {
        clip.width = r.width * amount;
        if (image.fillOrigin == 1) clip.x = r.x + r.width - clip.width;
    } else if (filled && image.fillMethod == FillMethod::Vertical) {
        clip.height = r.height * amount;
        // y grows downwards, so a fill from the bottom moves the top edge down.
        if (image.fillOrigin == 0) clip.y = r.y + r.height - clip.height; // from the bottom
    }

    Piece pieces[7];
    int count = 0;
    if (round) {
        pieces[count++] = {r, {0, 0, 1, 1}, CircleTexture(painter)};
    } else if (rounded) {
        // Four quarter circles at the corners, two strips between them and the middle band.
        float k = std::min({kCornerRadius * item.scale, r.width / 2, r.height / 2});
        TextureHandle circle = CircleTexture(painter);
        float right = r.x + r.width - k, bottom = r.y + r.height - k;
        // Each corner shows the matching quarter of the circle texture, which the uv rect selects.
        pieces[count++] = {{r.x, r.y, k, k}, {0, 0, 0.5f, 0.5f}, circle};
        pieces[count++] = {{right, r.y, k, k}, {0.5f, 0, 0.5f, 0.5f}, circle};
        pieces[count++] = {{r.x, bottom, k, k}, {0, 0.5f, 0.5f, 0.5f}, circle};
        pieces[count++] = {{right, bottom, k, k}, {0.5f, 0.5f, 0.5f, 0.5f}, circle};
        pieces[count++] = {{r.x + k, r.y, r.width - 2 * k, k}, {0, 0, 1, 1}, 0};
        pieces[count++] = {{r.x + k, bottom, r.width - 2 * k, k}, {0, 0, 1, 1}, 0};
        pieces[count++] = {{r.x, r.y + k, r.width, r.height - 2 * k}, {0, 0, 1, 1}, 0};
    } else {
        pieces[count++] = {r, {0, 0, 1, 1}, 0};
    }
    // Cutting happens before Emit turns the piece, so the edge of the fill turns with the element;
    // pieces wholly outside the filled part are skipped.
    for (int i = 0; i < count; ++i)
        if (ClipTo(pieces[i].rect, pieces[i].uv, clip)) Emit(painter, pieces[i], color, pivot, rotation);
}

// Draws a text inside rect, looking it up or rasterizing it through TextTexture. The reference
// style is in reference pixels and the local style in screen pixels; bitmap sizes are converted
// back before placing. Lines wrap to the width of the rect, and the block is centred vertically
// whatever its alignment.
void InterfaceOverlay::DrawText(UiPainter& painter, const std::string& text, const TextStyle& reference,
                                const Rect& rect, float alpha, Vector2 pivot, float rotation,
                                float tweenScale) {
    float opacity = reference.color.a * alpha;
    // The lower limit on tweenScale also keeps the wrap width's division below from zero.
    if (opacity <= 0 || tweenScale < 0.02f) return;
    // Rasterized at the screen's own pixel size, so that a bigger window keeps texts sharp, and at the
    // size the text has when its panel is fully open, so that a scaling panel reuses one texture.
    float scale = painter.pixelScale() > 0 ? painter.pixelScale() : 1.0f;
    TextStyle style = reference;
    style.pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(reference.pixelSize) * scale)));
    // Undoes the tween so that lines break as in the open panel. With pixelScale 2 and tweenScale
    // 0.5, a rect 100 wide wraps at 400 texels, and a bitmap 300 wide is drawn 75 wide.
    style.wrapWidth = std::max(1, static_cast<int>(std::lround(rect.width / tweenScale * scale)));
    // Opacity is applied by the quad's colour when drawing, so a fading text keeps using one
    // texture instead of making a new one for each alpha.
    style.color.a = 1;
    const CachedText* cached = TextTexture(painter, text, style);
    // An entry with texture 0 is a text that failed to rasterize.
    if (!cached || !cached->texture) return;
    float w = static_cast<float>(cached->width) / scale * tweenScale;
    float h = static_cast<float>(cached->height) / scale * tweenScale;
    float x = rect.x + (rect.width - w) / 2;
    if (style.alignment == TextAlignment::Left) x = rect.x;
    if (style.alignment == TextAlignment::Right) x = rect.x + rect.width - w;
    float y = rect.y + (rect.height - h) / 2;
    // Light text gets a soft dark shadow, so that it reads over the bright parts of the town too.
    if (Luminance(style.color) > 0.55f) {
        TextStyle shadowStyle = style;
        shadowStyle.color = Color::black();
        // cached is used again after this lookup, so m_texts must keep its entries in place while
        // it grows.
        const CachedText* shadow = TextTexture(painter, text, shadowStyle);
        // At least 1.5 reference pixels and at least two screen pixels: scale 1 gives 2, scale 2
        // gives 1.5 and scale 0.5 gives 4. The shadow is emitted first so that it lies under the
        // text.
        float off = std::max(1.5f, 2.0f / scale);
        if (shadow && shadow->texture)
            Emit(painter, {{x + off, y + off, w, h}, {0, 0, 1, 1}, shadow->texture},
                 {1, 1, 1, 0.5f * opacity}, pivot, rotation);
    }
    Emit(painter, {{x, y, w, h}, {0, 0, 1, 1}, cached->texture}, {1, 1, 1, opacity}, pivot, rotation);
}

void InterfaceOverlay::DrawGuiPass(UiPainter& painter) {
    GuiPass* gui = &m_engine.service<GuiPass>();
    // Does nothing if the pass already ran in this frame; otherwise the requests read below would
    // be those of an earlier frame.
    gui->Run();
    const Screen& screen = m_engine.service<Screen>();
    // The pass works in screen pixels; the painter in reference pixels.
    float sx = screen.width > 0 ? UiSystem::kReferenceWidth / static_cast<float>(screen.width) : 1.0f;
    // Each axis has its own factor; a screen dimension that is not yet known leaves the
    // coordinates unscaled.
    float sy = screen.height > 0 ? UiSystem::kReferenceHeight / static_cast<float>(screen.height) : 1.0f;
    for (const GuiDrawTexture& d : gui->lastDraws()) {
        const RenderTexture* target = d.texture.get();
        if (!target) continue;
        TextureHandle texture = painter.TextureOf(*target);
        if (!texture) continue; // no camera drew into it this frame
        QuadDraw q;
        q.rect = {d.rect.x * sx, d.rect.y * sy, d.rect.width * sx, d.rect.height * sy};
        q.texture = texture;
        // The material is optional: without one the quad keeps its default colour and mask.
        if (const UiMaterial* m = d.material.get()) {
            q.color = m->tint;
            q.mask = m->mask == UiMask::Circle ? QuadMask::Circle : QuadMask::None;
        }
        painter.DrawQuad(q);
    }
}

void InterfaceOverlay::FillRect(UiPainter& painter, const Rect& rect, Color color) {
    QuadDraw q;
    q.rect = ToScreen(rect);
    q.color = color;
    painter.DrawQuad(q);
}

// Goes through DrawText, so labels share the text cache and light ones get the shadow.
void InterfaceOverlay::DrawLabel(UiPainter& painter, const std::string& text, int size, Color color,
                                 const Rect& rect, bool bold) {
    TextStyle style;
    style.pixelSize = size;
    style.color = color;
    style.bold = bold;
    DrawText(painter, text, style, rect, 1, rect.center(), 0);
}

void InterfaceOverlay::DrawButton(UiPainter& painter, const Rect& rect, Color fill, const std::string& label,
                                  int size) {
    TextureHandle circle = CircleTexture(painter);
    // The ends are half the height wide, or half the width on a button taller than it is wide,
    // where the band between them shrinks to nothing.
    float k = std::min(rect.height / 2, rect.width / 2);
    // A pill: two half circles and the band between them.
    Emit(painter, {{rect.x, rect.y, k, rect.height}, {0, 0, 0.5f, 1}, circle}, fill, {}, 0);
    Emit(painter, {{rect.x + rect.width - k, rect.y, k, rect.height}, {0.5f, 0, 0.5f, 1}, circle}, fill, {},
         0);
    FillRect(painter, {rect.x + k, rect.y, rect.width - 2 * k, rect.height}, fill);
    DrawLabel(painter, label, size, Color::white(), rect, true);
}

// Draws banners first, then the full-screen ad of the ads kit, then a playing video ad, so the
// video covers the rest. A service that does not exist is skipped.
void InterfaceOverlay::DrawAds(UiPainter& painter) {
    constexpr Rect kScreen{0, 0, UiSystem::kReferenceWidth, UiSystem::kReferenceHeight};
    if (const AdsKit* kit = m_engine.findService<AdsKit>()) {
        // Banners are labelled placeholders of the requested size where the network would put them.
        struct Slot {
            const BannerSlot& slot;
            const char* name;
        };
        for (const Slot& s :
             {Slot{kit->banner(), "Banner ad"}, Slot{kit->largeBanner(), "Large banner ad"}}) {
            if (!s.slot.shown) continue;
            Rect r = BannerRect(s.slot.size, s.slot.position);
            // The darker rect shows as a border two units wide round the lighter one drawn on top.
            FillRect(painter, r, {0.35f, 0.35f, 0.38f, 0.95f});
            FillRect(painter, {r.x + 2, r.y + 2, r.width - 4, r.height - 4}, {0.88f, 0.88f, 0.9f, 0.95f});
            // About a third of the height within 12 to 20: a banner 60 high gets 19, one 100 high
            // gets 20 and one 30 high gets 12.
            int size = std::clamp(static_cast<int>(r.height * 0.32f), 12, 20);
            char label[64];
            std::snprintf(label, sizeof label, "%s %d x %d", s.name, static_cast<int>(r.width),
                          static_cast<int>(r.height));
            DrawLabel(painter, label, size, {0.15f, 0.15f, 0.18f, 1}, {r.x + 8, r.y, r.width - 16, r.height});
        }
        if (kit->overlay() != AdOverlay::None) {
            FillRect(painter, kScreen, {0.04f, 0.05f, 0.08f, 0.97f});
            const char* title = kit->overlay() == AdOverlay::Interstitial ? "Interstitial ad"
                                : kit->overlay() == AdOverlay::Rewarded   ? "Rewarded ad"
                                                                          : "App-open ad";
            DrawLabel(painter, title, 48, Color::white(), {112, 170, 800, 80}, true);
            DrawLabel(painter, "Test advertisement", 24, {0.7f, 0.75f, 0.85f, 1}, {112, 250, 800, 40});
            if (kit->overlay() == AdOverlay::Rewarded) {
                // With 5 seconds required and 1.4 shown, 3.6 are left and the label reads "Reward
                // in 4 s". At zero or below it changes to the earned message.
                double left = kit->rewardedSeconds - kit->overlaySeconds();
                DrawLabel(painter,
                          left > 0 ? "Reward in " + Seconds(left) : "Reward earned: close to collect", 28,
                          {1, 0.8f, 0.2f, 1}, {112, 320, 800, 48});
            }
            Rect close = AdsKit::kCloseButton;
            // Drawn 20 units inside kCloseButton on every side, so the visible button is smaller
            // than that rect.
            DrawButton(painter, {close.x + 20, close.y + 20, close.width - 40, close.height - 40},
                       {0.85f, 0.2f, 0.2f, 1}, "X", 28);
        }
    }
    if (const VideoAdsService* video = m_engine.findService<VideoAdsService>(); video && video->isPlaying()) {
        FillRect(painter, kScreen, {0, 0, 0, 1});
        // What a player sees of a video ad: that it is one and how long it lasts, never its placement id.
        DrawLabel(painter, "Advertisement", 48, Color::white(), {112, 170, 800, 80}, true);
        DrawLabel(painter, "Ends in " + Seconds(video->remainingSeconds()), 28, {0.7f, 0.75f, 0.85f, 1},
                  {112, 260, 800, 44});
        Rect bar{40, UiSystem::kReferenceHeight - 20, UiSystem::kReferenceWidth - 80, 6};
        FillRect(painter, bar, {0.3f, 0.3f, 0.3f, 1});
        // The bar grows from the left: progress 0.25 fills a quarter of it.
        FillRect(painter, {bar.x, bar.y, bar.width * video->progress(), bar.height}, {1, 0.8f, 0.2f, 1});
        DrawButton(painter, VideoAdsService::kSkipButton, {0.25f, 0.25f, 0.3f, 0.95f}, "Skip", 26);
    }
}

// Returns the cached texture for a text and style, making it on first use. The result is null only
// without a rasterizer; a text that cannot be rasterized gives an entry with texture 0.
const InterfaceOverlay::CachedText* InterfaceOverlay::TextTexture(UiPainter& painter, const std::string& text,
                                                                  const TextStyle& style) {
    // Holds what the bitmap depends on. Colour is part of it because the rasterizer gets it with
    // the style; orange (1, 0.5, 0, 1) packs to 0xFF8000FF.
    TextKey key{text,
                style.pixelSize,
                uint32_t(Byte(style.color.r)) << 24 | uint32_t(Byte(style.color.g)) << 16 |
                    uint32_t(Byte(style.color.b)) << 8 | Byte(style.color.a),
                style.bold,
                style.wrapWidth,
                static_cast<int>(style.alignment)};
    if (auto it = m_texts.find(key); it != m_texts.end()) {
        it->second.lastUsed = m_frame;
        return &it->second;
    }
    if (!m_rasterizer) {
        // Nothing is cached here, so texts appear as soon as a rasterizer is set. The flag is
        // shared with the failure below, so at most one of the two warnings is logged, and only
        // once.
        if (!m_warnedNoText) m_engine.log().Warning("interface: no text renderer, so texts are not drawn");
        m_warnedNoText = true;
        return nullptr;
    }
    CachedText entry;
    entry.lastUsed = m_frame;
    std::string error;
    if (m_rasterizer->Rasterize(text, style, m_bitmap, error) && m_bitmap.width > 0 && m_bitmap.height > 0) {
        entry.texture = painter.CreateTexture(m_bitmap.width, m_bitmap.height, m_bitmap.rgba.data());
        entry.width = m_bitmap.width;
        entry.height = m_bitmap.height;
    } else if (!m_warnedNoText) {
        m_warnedNoText = true;
        m_engine.log().Warning("interface: cannot draw the text \"" + text + "\": " + error);
    }
    // Failures are stored as well, so that a bad text is not rasterized again every frame while it
    // stays in use.
    return &m_texts.emplace(std::move(key), entry).first->second;
}

void InterfaceOverlay::EvictTexts(UiPainter& painter) {
    // Sweeps every 60th frame only, so an unused text can outlive kTextKeepFrames by up to a
    // sweep. It must run after drawing, when the texts on screen have been marked as used.
    if (m_frame % 60 != 0) return;
    std::erase_if(m_texts, [&](const auto& entry) {
        if (m_frame - entry.second.lastUsed <= kTextKeepFrames) return false;
        if (entry.second.texture) painter.DestroyTexture(entry.second.texture);
        return true;
    });
}

TextureHandle InterfaceOverlay::CircleTexture(UiPainter& painter) {
    if (m_circle) return m_circle;
    // White throughout with the shape in the alpha channel, so that the quad's colour tints it.
    std::vector<uint8_t> px(static_cast<size_t>(kCircleSize) * kCircleSize * 4, 255);
    const float radius = kCircleSize / 2.0f;
    for (int y = 0; y < kCircleSize; ++y)
        for (int x = 0; x < kCircleSize; ++x) {
            float d =
                std::hypot(static_cast<float>(x) + 0.5f - radius, static_cast<float>(y) + 0.5f - radius);
            // Coverage falls from 1 to 0 over one texel at the rim: distance 63.5 gives 255, 64
            // gives 128 and 64.5 gives 0.
            px[(static_cast<size_t>(y) * kCircleSize + static_cast<size_t>(x)) * 4 + 3] =
                Byte(radius - d + 0.5f);
        }
    m_circle = painter.CreateTexture(kCircleSize, kCircleSize, px.data());
    return m_circle;
}

TextureHandle InterfaceOverlay::PieTexture(UiPainter& painter, float amount, bool round, int origin) {
    // Rounding to hundredths lets a moving fill reuse textures: 0.333 becomes step 33. With two
    // shapes and two origins there are at most 404 pies, which is why they are never evicted.
    int step = std::clamp(static_cast<int>(std::lround(amount * kPieSteps)), 0, kPieSteps);
    // Packs step, shape and origin into one number: step 33, round, from the top is (33 * 2 + 1) *
    // 2 + 0 = 134.
    int key = (step * 2 + (round ? 1 : 0)) * 2 + (origin == 0 ? 0 : 1);
    if (auto it = m_pies.find(key); it != m_pies.end()) return it->second;
    // Clockwise from twelve o'clock (origin 0) or from six o'clock (any other origin), 2 x 2 samples a
    // texel for smooth edges.
    const float filled = static_cast<float>(step) / kPieSteps * 2 * kPi;
    const float start = origin == 0 ? 0.0f : kPi;
    const float half = kPieSize / 2.0f;
    std::vector<uint8_t> px(static_cast<size_t>(kPieSize) * kPieSize * 4, 255);
    for (int y = 0; y < kPieSize; ++y)
        for (int x = 0; x < kPieSize; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx) {
                    float dx = static_cast<float>(x) + 0.25f + 0.5f * sx - half;
                    float dy = static_cast<float>(y) + 0.25f + 0.5f * sy - half;
                    // Without this test the pie fills the square up to its corners, as a plain
                    // sprite needs.
                    if (round && dx * dx + dy * dy > half * half) continue;
                    // Swapping the arguments and negating dy makes up 0 and right a quarter turn.
                    // From six o'clock, a sample to the left has -90 - 180 = -270 degrees, which
                    // the loop wraps to 90, a quarter turn clockwise from the bottom.
                    float angle = std::atan2(dx, -dy) - start; // clockwise on screen from the start
                    while (angle < 0)
                        angle += 2 * kPi;
                    inside += angle <= filled ? 1 : 0;
                }
            // Alpha is the share of the four samples inside, so one of them gives 64.
            px[(static_cast<size_t>(y) * kPieSize + static_cast<size_t>(x)) * 4 + 3] = Byte(inside / 4.0f);
        }
    TextureHandle t = painter.CreateTexture(kPieSize, kPieSize, px.data());
    m_pies[key] = t;
    return t;
}

} // namespace tk
