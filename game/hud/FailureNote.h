#pragma once
// Says on the level-failed panel why the level was lost; it sits on a text of that panel. Each way of
// failing notes its cause before the panel opens (at once or after its delay); the latest note made
// while the level runs is the one shown, since that route is the one whose panel opens first.

#include "platform/core/Component.h"

namespace tk {

class Text;
class UIController;

class FailureNote : public Component {
public:
    enum class Cause { TimeUp, Exploded, TankDry, Pedestrian };

    /// Writes the cause's sentence on this object's text.
    void Note(Cause cause);

    /// What the panel says for `cause`.
    [[nodiscard]] static const char* Sentence(Cause cause);
    /// Notes `cause` on the FailureNote of `ui`'s level-failed panel, unless the level has already
    /// ended; a panel without one (test scenes) says nothing more.
    static void NoteOn(UIController& ui, Cause cause);
};

} // namespace tk
