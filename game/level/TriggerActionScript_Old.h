#pragma once
// The older trigger zone: raises scene-wired event lists when an activator enters or leaves, and
// plays its own audio source on entry. Its guidance panel only counts the "Next" presses: the last
// one hides the button, no text changes.

#include <string>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Component.h"

namespace tk {

class UIController;

/// A parameterless event list set up in the scene; raising it calls its listeners in order.
struct TriggerEvents : EventList {};

template <>
struct FieldTraits<TriggerEvents> : FieldTraits<EventList> {
    static void Assign(TriggerEvents& f, const Value& v, const FieldAssign& a) {
        FieldTraits<EventList>::Assign(f, v, a);
    }
    static void VisitRefs(TriggerEvents& f, const RefVisitor& visit) {
        FieldTraits<EventList>::VisitRefs(f, visit);
    }
    static void LabelRefs(TriggerEvents& f, const char* label, ObjectId owner) {
        FieldTraits<EventList>::LabelRefs(f, label, owner);
    }
};

class TriggerActionScript_Old : public Component {
public:
    Ref<GameObject> PointUI;            ///< guidance panel with a child "Next"
    std::vector<std::string> PointText; ///< only the count is used

private:
    int text_Index = 0;

public:
    std::vector<std::string> activatorTags;
    TriggerEvents TriggerEnter_Events;
    TriggerEvents TriggerExit_Events;
    Ref<UIController> uicontroller; ///< looked up at start; unused otherwise

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    /// Counts a "Next" press; the one that reaches the last text hides "Next".
    void UpdatePointText();

    [[nodiscard]] int textIndex() const { return text_Index; }
};

} // namespace tk
