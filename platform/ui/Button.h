#pragma once
// A push button: a press on it followed by the release of that finger over it calls `onClick`, in
// list order, if the button is interactable at the release.

#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Selectable.h"

namespace tk {

class Button : public Selectable {
public:
    EventList onClick; ///< the calls of one click, in order

    void OnPointerUp(Vector2 position, bool over) override;
    /// Clicks the button as a finger would, if it is interactable, active and enabled, and no
    /// sequence or scene load started by its last click is still under way.
    void Click();

private:
    std::vector<SequenceTicket> m_started; ///< sequences the last click started
    bool m_askedLoad = false;              ///< the last click asked for a scene load
};

} // namespace tk
