/*
 * Answers a matching tag by invoking the scene's event list for entry or exit, and on entry then
 * plays a sound if the object has an audio source. The tag test and the child lookup come from the
 * newer trigger zone, so both kinds match tags alike and log a missing child the same way.
 */
#include "game/level/TriggerActionScript_Old.h"

#include "game/hud/UIController.h"
#include "game/level/TriggerActionScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(TriggerActionScript_Old) {
    r.required("PointUI", &TriggerActionScript_Old::PointUI);
    r.field("PointText", &TriggerActionScript_Old::PointText);
    r.field("activatorTags", &TriggerActionScript_Old::activatorTags);
    r.field("TriggerEnter_Events", &TriggerActionScript_Old::TriggerEnter_Events);
    r.field("TriggerExit_Events", &TriggerActionScript_Old::TriggerExit_Events);
    r.field("uicontroller", &TriggerActionScript_Old::uicontroller);
    r.op("UpdatePointText", &TriggerActionScript_Old::UpdatePointText);
}

void TriggerActionScript_Old::Start() {
    GameObject* hud = Find("UIController");
    // Replaces whatever the scene assigned; without an object of that name the reference becomes
    // empty.
    uicontroller = hud ? hud->GetComponent<UIController>() : Ref<UIController>();
}

void TriggerActionScript_Old::OnTriggerEnter(Collider& other) {
    if (!HasActivatorTag(other, activatorTags)) return;
    TriggerEnter_Events.Invoke(engine());
    if (Ref<AudioSource> source = GetComponent<AudioSource>()) source->Play();
}

void TriggerActionScript_Old::OnTriggerExit(Collider& other) {
    if (!HasActivatorTag(other, activatorTags)) return;
    TriggerExit_Events.Invoke(engine());
}

void TriggerActionScript_Old::UpdatePointText() {
    // With three texts the second press hides "Next"; an empty list gives -1, so the press returns
    // at once.
    int last = static_cast<int>(PointText.size()) - 1;
    if (text_Index >= last) return;
    ++text_Index;
    if (text_Index == last) {
        if (GameObject* next = GuidanceChild(*this, *PointUI, "Next")) next->SetActive(false);
    }
}

} // namespace tk
