// WhenSwitchedOff: a station's switch-off opens the next station; leaving the scene opens nothing.

#include <gtest/gtest.h>

#include "game/level/WhenSwitchedOff.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

struct Chain {
    TestEngine t;
    // These initialisers call t.Make, so t must stay declared above them.
    GameObject& station = t.Make("Station");
    GameObject& next = t.Make("NextStation");
    GameObject& after = t.Make("AfterNext");

    Chain() {
        // Both start off, so that finding one on proves its action ran.
        next.SetActive(false);
        after.SetActive(false);
        WhenSwitchedOff& w = station.AddComponent<WhenSwitchedOff>();
        for (GameObject* o : {&next, &after}) {
            Binding b;
            b.target = o;
            b.component = "GameObject";
            b.op = "SetActive";
            b.arg = true;
            w.actions.calls.push_back(b);
        }
        t.Frames(1);
    }
};

TEST(WhenSwitchedOff, SwitchingTheObjectOffRunsEveryActionInOrder) {
    Chain c;
    EXPECT_FALSE(c.next.activeSelf());
    // No frame runs before the checks: the actions are carried out within the SetActive call
    // itself.
    c.station.SetActive(false);
    EXPECT_TRUE(c.next.activeSelf());
    EXPECT_TRUE(c.after.activeSelf());
}

TEST(WhenSwitchedOff, DestroyingTheObjectRunsNothingAndAnObjectAlreadyOffRunsNothingAgain) {
    Chain c;
    c.t.engine.Destroy(c.station);
    // The frame lets the destruction finish before the check.
    c.t.Frames(1);
    EXPECT_FALSE(c.next.activeSelf()) << "a destroyed station finished nothing";

    Chain d;
    d.station.SetActive(false);
    // Switched off again by hand, so that a second run of the actions would turn it back on and be
    // seen.
    d.next.SetActive(false);
    d.station.SetActive(false);
    EXPECT_FALSE(d.next.activeSelf()) << "an object already off is not switched off again";
}

} // namespace
} // namespace tk
