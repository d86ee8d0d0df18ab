/*
 * Update takes the scaled frame time off Seconds and leaves the borrow or the time-out to the
 * first frame that finds Seconds below zero. On time-out it sets both parts to zero and raises
 * FailActive, which Timerout lowers again before it ends the level through the HUD. ShowTime then
 * draws the rounded values.
 */
#include "game/level/Clock.h"

#include <cmath>

#include "game/hud/FailureNote.h"
#include "game/hud/UIController.h"
#include "game/level/ClockFormat.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(Clock) {
    r.required("ui", &Clock::ui);
    r.field("Seconds", &Clock::Seconds);
    r.field("Minutes", &Clock::Minutes);
    r.required("timeText", &Clock::timeText);
    r.field("FailActive", &Clock::FailActive);
}

void Clock::Update() {
    if (Seconds < 0) {
        Seconds = 59;
        if (Minutes >= 1) {
            Minutes -= 1;
            ShowTime();
            return;
        }
        // Seconds holds 59 at this point and Minutes may be a fraction below 1. Timerout tests
        // both for exactly zero, so they are cleared before the call.
        Seconds = 0;
        Minutes = 0;
        FailActive = true;
        Timerout();
        ShowTime();
    } else {
        Seconds -= time().deltaTime();
    }
    if (Seconds <= 10 && Minutes <= 0) Ref<Text>(m_text.Of(&*timeText))->color = Color::red();
    ShowTime();
}

// The line is made again only when one of its whole numbers changes.
void Clock::ShowTime() {
    Text& text = *Ref<Text>(m_text.Of(&*timeText));
    long minutes = std::lround(Minutes), seconds = std::lround(Seconds);
    if (minutes != m_shownMinutes || seconds != m_shownSeconds) {
        m_label = "Time: " + TwoDigits(minutes) + ":" + TwoDigits(seconds);
        m_shownMinutes = minutes;
        m_shownSeconds = seconds;
    }
    // Compares with the text object itself, so a text changed from elsewhere is put back even when
    // the label is unchanged.
    if (text.text() != m_label) text.SetText(m_label);
}

void Clock::Timerout() {
    if (!FailActive) return;
    FailActive = false;
    log().Info("Timer");
    if (Minutes == 0 && Seconds == 0) {
        FailureNote::NoteOn(*ui, FailureNote::Cause::TimeUp);
        ui->LevelFailed();
        gameObject().SetActive(false); // ends the frame updates; this frame's steps still finish
    }
}

} // namespace tk
