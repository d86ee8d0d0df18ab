#pragma once
// The interface layer: lays out canvases at 1024 x 576 reference pixels (top-left origin), lists what a
// renderer draws in order, and routes pointer presses. A press with a target name goes to the active
// element on the object of that name (at its centre); a press at a position goes to the topmost
// interactable element under it, or, for a finger when none is right under it, to the nearest one
// whose touch area (the element grown to a finger's size) takes it. The release of a finger goes back to the
// element it pressed.
//
// On a small screen (a phone held in landscape) the interface grows: the window tells how big a
// reference pixel is in its points (CSS pixels in a browser), and the canvases are laid out smaller
// by the interface scale and drawn that much bigger, so that everything keeps its anchors (corners
// stay corners) while buttons and texts grow. Texts never draw below a readable size either.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Input.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/values/Color.h"

namespace tk {

class Engine;
class GameObject;
class Image;
class Selectable;
class Text;

/// One thing to draw, in draw order (later items on top).
struct UiDrawItem {
    const GameObject* object = nullptr;
    const Image* image = nullptr; ///< set for an image
    const Text* text = nullptr;   ///< set for a text
    Rect rect;                    ///< reference pixels, tweens applied
    float alpha = 1;              ///< product of the fades above and at the element
    float scale = 1;              ///< product of the scale tweens above and at the element (text sizes)
    float textBoost = 1;          ///< a text's extra growth to the readable minimum (glyphs only)
};

/// How big the interface is on the screen it is drawn on.
struct InterfaceMetrics {
    float pointsPerReference = 0; ///< window points (CSS pixels) per reference pixel; 0: unknown
    float scale = 1;              ///< the interface scale: canvases are laid out 1/scale as big
    float minTouch = 0;           ///< smallest touch area side, reference pixels
    float minText = 0;            ///< smallest text size, reference pixels
};

class UiSystem : public EngineService {
public:
    static constexpr float kReferenceWidth = 1024;
    static constexpr float kReferenceHeight = 576;
    /// Called before the elements with every pointer event; returns true when it took the event (a
    /// full-screen ad takes them all). The filter is dropped once its owner lets go of it.
    using PointerFilter = std::function<bool(const PointerEvent&)>;

    /// A finger's touch area and the smallest readable text, in window points (CSS pixels).
    static constexpr float kTouchPoints = 44;
    static constexpr float kTextPoints = 12;
    /// Below this height of the game area, in points, the interface grows (up to kMaxScale, which
    /// keeps the top of the level's interface in one row beside the radar).
    static constexpr float kFullSizePoints = 540;
    static constexpr float kMaxScale = 1.15f;

    explicit UiSystem(Engine& engine) : m_engine(engine) {}

    /// The window tells how many of its points one reference pixel covers (once a frame; 0 for no
    /// screen, as headless): sets the interface scale, the touch areas and the text minimum.
    void SetPointsPerReference(float points);
    [[nodiscard]] const InterfaceMetrics& metrics() const { return m_metrics; }
    /// The metrics for a screen whose reference pixel covers `points` window points.
    [[nodiscard]] static InterfaceMetrics MetricsFor(float points);

    /// Takes this frame's pointer events from the input and routes them.
    void BeginFrame() override;
    void SceneUnloading() override {
        m_pressed.clear();
        m_canvasScales.clear();
    }

    /// Routes one pointer event now (the window, tests).
    void HandlePointer(const PointerEvent& event);
    /// Adds a filter that sees pointer events first, for as long as `filter` is alive.
    void AddPointerFilter(const std::shared_ptr<PointerFilter>& filter);

    /// The object's rectangle in reference pixels, with the tweens of it and its parents applied (a
    /// scale tween shrinks the whole subtree about its element's centre). An object outside any canvas
    /// gets the whole screen.
    [[nodiscard]] Rect ScreenRect(const GameObject& object) const;
    /// Where the object sits when its tweens and those above it are at rest (panels open), in
    /// reference pixels: where a button is once it shows.
    [[nodiscard]] Rect RestingRect(const GameObject& object) const;
    /// The part of the screen that presses reach `element` from: its rectangle grown about its centre
    /// to at least the touch size on each side.
    [[nodiscard]] Rect TouchRect(const Selectable& element) const;
    /// `r` grown about its centre to at least the touch size on each side.
    [[nodiscard]] Rect TouchArea(const Rect& r) const;
    /// Every enabled element on an active object of an active canvas, in draw order.
    [[nodiscard]] std::vector<Selectable*> ShownElements() const;
    /// The product of the fade tweens of the object and its parents.
    [[nodiscard]] float Alpha(const GameObject& object) const;
    /// The topmost interactable element under `position` (reference pixels), or nullptr. For a
    /// `touch` (a finger, not the mouse), when none is right under it, the element whose touch area
    /// takes it with its own rectangle nearest.
    [[nodiscard]] Selectable* ElementAt(Vector2 position, bool touch = false) const;
    /// The first enabled element on an active object named `objectName`, or nullptr.
    [[nodiscard]] Selectable* FindElement(std::string_view objectName) const;
    /// True while a finger that went down on `element` is still down.
    [[nodiscard]] bool isPressed(const Selectable& element) const;
    /// Every enabled image and text of the active canvases, in draw order (canvases by sortingOrder,
    /// then hierarchy order). Clears `out` first.
    void CollectDrawList(std::vector<UiDrawItem>& out) const;

private:
    /// What the tweens above an element do to it: a scale about the origin, then a shift.
    struct TweenTransform {
        float scale = 1;
        Vector2 shift{0, 0};
        [[nodiscard]] Rect Apply(const Rect& r) const {
            return {r.x * scale + shift.x, r.y * scale + shift.y, r.width * scale, r.height * scale};
        }
    };
    struct Visit {
        GameObject* object;
        Rect rect; ///< on screen
        float alpha;
        float scale;
        float canvasScale; ///< its root canvas's interface scale
    };
    void Walk(const std::function<void(const Visit&)>& fn) const;
    /// True while a panel tween on the object or above it is opening or closing.
    [[nodiscard]] static bool InMotion(const GameObject& object);
    [[nodiscard]] static Rect CanvasRect(float scale);
    /// The interface scale of a root canvas: as large as the screen asks, but no larger than keeps
    /// every button and text of the canvas on the screen (a panel laid out on the whole 1024 x 576
    /// grid stays as it is). Kept until the scale or the scene changes.
    [[nodiscard]] float CanvasScale(const GameObject& root) const;
    [[nodiscard]] float FitScale(const GameObject& root) const;
    [[nodiscard]] float ChainScale(const std::vector<const GameObject*>& chain) const;
    [[nodiscard]] float TextBoost(const Text& text, float canvasScale) const;
    void WalkObject(GameObject& object, const Rect& parentLayout, float parentAlpha,
                    TweenTransform parentTween, float canvasScale,
                    const std::function<void(const Visit&)>& fn) const;
    /// The object's layout rectangle (tweens left out) inside its parent's; adds its own tween to
    /// `tween` and `alpha`.
    [[nodiscard]] static Rect Place(const GameObject& object, const Rect& parentLayout, float& alpha,
                                    TweenTransform& tween, float canvasScale);

    Engine& m_engine;
    InterfaceMetrics m_metrics;
    mutable std::map<uint64_t, float> m_canvasScales; ///< root canvas (index, generation) -> its scale
    std::map<int, Ref<Selectable>> m_pressed;         ///< finger -> the element it went down on
    std::vector<std::weak_ptr<PointerFilter>> m_filters;
    mutable std::vector<std::pair<int, GameObject*>> m_roots; ///< scratch of Walk, kept to spare allocations
};

} // namespace tk
