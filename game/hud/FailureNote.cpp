/*
 * NoteOn finds the note under a HUD's failed panel and passes it the cause, which Note turns into
 * a sentence on the Text of its own object.
 */
#include "game/hud/FailureNote.h"

#include "game/hud/UIController.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(FailureNote) {
}

const char* FailureNote::Sentence(Cause cause) {
    switch (cause) {
    case Cause::TimeUp:
        return "Time is up.";
    case Cause::Exploded:
        return "The truck exploded at the mechanic with oil on board.";
    case Cause::TankDry:
        return "The tank ran dry.";
    case Cause::Pedestrian:
        return "A pedestrian was run over.";
    }
    // Reached only by a value outside the four causes.
    return "";
}

void FailureNote::Note(Cause cause) {
    GetComponent<Text>()->SetText(Sentence(cause));
}

void FailureNote::NoteOn(UIController& ui, Cause cause) {
    // A cause that arrives after the end is dropped, so the sentence already shown stays.
    if (ui.levelEnded() || !ui.LevelFailedPanel) return;
    if (Ref<FailureNote> note = ui.LevelFailedPanel->GetComponentInChildren<FailureNote>()) note->Note(cause);
}

} // namespace tk
