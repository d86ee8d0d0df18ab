// The level-failed panel says why the level was lost, for each way of losing it.

#include <functional>

#include <gtest/gtest.h>

#include "game/hud/FailureNote.h"
#include "game/level/Clock.h"
#include "game/pedestrians/Death.h"
#include "platform/physics/Collision.h"
#include "support/PedestrianFixture.h"
#include "support/StationFixture.h"

namespace tk {
namespace {

using namespace test;

// What the player is left with after losing: whether the failed panel is open and the text it
// gives.
struct Ending {
    bool panelOpen = false;
    std::string reason;
};

// Returns copies, so an ending can still be compared after the level that produced it has been
// torn down.
Ending Read(const LevelFixture& lf) {
    return {lf.Open("LevelFailedPanel"), lf.Obj("LevelFailedReason")->GetComponent<Text>()->text()};
}

Ending TimeRunsOut() {
    LevelFixture f;
    f.LoadLevel(1, {.startingcamera = true});
    GameObject& text = f.t.Make("ClockText");
    text.AddComponent<Text>();
    GameObject& clockObject = f.t.Make("LevelClock");
    // Kept inactive until its fields are set, so the clock wakes with its panel, its text and one
    // second to run.
    clockObject.SetActive(false);
    Clock& clock = clockObject.AddComponent<Clock>();
    clock.ui = &f.ui();
    clock.timeText = &text;
    clock.Minutes = 0;
    clock.Seconds = 1;
    clockObject.SetActive(true);
    // Longer than the one second on the clock, leaving time for the panel to open after it runs
    // out.
    f.t.Seconds(2.5);
    return Read(f);
}

Ending ExplodesAtTheMechanic() {
    StationFixture f({.kind = Kind::Mechanics});
    // Oil is still on board when the truck drives in, which is what makes the mechanic's station
    // blow it up.
    f.SetOilGauge(0.3f);
    f.DriveIn();
    f.Seconds(10.5);
    return Read(f.lf);
}

Ending LeaksDry() {
    // The truck stands far from the station, so the nearly empty tank only drains through the leak
    // and is not refilled.
    StationFixture f({.kind = Kind::oilPickup, .truck = {0, 1, -60}});
    f.SetOilGauge(0.02f);
    f.station().leakage_work = true;
    f.Seconds(8);
    return Read(f.lf);
}

Ending RunsOverAMarkedPedestrian() {
    PedestrianWorld w;
    GameObject* p = w.PlaceLoneWalker({.levelFailIfKilled = true});
    w.truckBody->SetVelocity({0, 0, 10});
    // The collision is handed to the pedestrian directly, so the result does not depend on the
    // truck really reaching it in the simulation.
    p->GetComponent<Death>()->OnCollisionEnter(Collision{w.truckCollider, w.truckBody, {0, 0, 10}});
    w.Steps(60);
    return Read(w.level);
}

TEST(FailureNote, TheFailedPanelSaysWhyForEveryWayOfLosing) {
    struct Case {
        const char* route;
        std::function<Ending()> play;
        const char* reason;
    };
    // Each route is a function building its own level, so no note from one ending can reach the
    // next.
    const Case cases[] = {
        {"the clock", TimeRunsOut, "Time is up."},
        {"the explosion", ExplodesAtTheMechanic, "The truck exploded at the mechanic with oil on board."},
        {"the leak", LeaksDry, "The tank ran dry."},
        {"a pedestrian", RunsOverAMarkedPedestrian, "A pedestrian was run over."},
    };
    for (const Case& c : cases) {
        Ending e = c.play();
        EXPECT_TRUE(e.panelOpen) << c.route;
        EXPECT_EQ(e.reason, c.reason) << c.route;
    }
}

TEST(FailureNote, TheRouteWhosePanelOpensFirstIsTheOneShownAndAnEndedLevelKeepsIt) {
    // The explosion is noted 3 s before its panel; the clock runs out in between and fails at once.
    LevelFixture f;
    f.LoadLevel(1, {.startingcamera = true});
    // Two causes are noted before the panel opens and the later one replaces the earlier. Once
    // LevelFailed has run the reason is fixed, so the third note changes nothing.
    FailureNote::NoteOn(f.ui(), FailureNote::Cause::Exploded);
    FailureNote::NoteOn(f.ui(), FailureNote::Cause::TimeUp);
    f.ui().LevelFailed();
    FailureNote::NoteOn(f.ui(), FailureNote::Cause::Pedestrian); // after the end: ignored
    EXPECT_EQ(Read(f).reason, "Time is up.");
}

} // namespace
} // namespace tk
