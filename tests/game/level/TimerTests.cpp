// The level timers: Timer's display-only countdown and Clock's time limit that fails the level once.

#include <gtest/gtest.h>

#include "game/level/Clock.h"
#include "game/level/ClockFormat.h"
#include "game/level/Timer.h"
#include "platform/services/Analytics.h"
#include "support/LevelFixture.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::LevelFixture;

// The argument type picks the overload: long values are printed as they are, floats are rounded
// first. Halves go up, so 58.5 gives 59 and not the even 58. Padding counts digits without the
// sign, hence -05.
TEST(ClockFormat, TwoDigitsAtLeastAndTheNearestWholeNumber) {
    EXPECT_EQ(TwoDigits(0L), "00");
    EXPECT_EQ(TwoDigits(5L), "05");
    EXPECT_EQ(TwoDigits(59L), "59");
    EXPECT_EQ(TwoDigits(125L), "125");
    EXPECT_EQ(TwoDigits(-5L), "-05");
    EXPECT_EQ(TwoDigits(9.6f), "10");
    EXPECT_EQ(TwoDigits(9.4f), "09");
    EXPECT_EQ(TwoDigits(0.5f), "01");
    EXPECT_EQ(TwoDigits(58.5f), "59");
}

// Builds a Timer and its text without a level, so game time runs from the first step. The raw
// pointers refer to components held by the engine in t and are valid as long as the fixture lives.
struct TimerFixture {
    TimerFixture(float seconds, bool allow) {
        GameObject& text = t.Make("TimerText");
        label = &text.AddComponent<Text>();
        Timer& tm = t.Make("Timer").AddComponent<Timer>();
        tm.TimerText = &text;
        tm.Level_clockTime = seconds;
        tm.allowTimer = allow;
        timer = &tm;
    }
    test::TestEngine t;
    Text* label = nullptr;
    Timer* timer = nullptr;
};

// The shown time is cut to whole seconds, not rounded: one frame leaves a little under 125 s,
// which reads 02:04. After 123.9 s about 1.1 s remain and the timer still runs. Another 0.2 s
// takes it below 1 s, where it stops and shows 00:00.
TEST(Timer, CountsDownFrom125SecondsAndStopsAtZeroWithoutConsequence) {
    TimerFixture f(125, true);
    f.t.Frames(1);
    EXPECT_EQ(f.label->text(), "02:04") << "the first frame takes its time off before showing";
    EXPECT_TRUE(f.t.log.Contains("Minutes:2 Seconds:4"));
    f.t.Seconds(60);
    EXPECT_EQ(f.label->text(), "01:04");
    f.t.Seconds(63.9);
    EXPECT_TRUE(f.timer->allowTimer);
    EXPECT_EQ(f.label->text(), "00:01");
    f.t.Seconds(0.2);
    EXPECT_FALSE(f.timer->allowTimer) << "stopped on the first frame below 1 s";
    EXPECT_EQ(f.label->text(), "00:00");
    float left = f.timer->Level_clockTime;
    size_t lines = f.t.log.lines.size();
    f.t.Seconds(5);
    EXPECT_EQ(f.timer->Level_clockTime, left);
    EXPECT_EQ(f.t.log.lines.size(), lines) << "a stopped timer writes nothing more";
}

// The extra half second absorbs the first frame's step, so what is left is still above 125 s.
TEST(Timer, AtTheStartOf125SecondsTheTextReads0205) {
    TimerFixture f(125.5f, true);
    f.t.Frames(1);
    EXPECT_EQ(f.label->text(), "02:05");
}

TEST(Timer, WithAllowTimerFalseTheTextNeverChanges) {
    TimerFixture f(125, false);
    f.label->SetText("--:--");
    f.t.Seconds(3);
    EXPECT_EQ(f.label->text(), "--:--");
    EXPECT_EQ(f.timer->Level_clockTime, 125);
}

TEST(Timer, StandsStillWhileGameTimeIsStopped) {
    TimerFixture f(30, true);
    f.t.engine.time().SetTimeScale(0);
    f.t.Seconds(10);
    EXPECT_EQ(f.timer->Level_clockTime, 30);
    // The text is still written on frames that take no time off, so a stopped game shows the
    // starting value.
    EXPECT_EQ(f.label->text(), "00:30");
}

// Puts a Clock into level 1 with startingcamera, so game time runs at once and a failure reaches
// the real HUD. The text is a child of the clock's object and is hidden with it. Fields are set
// before the first frame is stepped.
struct ClockFixture : LevelFixture {
    ClockFixture(float minutes, float seconds) {
        LoadLevel(1, {.startingcamera = true});
        GameObject& object = t.Make("Clock");
        label = &t.Make("ClockText", &object).AddComponent<Text>();
        label->color = Color::white();
        Clock& c = object.AddComponent<Clock>();
        c.ui = &ui();
        c.Minutes = minutes;
        c.Seconds = seconds;
        c.timeText = &label->gameObject();
        clock = &c;
    }
    // Counts the failure event itself, which would show a second failure that the open panel alone
    // would hide.
    int Failures() {
        int n = 0;
        for (const std::string& e : t.engine.service<Analytics>().sent())
            n += e == "LevelProgression:Level1LevelFailed";
        return n;
    }
    Text* label = nullptr;
    Clock* clock = nullptr;
};

// The seconds run below 0 after 59 s, a minute is borrowed and the seconds restart at 59. Some
// 48.6 s later about 10.4 s remain and the text is still white. One second more brings it under
// ten and turns it red, and the last ten seconds end in a single failure that switches the clock's
// object off.
TEST(Clock, OneMinuteFiftyNineBorrowsAMinuteTurnsRedAndFailsOnce) {
    ClockFixture f(1, 59);
    f.t.Frames(1);
    EXPECT_EQ(f.label->text(), "Time: 01:59");
    f.t.Seconds(59.1);
    EXPECT_EQ(f.label->text(), "Time: 00:59") << "the borrowed minute starts at 59";
    EXPECT_EQ(f.clock->Minutes, 0);
    EXPECT_EQ(f.label->color, Color::white());
    f.t.Seconds(48.5);
    EXPECT_EQ(f.label->color, Color::white()) << "above ten seconds";
    f.t.Seconds(1);
    EXPECT_EQ(f.label->color, Color::red());
    EXPECT_EQ(f.Failures(), 0);
    f.t.Seconds(10);
    EXPECT_EQ(f.Failures(), 1);
    EXPECT_TRUE(f.ui().levelEnded());
    EXPECT_TRUE(f.Open("LevelFailedPanel"));
    EXPECT_FALSE(f.clock->gameObject().activeSelf());
    EXPECT_EQ(f.label->text(), "Time: 00:00");
    EXPECT_EQ(f.label->color, Color::red());
    EXPECT_FALSE(f.clock->FailActive);
    int timerLines = 0;
    for (const std::string& line : f.t.log.Of(LogLevel::Info))
        timerLines += line == "Timer";
    EXPECT_EQ(timerLines, 1);
    f.clock->gameObject().SetActive(true); // even switched on again it cannot fail the level twice
    f.t.Seconds(2);
    EXPECT_EQ(f.Failures(), 1);
}

// Starting at zero seconds, the first frame already borrows, giving 1 minute and 59 s. The next
// borrow falls at about 59 s and the failure at about 118 s, so the checks sit at 58.9 and 59.2 s,
// then at 117.9 and 118.2 s.
TEST(Clock, TwoMinutesBorrowTwiceEachMinuteFromFiftyNine) {
    ClockFixture f(2, 0);
    f.t.Seconds(0.2);
    EXPECT_EQ(f.clock->Minutes, 1) << "zero seconds fall below 0 at once";
    EXPECT_EQ(f.label->text(), "Time: 01:59");
    f.t.Seconds(58.7); // 58.9 s in
    EXPECT_EQ(f.clock->Minutes, 1);
    f.t.Seconds(0.3);
    EXPECT_EQ(f.clock->Minutes, 0);
    EXPECT_EQ(f.label->text(), "Time: 00:59");
    f.t.Seconds(58.7); // 117.9 s in
    EXPECT_EQ(f.Failures(), 0);
    f.t.Seconds(0.3);
    EXPECT_EQ(f.Failures(), 1) << "2:00 lasts 59 + 59 s and a few frames, not 120 s";
}

// Thirty stopped seconds are six times the limit, yet the full 5 s must remain. Once time runs
// again, 5.2 s use them up, and with no minute left to borrow the level fails.
TEST(Clock, StandsStillWhileGameTimeIsStopped) {
    ClockFixture f(0, 5);
    f.t.engine.time().SetTimeScale(0);
    f.t.Seconds(30);
    EXPECT_EQ(f.clock->Seconds, 5);
    EXPECT_EQ(f.Failures(), 0);
    f.t.engine.time().SetTimeScale(1);
    f.t.Seconds(5.2);
    EXPECT_EQ(f.Failures(), 1);
}

} // namespace
} // namespace tk
