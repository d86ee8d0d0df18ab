#pragma once
// Base of every interface element that takes presses (buttons, hold buttons, the steering wheel). The
// UI system routes a press to one element and the release of that finger back to it; an element that
// is not interactable ignores presses.

#include "platform/core/Component.h"
#include "platform/values/Vector3.h"

namespace tk {

class Selectable : public Component {
public:
    /// One of a row of choices, where the current choice is the element that cannot be pressed: drawn
    /// then at its full colour, as chosen, and the others faded, instead of fading the one that cannot
    /// be pressed.
    bool showsChoice = false;

    [[nodiscard]] bool interactable() const { return m_interactable; }
    /// Lets presses reach the element or not; a change outside scene building is traced as
    /// `interactable` (object, value).
    void SetInteractable(bool value);
    /// True while a finger that went down on this element is still down.
    [[nodiscard]] bool pressed() const;

    /// Makes sure the UI system exists; a derived class that overrides Awake calls this one.
    void Awake() override;

    /// A finger went down on the element (only called while interactable). Reference pixels.
    virtual void OnPointerDown(Vector2 /*position*/) {}
    /// The finger that went down here lifted; `over` when it lifted over this element. Called even if
    /// the element stopped being interactable meanwhile, but not once it is inactive or disabled.
    virtual void OnPointerUp(Vector2 /*position*/, bool /*over*/) {}

private:
    bool m_interactable = true;
};

} // namespace tk
