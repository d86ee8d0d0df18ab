/*
 * Lays out canvases and routes pointer presses on top of one shared tree walk. Walk picks the
 * outermost enabled canvases, WalkObject descends from them, and Place gives the layout rectangle
 * while tweens pile up separately beside it. The draw list and hit testing are callbacks on that
 * walk, so both agree on what lies on top. BeginFrame feeds HandlePointer, where filters go first
 * and m_pressed then remembers a finger's element until its release.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"

namespace tk {

namespace {
constexpr Rect kScreen{0, 0, UiSystem::kReferenceWidth, UiSystem::kReferenceHeight};

// Starts at the parent, so the object's own canvas does not count. The enabled flag is not
// checked: a canvas under a disabled one is still nested.
bool HasCanvasAbove(const GameObject& object) {
    for (const GameObject* p = object.transform().parent(); p; p = p->transform().parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}
} // namespace

void UiSystem::BeginFrame() {
    std::vector<PointerEvent> events = m_engine.input().TakePointerEvents();
    for (const PointerEvent& e : events)
        HandlePointer(e);
}

void UiSystem::AddPointerFilter(const std::shared_ptr<PointerFilter>& filter) {
    m_filters.push_back(filter);
}

Rect UiSystem::Place(const GameObject& object, const Rect& parentLayout, float& alpha,
                     TweenTransform& tween) {
    Rect rect = parentLayout;
    // A canvas starts again from the full screen, whatever its parent's layout. An object with
    // neither component takes its parent's rectangle unchanged.
    if (object.GetComponent<Canvas>())
        rect = kScreen;
    else if (Ref<RectTransform> rt = object.GetComponent<RectTransform>())
        rect = rt->Compute(parentLayout);
    if (Ref<UiTween> t = object.GetComponent<UiTween>()) {
        // Scales about the element's centre and shifts, in layout space, after what the parents do:
        // p -> parent(c + (p - c) * scale + offset).
        TweenVisual v = t->Visual();
        Vector2 c = rect.center();
        // The shift is updated before the scale because it needs the parents' scale alone. With no
        // parent tween, centre (512, 288) and scale 0.5, the shift becomes (256, 144); the centre
        // then maps to 512 * 0.5 + 256 = 512 and stays put.
        tween.shift = tween.shift + (c * (1 - v.scale) + v.offset) * tween.scale;
        tween.scale *= v.scale;
        alpha *= v.alpha;
    }
    return rect;
}

Rect UiSystem::ScreenRect(const GameObject& object) const {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->transform().parent())
        chain.push_back(o);
    Rect layout = kScreen;
    float alpha = 1;
    TweenTransform tween;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        layout = Place(**it, layout, alpha, tween);
    return tween.Apply(layout);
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
        // A nested canvas is reached through its root; listing it too would visit its subtree
        // twice. Its own sortingOrder therefore plays no part.
        if (canvas && canvas->enabled() && !HasCanvasAbove(*o))
            roots.emplace_back(canvas->sortingOrder, o.get());
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, root] : roots)
        WalkObject(*root, kScreen, 1, {}, fn);
}

void UiSystem::WalkObject(GameObject& object, const Rect& parentLayout, float parentAlpha,
                          TweenTransform parentTween, const std::function<void(const Visit&)>& fn) const {
    if (!object.activeInHierarchy() || object.isDestroying()) return;
    float alpha = parentAlpha;
    TweenTransform tween = parentTween;
    Rect layout = Place(object, parentLayout, alpha, tween);
    // Reported before its children, which puts them on top. They receive the untweened layout plus
    // the tween, since passing the tweened rectangle down would apply the tween twice.
    fn({&object, tween.Apply(layout), alpha, tween.scale});
    for (GameObject* child : object.transform().children())
        WalkObject(*child, layout, alpha, tween, fn);
}

Selectable* UiSystem::ElementAt(Vector2 position) const {
    Selectable* top = nullptr;
    Walk([&](const Visit& v) {
        if (!v.rect.Contains(position)) return;
        // Later visits lie on top, so the last match wins. Disabled or non-interactable elements
        // are passed over and do not block one beneath.
        for (Selectable* s : v.object->GetComponents<Selectable>())
            if (s->enabled() && s->interactable()) top = s;
    });
    return top;
}

Selectable* UiSystem::FindElement(std::string_view objectName) const {
    for (const auto& o : m_engine.objects()) {
        if (!o->activeInHierarchy() || o->isDestroying() || o->name != objectName) continue;
        // Interactability is left to the caller, so HandlePointer can tell a non-interactable
        // element from a missing one.
        for (Selectable* s : o->GetComponents<Selectable>())
            if (s->enabled()) return s;
    }
    return nullptr;
}

bool UiSystem::isPressed(const Selectable& element) const {
    for (const auto& [finger, pressed] : m_pressed)
        if (pressed.get() == &element) return true;
    return false;
}

void UiSystem::CollectDrawList(std::vector<UiDrawItem>& out) const {
    out.clear();
    Walk([&](const Visit& v) {
        for (const auto& c : v.object->components()) {
            if (!c->enabled()) continue;
            if (auto* image = dynamic_cast<const Image*>(c.get()))
                out.push_back({v.object, image, nullptr, v.rect, v.alpha, v.scale});
            else if (auto* text = dynamic_cast<const Text*>(c.get()))
                out.push_back({v.object, nullptr, text, v.rect, v.alpha, v.scale});
        }
    });
}

void UiSystem::HandlePointer(const PointerEvent& event) {
    std::erase_if(m_filters, [](const auto& f) { return f.expired(); });
    // Indexing, with the size read again each turn, copes with a filter that adds another, since
    // push_back may move the list. The locked pointer keeps a filter alive while it runs.
    for (size_t i = 0; i < m_filters.size(); ++i)
        if (std::shared_ptr<PointerFilter> f = m_filters[i].lock(); f && (*f)(event)) return;

    const bool named = !event.target.empty();
    if (event.down) {
        Selectable* target = named ? FindElement(event.target) : ElementAt(event.position);
        if (!target) {
            if (named)
                m_engine.log().Warning("pointer press on '" + event.target +
                                       "': no active interface element with that name");
            return;
        }
        // Reached only by named presses, since ElementAt has already left out such elements.
        if (!target->interactable()) {
            m_engine.log().Info("pointer press on '" + event.target + "' ignored: it is not interactable");
            return;
        }
        Vector2 at = named ? ScreenRect(target->gameObject()).center() : event.position;
        if (auto old = m_pressed.find(event.finger); old != m_pressed.end()) {
            // A second press of the same finger without a release: let go of the first element.
            Selectable* previous = old->second.get();
            // Erased before the callback, so isPressed no longer counts this finger while the old
            // element handles its release.
            m_pressed.erase(old);
            if (previous && previous->isActiveAndEnabled())
                m_engine.Guard(previous, "OnPointerUp", [&] { previous->OnPointerUp(at, false); });
        }
        m_pressed[event.finger] = target;
        m_engine.Guard(target, "OnPointerDown", [&] { target->OnPointerDown(at); });
        return;
    }
    auto it = m_pressed.find(event.finger);
    // A release with no recorded press, such as one that began on empty space, is dropped.
    if (it == m_pressed.end()) return;
    Selectable* pressed = it->second.get();
    m_pressed.erase(it);
    if (!pressed || !pressed->isActiveAndEnabled() || pressed->gameObject().isDestroying()) return;
    // A positional release needs the pressed element to be topmost there, so another interactable
    // element covering it gives false.
    bool over = named ? pressed->gameObject().name == event.target : ElementAt(event.position) == pressed;
    Vector2 at = named ? ScreenRect(pressed->gameObject()).center() : event.position;
    m_engine.Guard(pressed, "OnPointerUp", [&] { pressed->OnPointerUp(at, over); });
}

} // namespace tk
