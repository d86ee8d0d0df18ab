#pragma once
// The panel animation: Toggle opens a closed panel (shows its object, then animates it in) and closes
// an open one (animates it out, then hides the object). It counts real time, so panels animate while
// game time is stopped. A tween that cannot animate (its component disabled, or its object under a
// hidden parent) still toggles, but jumps to the end at once.

#include "platform/core/Component.h"
#include "platform/values/Vector3.h"

namespace tk {

enum class TweenKind { Slide, Scale, Fade };

/// How far the tween moves, scales and fades its element now (identity when fully open).
struct TweenVisual {
    Vector2 offset{0, 0}; ///< reference pixels added to the element's position
    float scale = 1;      ///< about the element's centre
    float alpha = 1;      ///< multiplies the element's and its children's colours
};

class UiTween : public Component {
public:
    TweenKind kind = TweenKind::Fade;
    float duration = 0.3f;     ///< seconds of real time for one opening or closing
    Vector2 slideFrom{0, 576}; ///< Slide: offset of the closed panel from its place, pixels
    bool isOpen = false;       ///< open or opening; the scene gives the first state

    void Update() override;

    /// Opens the panel when it is closed (or closing), closes it when open (or opening). Traced as
    /// `tween` (object, open).
    void Toggle();
    /// The animation's length in seconds of real time (what a fade-then-load waits).
    [[nodiscard]] float Duration() const { return duration; }
    /// 0 fully closed .. 1 fully open, linear in time.
    [[nodiscard]] float progress() const { return m_synced ? m_progress : (isOpen ? 1.0f : 0.0f); }
    [[nodiscard]] bool animating() const { return isOpen ? progress() < 1 : progress() > 0; }
    /// The current offset, scale and alpha, eased, for layout and drawing.
    [[nodiscard]] TweenVisual Visual() const;

private:
    void Sync(); // takes the first state from isOpen, as the scene (or code) left it

    float m_progress = 0;
    bool m_synced = false;
};

} // namespace tk
