#pragma once
// Tells the player once per run that progress is not being saved: when the store says it cannot keep
// what the game writes (KeyValueStore::persistence(): a full or read-only disk, a browser that keeps
// no data), the notice panel comes up with the store's reason for `seconds` of real time. It shows
// only while game time runs, so it never lies over a tutorial, a pause or level panel, the exit
// prompt or a video; while one of those is up it waits, and its time with it. It sits on the exit
// prompt's canvas, which survives every scene load, so one notice serves the menu and every level
// and never shows twice.

#include "platform/core/Component.h"

namespace tk {

class Text;

class SaveNotice : public Component {
public:
    Ref<GameObject> panel; ///< the notice, hidden until it is shown
    Ref<Text> reasonText;  ///< gets the store's reason, "The disk is full."
    float seconds = 8;     ///< how long the notice stays up, in real seconds

    void Update() override;

    /// True once the notice has come up in this run.
    [[nodiscard]] bool shown() const { return m_shown; }

private:
    bool m_shown = false;
    bool m_done = false;
    double m_up = 0; ///< real seconds the notice has been on screen
};

} // namespace tk
