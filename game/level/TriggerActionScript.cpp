/*
 * Filters trigger events by the tag of the entering or leaving object, then walks an object list
 * and applies the action at the same index of a parallel list. Entry and exit have separate lists
 * and separate switch-off flags. The registration also compares the list lengths in the scene
 * data, so a short action list is reported rather than silently skipped. The guidance texts
 * advance independently of the trigger events, through the bound operation UpdatePointText. The
 * tag test and the panel lookup are free functions because the older trigger zone uses them too.
 */
#include "game/level/TriggerActionScript.h"

#include <algorithm>

#include "game/level/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"

namespace tk {

// The position of a name is its enum value: Enable is 0 and Disable is 1. A new action needs its
// name at the matching position and a higher count.
template <>
struct EnumNames<TriggerActionScript::Action> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Enable", "Disable"};
        return n;
    }
    static int count() { return 2; }
};

namespace {
// Compares the raw scene fields, before any component exists. An absent object list needs no
// actions and ends the check, while an absent action list counts as 0. Three objects with one
// action are reported; surplus actions are not.
void CheckActionList(const ComponentFields& fields, const ComponentReport& report, const char* objects,
                     const char* actions) {
    auto o = fields.find(objects);
    if (o == fields.end() || !o->second->isArray()) return;
    auto a = fields.find(actions);
    size_t actionCount = a != fields.end() && a->second->isArray() ? a->second->items().size() : 0;
    size_t objectCount = o->second->items().size();
    if (actionCount < objectCount)
        report(actions,
               std::string(actions) + " holds " + std::to_string(actionCount) + " actions for " +
                   std::to_string(objectCount) + " objects; the objects past its end get no action",
               true);
}
} // namespace

TK_COMPONENT(TriggerActionScript) {
    r.required("PointUI", &TriggerActionScript::PointUI);
    r.field("PointText", &TriggerActionScript::PointText);
    r.field("activatorTags", &TriggerActionScript::activatorTags);
    r.field("triggerEnterActionObjects", &TriggerActionScript::triggerEnterActionObjects);
    r.field("trtriggerEnterActionList", &TriggerActionScript::trtriggerEnterActionList);
    r.field("disableOnTriggerEnter", &TriggerActionScript::disableOnTriggerEnter);
    r.field("triggerExitActionObjects", &TriggerActionScript::triggerExitActionObjects);
    r.field("trtriggerExitActionList", &TriggerActionScript::trtriggerExitActionList);
    r.field("disableOnTriggerExit", &TriggerActionScript::disableOnTriggerExit);
    r.field("gameManager", &TriggerActionScript::gameManager);
    r.op("UpdatePointText", &TriggerActionScript::UpdatePointText);
    // The names are looked up as strings, so they must match the field names registered above; a
    // misspelt object list would end its check without a report.
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        CheckActionList(fields, report, "triggerEnterActionObjects", "trtriggerEnterActionList");
        CheckActionList(fields, report, "triggerExitActionObjects", "trtriggerExitActionList");
    });
}

bool HasActivatorTag(const Collider& other, const std::vector<std::string>& tags) {
    const std::string& tag = other.gameObject().tag;
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool TriggerActionScript::IsActivator(const Collider& other) const {
    return HasActivatorTag(other, activatorTags);
}

void TriggerActionScript::Apply(GameObject& target, const std::vector<Action>& actions, size_t i) {
    // With three objects and one action, indexes 1 and 2 return here instead of reading past the
    // end of the list.
    if (i >= actions.size()) return;
    switch (actions[i]) {
    case Action::Enable:
        target.SetActive(true);
        break;
    case Action::Disable:
        target.SetActive(false);
        break;
    default:
        break; // any other value does nothing
    }
}

// Objects and actions are paired by index, and an object with a tween still takes up its index.
// Its place in the action list must therefore stay filled, or the actions of later objects shift.
void TriggerActionScript::OnTriggerEnter(Collider& other) {
    if (!IsActivator(other)) return;
    for (size_t i = 0; i < triggerEnterActionObjects.size(); ++i) {
        GameObject& target = *triggerEnterActionObjects[i];
        // A panel with a tween is animated whatever its action says.
        if (Ref<UiTween> tween = target.GetComponent<UiTween>())
            tween->Toggle();
        else
            Apply(target, trtriggerEnterActionList, i);
    }
    // Done after the loop, so that every target has been handled before the zone itself goes
    // inactive.
    if (disableOnTriggerEnter) gameObject().SetActive(false);
}

void TriggerActionScript::OnTriggerExit(Collider& other) {
    if (!IsActivator(other)) return;
    for (size_t i = 0; i < triggerExitActionObjects.size(); ++i)
        Apply(*triggerExitActionObjects[i], trtriggerExitActionList, i);
    if (disableOnTriggerExit) gameObject().SetActive(false);
}

void TriggerActionScript::UpdatePointText() {
    // The size is converted before 1 is subtracted, so an empty list gives -1 and the next line
    // returns; unsigned arithmetic would wrap to a huge number. With three texts last is 2: the
    // first call shows text 1, the second shows text 2 and hides "Next", and later calls return.
    int last = static_cast<int>(PointText.size()) - 1;
    if (text_Index >= last) return;
    ++text_Index;
    GameObject* textObject = GuidanceChild(*this, *PointUI, "PointText");
    if (!textObject) return;
    textObject->GetComponent<Text>()->SetText(PointText[static_cast<size_t>(text_Index)]);
    if (text_Index == last) {
        if (GameObject* next = GuidanceChild(*this, *PointUI, "Next")) next->SetActive(false);
    }
}

GameObject* GuidanceChild(const Component& zone, GameObject& panel, const char* child) {
    GameObject* found = panel.transform().Find(child);
    if (!found)
        zone.log().Error(std::string(zone.TypeName()) + " on '" + zone.gameObject().name +
                         "': the guidance panel '" + panel.name + "' has no child \"" + child + "\"");
    return found;
}

} // namespace tk
