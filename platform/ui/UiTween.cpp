/*
 * Moves a panel's progress between 0 and 1, linearly in unscaled time, and eases it only when
 * Visual is read. Toggle flips the goal and Update steps towards it, so a toggle midway turns back
 * from the current point.
 */
#include "platform/ui/UiTween.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

template <>
struct EnumNames<TweenKind> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Slide", "Scale", "Fade"};
        return n;
    }
    static int count() { return 3; }
};

TK_COMPONENT(UiTween) {
    r.field("kind", &UiTween::kind);
    r.field("duration", &UiTween::duration);
    r.field("slideFrom", &UiTween::slideFrom);
    r.field("isOpen", &UiTween::isOpen);
    r.op("Toggle", &UiTween::Toggle);
}

void UiTween::Sync() {
    if (m_synced) return;
    m_synced = true;
    m_progress = isOpen ? 1.0f : 0.0f;
}

void UiTween::Toggle() {
    // Must come before the flip: otherwise the first Toggle of a closed panel would take progress
    // 1 from the new isOpen and skip the animation.
    Sync();
    isOpen = !isOpen;
    Engine& e = engine();
    if (e.trace().enabled()) e.trace().Emit("tween", {{"object", gameObject().name}, {"open", isOpen}});
    if (isOpen) {
        gameObject().SetActive(true);
        if (duration <= 0 || !isActiveAndEnabled()) m_progress = 1;
    } else if (duration <= 0 || !isActiveAndEnabled()) {
        m_progress = 0;
        gameObject().SetActive(false);
    }
}

void UiTween::Update() {
    Sync();
    if (!animating()) return;
    // Within a hair of the end counts as the end, so that float sums of frame times do not leave a
    // panel one frame short.
    constexpr float kEndSlack = 1e-4f;
    // A frame of 0.015 s with a duration of 0.3 s gives a step of 0.05, so 20 frames in all.
    float step = duration > 0 ? time().unscaledDeltaTime() / duration : 1.0f;
    if (isOpen) {
        m_progress += step;
        if (m_progress >= 1 - kEndSlack) m_progress = 1;
    } else {
        m_progress -= step;
        if (m_progress <= kEndSlack) {
            m_progress = 0;
            gameObject().SetActive(false);
        }
    }
}

TweenVisual UiTween::Visual() const {
    float p = progress();
    // At p = 0.25 this gives 0.0625 * 2.5 = 0.15625, so a slide from 576 is still 486 pixels away.
    float eased = p * p * (3 - 2 * p); // smoothstep: starts and ends gently
    TweenVisual v;
    switch (kind) {
    case TweenKind::Slide:
        v.offset = slideFrom * (1 - eased);
        break;
    case TweenKind::Scale:
        v.scale = eased;
        break;
    case TweenKind::Fade:
        v.alpha = eased;
        break;
    }
    return v;
}

} // namespace tk
