/*
 * Computes where interface objects sit on the screen, and uses that both to list what is drawn and
 * to find what a press hits. Drawing and hit tests share one depth-first walk from the root
 * canvases, so the last match in the walk is the topmost one; queries about a single object climb
 * its parents and fold back down. Layout is done on a canvas shrunk by its interface scale, and a
 * separate transform carries that scale and the tweens back to the screen. Window metrics set the
 * upper limit of the scale, which is then fitted and cached per root canvas. A map from finger to
 * element ties each release to its press.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"

namespace tk {

namespace {
// A disabled canvas above counts too, so a canvas nested in one is not taken for a root.
bool HasCanvasAbove(const GameObject& object) {
    for (const GameObject* p = object.transform().parent(); p; p = p->transform().parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}
} // namespace

void UiSystem::BeginFrame() {
    // The events sit in a local list, so handlers run while routing cannot disturb the loop.
    std::vector<PointerEvent> events = m_engine.input().TakePointerEvents();
    for (const PointerEvent& e : events)
        HandlePointer(e);
}

InterfaceMetrics UiSystem::MetricsFor(float points) {
    InterfaceMetrics m;
    // Written as a negation so that NaN fails too; zero, negative and infinite values also return
    // the defaults, with scale 1 and no minimums.
    if (!(points > 0) || !std::isfinite(points)) return m;
    m.pointsPerReference = points;
    // At 0.9 points the screen is 518.4 points high, so the scale is 540 / 518.4, about 1.04, and
    // minTouch is 44 / 0.9, about 48.9. At 0.8 the ratio 1.17 is cut to kMaxScale, and from 0.9375
    // points upward the scale is 1.
    m.scale = std::clamp(kFullSizePoints / (kReferenceHeight * points), 1.0f, kMaxScale);
    m.minTouch = kTouchPoints / points;
    m.minText = kTextPoints / points;
    return m;
}

void UiSystem::SetPointsPerReference(float points) {
    InterfaceMetrics m = MetricsFor(points);
    // Fitted scales depend on the metrics only through `scale`, so a change of the touch or text
    // minimum alone can keep them.
    if (m.scale != m_metrics.scale) m_canvasScales.clear();
    m_metrics = m;
}

Rect UiSystem::CanvasRect(float scale) {
    return {0, 0, kReferenceWidth / scale, kReferenceHeight / scale};
}

float UiSystem::CanvasScale(const GameObject& root) const {
    if (m_metrics.scale <= 1) return 1;
    // The index fills the high 32 bits and the generation the low ones, so a new object that
    // reuses an index does not find the scale of the old one.
    uint64_t key = (uint64_t{root.id().index} << 32) | root.id().generation;
    auto cached = m_canvasScales.find(key);
    if (cached != m_canvasScales.end()) return cached->second;
    float scale = FitScale(root);
    m_canvasScales[key] = scale;
    return scale;
}

float UiSystem::FitScale(const GameObject& root) const {
    // A layout is affine in the canvas's size, so each element's edges are a + b * u with u =
    // 1 / scale: two layouts tell a and b, and the smallest u that keeps every button and text of
    // the canvas on the screen follows. Elements already off the full-size screen do not count.
    float lowest = 1 / m_metrics.scale;
    // Starts at the greatest growth allowed and is only ever raised, so the most restrictive edge
    // decides and the order of visits does not matter.
    float u = lowest;
    std::vector<std::pair<const GameObject*, std::pair<Rect, Rect>>> stack;
    stack.push_back({&root, {CanvasRect(1), CanvasRect(2)}});
    while (!stack.empty()) {
        // Copied out before the pop, which destroys the entry; the later pushes may also move the
        // stack's storage.
        auto [object, layouts] = stack.back();
        stack.pop_back();
        auto [full, half] = layouts; // at u = 1 and at u = 0.5
        if (object != &root) {
            // A nested canvas starts again from the full canvas, as it does in Place. Activity and
            // tweens are not looked at here, so a hidden panel limits the scale as well, by its
            // resting layout.
            if (object->GetComponent<Canvas>()) {
                full = CanvasRect(1);
                half = CanvasRect(2);
            } else if (Ref<RectTransform> rt = object->GetComponent<RectTransform>()) {
                full = rt->Compute(full);
                half = rt->Compute(half);
            }
        }
        if (object->GetComponent<Selectable>() || object->GetComponent<Text>()) {
            // Edge e(u) = e1 + (e1 - e05) * 2 * (u - 1); bounds 0 and the canvas's side (side * u).
            auto limit = [&](float atFull, float atHalf, float side, bool high) {
                // The two samples lie 0.5 apart in u, hence the doubling to get the change per
                // unit.
                float slope = (atFull - atHalf) * 2;
                float margin = high ? side - atFull : atFull;      // room at u = 1
                float rate = high ? side - slope : slope;          // d(room)/du
                if (margin < -0.5f) return;                        // off the screen already
                if (margin + rate * (lowest - 1) >= -0.5f) return; // fits all the way down
                // Here the room is at least -0.5 at u = 1 and less at `lowest`, so `rate` is
                // positive and the result is at most 1. For example, an element 1000 wide centred
                // on the canvas has its left edge at 12 and at -244, so the rate is 512; with
                // `lowest` near 0.87 the edge would leave the screen, and u becomes 1 - 12.5 /
                // 512, about 0.976, a scale of about 1.025.
                u = std::max(u, 1 - (margin + 0.5f) / rate);
            };
            limit(full.x, half.x, kReferenceWidth, false);
            limit(full.x + full.width, half.x + half.width, kReferenceWidth, true);
            limit(full.y, half.y, kReferenceHeight, false);
            limit(full.y + full.height, half.y + half.height, kReferenceHeight, true);
        }
        for (const GameObject* child : object->transform().children())
            stack.push_back({child, {full, half}});
    }
    return 1 / std::min(u, 1.0f);
}

Rect UiSystem::TouchArea(const Rect& r) const {
    Rect g = r;
    // Half of what is missing goes to each side: with a minTouch of 48, a width of 30 at x = 100
    // becomes 48 at x = 91. A minimum of 0 changes nothing.
    if (g.width < m_metrics.minTouch) {
        g.x -= (m_metrics.minTouch - g.width) / 2;
        g.width = m_metrics.minTouch;
    }
    if (g.height < m_metrics.minTouch) {
        g.y -= (m_metrics.minTouch - g.height) / 2;
        g.height = m_metrics.minTouch;
    }
    return g;
}

// Only a weak reference is stored, so the caller has to keep its own shared_ptr. Filters are asked
// in the order they were added.
void UiSystem::AddPointerFilter(const std::shared_ptr<PointerFilter>& filter) {
    m_filters.push_back(filter);
}

// `alpha` and `tween` come in with the parents' values and leave with this object's included, so
// callers go from parent to child. An object with neither a Canvas nor a RectTransform takes over
// its parent's rectangle.
Rect UiSystem::Place(const GameObject& object, const Rect& parentLayout, float& alpha, TweenTransform& tween,
                     float canvasScale) {
    Rect rect = parentLayout;
    if (object.GetComponent<Canvas>())
        rect = CanvasRect(canvasScale);
    else if (Ref<RectTransform> rt = object.GetComponent<RectTransform>())
        rect = rt->Compute(parentLayout);
    if (Ref<UiTween> t = object.GetComponent<UiTween>()) {
        // Scales about the element's centre and shifts, in layout space, after what the parents do:
        // p -> parent(c + (p - c) * scale + offset).
        TweenVisual v = t->Visual();
        Vector2 c = rect.center();
        // This must come before the scale is multiplied, because the shift is measured in the
        // parents' scale. With parents at rest, halving an element centred at x = 200 gives a
        // shift of 100, and 200 * 0.5 + 100 leaves the centre at 200.
        tween.shift = tween.shift + (c * (1 - v.scale) + v.offset) * tween.scale;
        tween.scale *= v.scale;
        alpha *= v.alpha;
    }
    return rect;
}

float UiSystem::ChainScale(const std::vector<const GameObject*>& chain) const {
    // The chain runs from the object up, so going backwards meets the outermost canvas first;
    // nested canvases share its scale.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->GetComponent<Canvas>()) return CanvasScale(**it);
    return 1; // outside any canvas: the whole screen
}

Rect UiSystem::ScreenRect(const GameObject& object) const {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->transform().parent())
        chain.push_back(o);
    float scale = ChainScale(chain);
    Rect layout = CanvasRect(scale);
    float alpha = 1;
    // Starting from the canvas scale enlarges the shrunken layout back to the screen: at 1.15 the
    // canvas is about 890 wide and is drawn 1024 wide.
    TweenTransform tween{scale, {0, 0}};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        layout = Place(**it, layout, alpha, tween, scale);
    return tween.Apply(layout);
}

Rect UiSystem::RestingRect(const GameObject& object) const {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->transform().parent())
        chain.push_back(o);
    float scale = ChainScale(chain);
    Rect layout = CanvasRect(scale);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The same steps as Place but without the tween part, so only the canvas scale is left to
        // apply at the end.
        if ((*it)->GetComponent<Canvas>())
            layout = CanvasRect(scale);
        else if (Ref<RectTransform> rt = (*it)->GetComponent<RectTransform>())
            layout = rt->Compute(layout);
    }
    return TweenTransform{scale, {0, 0}}.Apply(layout);
}

Rect UiSystem::TouchRect(const Selectable& element) const {
    return TouchArea(ScreenRect(element.gameObject()));
}

std::vector<Selectable*> UiSystem::ShownElements() const {
    std::vector<Selectable*> out;
    Walk([&](const Visit& v) {
        // Elements that are not interactable are listed as well.
        for (Selectable* s : v.object->GetComponents<Selectable>())
            if (s->enabled()) out.push_back(s);
    });
    return out;
}

float UiSystem::Alpha(const GameObject& object) const {
    float alpha = 1;
    for (const GameObject* o = &object; o; o = o->transform().parent())
        if (Ref<UiTween> tween = o->GetComponent<UiTween>()) alpha *= tween->Visual().alpha;
    return alpha;
}

void UiSystem::Walk(const std::function<void(const Visit&)>& fn) const {
    // `fn` never starts another walk, so one scratch list serves every walk.
    std::vector<std::pair<int, GameObject*>>& roots = m_roots;
    roots.clear();
    for (const auto& o : m_engine.objects()) {
        if (!o->activeInHierarchy() || o->isDestroying()) continue;
        Ref<Canvas> canvas = o->GetComponent<Canvas>();
        // A nested canvas is reached through its root; listing it here would visit its subtree
        // twice.
        if (canvas && canvas->enabled() && !HasCanvasAbove(*o))
            roots.emplace_back(canvas->sortingOrder, o.get());
    }
    // Stable, and comparing only sortingOrder, so canvases of equal order keep the engine's object
    // order.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, root] : roots) {
        float scale = CanvasScale(*root);
        WalkObject(*root, CanvasRect(scale), 1, {scale, {0, 0}}, scale, fn);
    }
}

void UiSystem::WalkObject(GameObject& object, const Rect& parentLayout, float parentAlpha,
                          TweenTransform parentTween, float canvasScale,
                          const std::function<void(const Visit&)>& fn) const {
    // Returning here skips the whole subtree, children included.
    if (!object.activeInHierarchy() || object.isDestroying()) return;
    float alpha = parentAlpha;
    TweenTransform tween = parentTween;
    Rect layout = Place(object, parentLayout, alpha, tween, canvasScale);
    // The callback gets the tweened rectangle while the children get the plain layout; handing
    // them the tweened one would apply the tweens twice. Parents are visited before their
    // children, so children are drawn on top.
    fn({&object, tween.Apply(layout), alpha, tween.scale, canvasScale});
    for (GameObject* child : object.transform().children())
        WalkObject(*child, layout, alpha, tween, canvasScale, fn);
}

Selectable* UiSystem::ElementAt(Vector2 position, bool touch) const {
    // Right under the finger, the topmost wins; else the element whose grown touch area takes the
    // finger with its own rectangle nearest (the later drawn on a tie).
    Selectable* top = nullptr;
    Selectable* nearest = nullptr;
    bool swallowed = false;
    float best = std::numeric_limits<float>::max();
    Walk([&](const Visit& v) {
        bool inside = v.rect.Contains(position);
        // The mouse, and any pointer while the touch minimum is unknown, has to be inside the
        // rectangle itself.
        if (!inside && (!touch || m_metrics.minTouch <= 0 || !TouchArea(v.rect).Contains(position))) return;
        // Zero inside the rectangle, otherwise the gap to the nearer edge: for a rectangle from
        // 100 to 130, a press at x = 95 gives 5. Squared distances are enough for comparing.
        float dx = std::max({v.rect.x - position.x, 0.0f, position.x - (v.rect.x + v.rect.width)});
        float dy = std::max({v.rect.y - position.y, 0.0f, position.y - (v.rect.y + v.rect.height)});
        float distance = dx * dx + dy * dy;
        for (Selectable* s : v.object->GetComponents<Selectable>()) {
            if (!s->enabled() || !s->interactable()) continue;
            if (InMotion(*v.object)) {
                // A panel still sliding or growing in (or out) takes no presses, nor lets them through
                // to what lies under it: its buttons are not where they will be.
                if (inside) {
                    // Drops what was found beneath; `swallowed` then also rules out the
                    // nearest-element fallback. Something drawn later can still become `top`,
                    // since the return below ends only this visit, not the walk.
                    top = nullptr;
                    swallowed = true;
                }
                return;
            }
            if (inside) {
                top = s;
            } else if (distance <= best) {
                best = distance;
                nearest = s;
            }
        }
    });
    return top ? top : swallowed ? nullptr : nearest;
}

bool UiSystem::InMotion(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->transform().parent())
        if (Ref<UiTween> tween = o->GetComponent<UiTween>(); tween && tween->enabled() && tween->animating())
            return true;
    return false;
}

// Does not check for a canvas, for motion or for anything lying on top, so a press by name can
// reach an element that a press at a position cannot. Interactability is left to the caller, which
// logs it.
Selectable* UiSystem::FindElement(std::string_view objectName) const {
    for (const auto& o : m_engine.objects()) {
        if (!o->activeInHierarchy() || o->isDestroying() || o->name != objectName) continue;
        for (Selectable* s : o->GetComponents<Selectable>())
            if (s->enabled()) return s;
    }
    return nullptr;
}

bool UiSystem::isPressed(const Selectable& element) const {
    // Two fingers can hold the same element, which then reads as pressed until both entries are
    // gone.
    for (const auto& [finger, pressed] : m_pressed)
        if (pressed.get() == &element) return true;
    return false;
}

void UiSystem::CollectDrawList(std::vector<UiDrawItem>& out) const {
    // The items hold plain pointers, so the list must not be used after the objects in it are
    // destroyed.
    out.clear();
    Walk([&](const Visit& v) {
        for (const auto& c : v.object->components()) {
            if (!c->enabled()) continue;
            if (auto* image = dynamic_cast<const Image*>(c.get()))
                out.push_back({v.object, image, nullptr, v.rect, v.alpha, v.scale});
            else if (auto* text = dynamic_cast<const Text*>(c.get()))
                out.push_back(
                    {v.object, nullptr, text, v.rect, v.alpha, v.scale, TextBoost(*text, v.canvasScale)});
        }
    });
}

float UiSystem::TextBoost(const Text& text, float canvasScale) const {
    // Against the canvas's scale alone, not the tweens: a text that grows with its panel's opening
    // keeps its proportion to it.
    float size = static_cast<float>(text.fontSize) * canvasScale;
    // A font size of 10 at canvas scale 1 with a minText of 15 gives 1.5; a size of zero or below
    // is left alone.
    return size > 0 && size < m_metrics.minText ? m_metrics.minText / size : 1.0f;
}

void UiSystem::HandlePointer(const PointerEvent& event) {
    std::erase_if(m_filters, [](const auto& f) { return f.expired(); });
    // Goes by index because a filter may add another while it runs, which can move the vector's
    // storage. The locked pointer keeps the filter alive during its own call.
    for (size_t i = 0; i < m_filters.size(); ++i)
        if (std::shared_ptr<PointerFilter> f = m_filters[i].lock(); f && (*f)(event)) return;

    const bool named = !event.target.empty();
    const bool touch = event.finger != 0; // the mouse is finger 0 and points exactly
    if (event.down) {
        Selectable* target = named ? FindElement(event.target) : ElementAt(event.position, touch);
        if (!target) {
            if (named)
                m_engine.log().Warning("pointer press on '" + event.target +
                                       "': no active interface element with that name");
            return;
        }
        // ElementAt returns only interactable elements, so this case arises for presses by name.
        if (!target->interactable()) {
            m_engine.log().Info("pointer press on '" + event.target + "' ignored: it is not interactable");
            return;
        }
        Vector2 at = named ? ScreenRect(target->gameObject()).center() : event.position;
        if (auto old = m_pressed.find(event.finger); old != m_pressed.end()) {
            // A second press of the same finger without a release: let go of the first element.
            Selectable* previous = old->second.get();
            // Erased before the callback, so the element no longer counts as held by this finger
            // inside its OnPointerUp; the pointer is taken first because erasing ends the
            // iterator.
            m_pressed.erase(old);
            if (previous && previous->isActiveAndEnabled())
                m_engine.Guard(previous, "OnPointerUp", [&] { previous->OnPointerUp(at, false); });
        }
        // Recorded before the callback, so that `pressed()` is already true inside OnPointerDown.
        m_pressed[event.finger] = target;
        m_engine.Guard(target, "OnPointerDown", [&] { target->OnPointerDown(at); });
        return;
    }
    auto it = m_pressed.find(event.finger);
    // A release with no recorded press is ignored, for instance when the press hit nothing or the
    // scene was unloaded in between.
    if (it == m_pressed.end()) return;
    Selectable* pressed = it->second.get();
    m_pressed.erase(it);
    if (!pressed || !pressed->isActiveAndEnabled() || pressed->gameObject().isDestroying()) return;
    // Uses the same touch rule as the press, so a finger lifting just beside the element can still
    // count as over it. An element that stopped being interactable is not found by position and
    // gets false.
    bool over =
        named ? pressed->gameObject().name == event.target : ElementAt(event.position, touch) == pressed;
    Vector2 at = named ? ScreenRect(pressed->gameObject()).center() : event.position;
    m_engine.Guard(pressed, "OnPointerUp", [&] { pressed->OnPointerUp(at, over); });
}

} // namespace tk
