// The four lives of an oil station played end to end: the truck driven by its input into the
// volume, the HUD button held, the sequences run, seen in the station trace and the scene.

#include <gtest/gtest.h>

#include "support/StationFixture.h"

namespace tk {
namespace {

using namespace test;

using Events = std::vector<std::string>;

// Each test builds its own station of one kind, drives the truck in, lets the 2.5 s entry sequence
// pass where the scene needs it, and then holds the matching HUD button. Time is advanced in
// slices that end just before or just after a timed step, so both sides of the moment can be
// checked. The station's events are compared as whole lists, so an extra or repeated event fails.
// FadeToggles counts openings and closings together: an odd count means the fade is still open.
TEST(OilFillLife, APickupFillsTheTankAndLetsAFilledTruckGo) {
    StationFixture f({.kind = Kind::oilPickup});
    ASSERT_TRUE(f.DriveIn());
    EXPECT_EQ(f.gm().CurrentPoint.get(), f.Obj("Station"));
    EXPECT_EQ(f.gm().Positionpoint.get(), f.Obj("Station"));
    EXPECT_FALSE(f.Shown("CarController"));
    EXPECT_EQ(f.FadeToggles(), 1) << "the fade starts at once";
    f.Steps(2);
    EXPECT_LE(f.truckBody().velocity().magnitude(), 3.0f) << "braked while the gauge is below full";

    // Read before the sequence sets the truck onto the station, so the later comparison shows that
    // only x and z were changed.
    float height = f.truck().transform().position().y;
    // Just past the 2.5 s of the entry sequence; the extra 0.05 absorbs the step size.
    f.Seconds(2.55);
    EXPECT_EQ(f.FadeToggles(), 2);
    EXPECT_TRUE(f.truckBody().isKinematic);
    EXPECT_FALSE(f.Shown("Main Camera"));
    EXPECT_TRUE(f.Shown("CutsceneCamera"));
    EXPECT_TRUE(f.Shown("OilButn"));
    EXPECT_EQ(f.fillMessage(), "Oil is less than the requirement");
    Vector3 at = f.truck().transform().position();
    EXPECT_NEAR(at.x, 0, 1e-4);
    EXPECT_NEAR(at.z, 0, 1e-4) << "set onto the station";
    EXPECT_FLOAT_EQ(at.y, height) << "at its own height";

    // The button counts as held until the matching call with false, so the gauge keeps rising
    // through the calls that advance time.
    f.ui().OilSliderFill(true);
    f.Seconds(5);
    EXPECT_NEAR(f.oilGauge(), 0.5, 0.01) << "0.1 per second";
    // Gauge, litres and collected gallons move together: half a tank is 500 in both of the others.
    EXPECT_FLOAT_EQ(f.station().Litre, f.oilGauge() * 1000);
    EXPECT_FLOAT_EQ(f.gm().CurrentgalnCollected, f.station().Litre);
    EXPECT_TRUE(f.Shown("OilFlow"));
    EXPECT_TRUE(f.truckBody().isKinematic);
    // The hold now totals 10.1 s, which at 0.1 per second would give 1.01; the exact 1 shows that
    // filling stops at full.
    f.Seconds(5.1);
    EXPECT_EQ(f.oilGauge(), 1);
    EXPECT_EQ(f.fillMessage(), "Oil is full");
    EXPECT_FALSE(f.Shown("Marker"));
    EXPECT_FALSE(f.Shown("OilFlow"));
    EXPECT_FALSE(f.truckBody().isKinematic) << "a full tank releases the truck";
    // Letting go is a step of its own: it replaces the full-tank message with another one.
    f.ui().OilSliderFill(false);
    EXPECT_EQ(f.fillMessage(), "Oil is upto your requirement");
    EXPECT_TRUE(f.Shown("CarController"));

    // Leaving clears the flag and hides the button at once, but the station object stays on until
    // the fade back has finished.
    f.DriveOut();
    EXPECT_FALSE(f.station().isTruckEnter);
    EXPECT_FALSE(f.Shown("OilButn"));
    EXPECT_TRUE(f.Shown("Station")) << "the fade back takes 2.5 s";
    f.Seconds(2.6);
    EXPECT_FALSE(f.Shown("Station"));
    EXPECT_TRUE(f.Shown("Main Camera"));
    EXPECT_FALSE(f.Shown("CutsceneCamera"));
    // Two toggles on the way in and two on the way out.
    EXPECT_EQ(f.FadeToggles(), 4);
    EXPECT_EQ(f.StationEvents(), (Events{"accepted", "filled", "released"}));
}

TEST(OilFillLife, ADeliveryUnloadsItsShareCountsThePointAndCompletesTheLevel) {
    StationFixture f({.kind = Kind::OilDelivery});
    // Gauge and gallons are separate values, so the test sets both to agree, at 1000 gallons for a
    // full tank.
    f.SetOilGauge(0.7f);
    f.gm().CurrentgalnCollected = 700;
    ASSERT_TRUE(f.DriveIn());
    // Set by hand so that there is something to clear; a single step inside the volume must do it.
    f.station().leakage_work = true;
    f.Steps(1);
    EXPECT_FALSE(f.station().leakage_work) << "the tank does not leak at a delivery point";
    EXPECT_TRUE(f.Shown("delivery_slider"));
    f.Seconds(2.55);
    EXPECT_TRUE(f.Shown("DeliveryButn"));
    EXPECT_TRUE(f.truckBody().isKinematic);

    f.ui().DeliverySliderFill(true);
    // 9.9 s and then 0.3 s more bracket the 10 s that a full delivery takes.
    f.Seconds(9.9);
    EXPECT_EQ(f.StationEvents(), Events{"accepted"}) << "not yet full";
    f.Seconds(0.3);
    EXPECT_EQ(f.StationEvents(), (Events{"accepted", "delivered"}));
    // The point takes 0.3 of a tank: 0.7 falls to 0.4, and 700 gallons to 400.
    EXPECT_NEAR(f.oilGauge(), 0.4, 1e-5);
    EXPECT_NEAR(f.gm().CurrentgalnCollected, 400, 1e-2);
    EXPECT_NEAR(f.gm().deliverGallons, 400, 1e-2);
    EXPECT_EQ(f.ui().Petroltext->text(), "Oil is successfully delivered");
    EXPECT_EQ(f.ui().DeliveryText->text(), "1/1");
    EXPECT_FALSE(f.Shown("Station"));
    EXPECT_FALSE(f.Shown("DeliveryButn"));
    EXPECT_FALSE(f.Shown("delivery_slider"));
    EXPECT_TRUE(f.Shown("Main Camera"));
    EXPECT_TRUE(f.Shown("CutsceneCamera")) << "this path leaves the cut-scene camera on";
    EXPECT_TRUE(f.Shown("CarController"));
    EXPECT_FALSE(f.truckBody().isKinematic);
    EXPECT_EQ(f.deliveryGauge(), 0);
    EXPECT_EQ(f.gm().DeliveryPoint, 1);
    EXPECT_EQ(f.FadeToggles(), 2) << "the level state switched the last point off: no fade back";

    f.ui().DeliverySliderFill(false);
    f.Seconds(2.1);
    EXPECT_TRUE(f.lf.Open("LevelCompletePanel")) << "the last point completes the level 2 s later";
}

TEST(OilFillLife, ADeliveryThatIsNotTheLastFadesBackAndLeavesTheLevelRunning) {
    // Two points are required here, so serving one gives "1/2" and must not end the level.
    StationFixture f({.kind = Kind::OilDelivery, .pointComp = 2});
    f.SetOilGauge(1);
    f.gm().CurrentgalnCollected = 1000;
    ASSERT_TRUE(f.DriveIn());
    f.Seconds(2.55);
    f.ui().DeliverySliderFill(true);
    f.Seconds(10.1);
    EXPECT_EQ(f.StationEvents(), (Events{"accepted", "delivered"}));
    EXPECT_EQ(f.ui().DeliveryText->text(), "1/2");
    EXPECT_FALSE(f.Shown("Station"));
    // The share is again 0.3, from a full tank this time, so requiring two points does not change
    // it.
    EXPECT_NEAR(f.oilGauge(), 0.7, 1e-5);
    EXPECT_EQ(f.FadeToggles(), 3) << "the fade back starts as the point is served";
    EXPECT_TRUE(f.ui().FadePanel->isOpen);
    f.Seconds(2.3); // the point was served within the last 0.1 s
    EXPECT_EQ(f.FadeToggles(), 3);
    // The waits since serving now total 2.8 s, past the 2.5 s fade, while the 2.3 s before fell
    // short of it.
    f.Seconds(0.5);
    EXPECT_EQ(f.FadeToggles(), 4) << "the HUD finishes the fade back 2.5 s later, though the station is off";
    EXPECT_FALSE(f.ui().FadePanel->isOpen) << "the view is clear again for the drive to the next point";
    // Long enough to catch a second fade, or a level end that comes 2 s after the last point.
    f.Seconds(3);
    EXPECT_EQ(f.FadeToggles(), 4);
    EXPECT_TRUE(f.Shown("Main Camera"));
    EXPECT_FALSE(f.lf.Open("LevelCompletePanel"));
    EXPECT_EQ(f.lf.t.log.Count(LogLevel::Warning), 0);
}

TEST(OilFillLife, AnEmptyingPointDrainsTheTankAndClosesAtOnce) {
    StationFixture f({.kind = Kind::oilempty});
    f.SetOilGauge(0.5f);
    f.gm().CurrentgalnCollected = 500;
    ASSERT_TRUE(f.DriveIn());
    f.Seconds(2.6);
    EXPECT_TRUE(f.Shown("oilEmptyButton"));
    // Raised by hand before the press, since a flag that was already down would prove nothing.
    f.station().Mech_work = true;
    f.ui().OilEmptyslider(true);
    EXPECT_FALSE(f.station().Mech_work) << "pressing clears the mechanic leak";
    // Half a tank drains in 5 s at 0.1 per second; 4.9 s and then 0.2 s more fall on either side
    // of that.
    f.Seconds(4.9);
    EXPECT_TRUE(f.Shown("Station"));
    f.Seconds(0.2);
    EXPECT_EQ(f.oilGauge(), 0);
    EXPECT_EQ(f.StationEvents(), (Events{"accepted", "emptied"}));
    EXPECT_FALSE(f.Shown("Station"));
    EXPECT_FALSE(f.Shown("Marker"));
    EXPECT_FALSE(f.Shown("oilEmptyButton"));
    EXPECT_TRUE(f.Shown("Main Camera"));
    EXPECT_TRUE(f.Shown("CarController"));
    EXPECT_FALSE(f.truckBody().isKinematic);
    EXPECT_EQ(f.gm().CurrentgalnCollected, 500) << "emptying leaves the gallons as they were";
    f.Seconds(3);
    EXPECT_EQ(f.FadeToggles(), 2) << "the fade back never runs: the station was already off";
    EXPECT_TRUE(f.Shown("CutsceneCamera"));
}

TEST(OilFillLife, AnEmptyingPointReachedWithAnEmptyTankLeavesNoBlackScreen) {
    // The station finishes on its first stay step, which stops the entry sequence after it faded out.
    StationFixture f({.kind = Kind::oilempty});
    // The case depends on the fixture starting with an empty gauge, so that is confirmed before
    // the truck moves.
    ASSERT_EQ(f.oilGauge(), 0);
    ASSERT_TRUE(f.DriveIn());
    // No button is pressed: with nothing to drain, the point is accepted and emptied within these
    // steps.
    f.Steps(2);
    EXPECT_EQ(f.StationEvents(), (Events{"accepted", "emptied"}));
    EXPECT_FALSE(f.Shown("Station"));
    // Waits beyond the 2.5 s sequence, so a fade left open by its early stop would still show
    // here.
    f.Seconds(3);
    EXPECT_FALSE(f.Obj("FadePanel")->GetComponent<UiTween>()->isOpen) << "the fade it opened is closed";
    EXPECT_EQ(f.FadeToggles(), 2);
    EXPECT_TRUE(f.Shown("Main Camera"));
    EXPECT_TRUE(f.Shown("CarController"));
    EXPECT_FALSE(f.truckBody().isKinematic);
}

TEST(OilFillLife, AMechanicRepairsAnEmptyTruckAndCompletesTheLevel) {
    // The gauge is left at its empty start, which selects the repair; any oil would lead to the
    // explosion tested below.
    StationFixture f({.kind = Kind::Mechanics});
    ASSERT_TRUE(f.DriveIn());
    f.Steps(1);
    EXPECT_TRUE(f.Shown("mech_slider"));
    EXPECT_TRUE(f.Shown("MechanicButton"));
    EXPECT_TRUE(f.Shown("Welderman"));
    f.Seconds(2.55);
    EXPECT_FALSE(f.Shown("OilTruck")) << "the player's truck gives way to the cut-scene truck";
    EXPECT_FALSE(f.Shown("Trailer"));
    EXPECT_TRUE(f.Shown("CutsceneTruck"));

    f.ui().MechanicSliderFill(true);
    f.Steps(1);
    EXPECT_EQ(f.welder().currentState(), "Weld");
    // The hold reaches about 2.9 s here and 3.05 s after the next wait, on either side of the
    // welder's switch.
    f.Seconds(2.9);
    EXPECT_EQ(f.welder().currentState(), "Weld");
    f.Seconds(0.15);
    EXPECT_EQ(f.welder().currentState(), "Torch") << "the welder switches after 3 s";
    // Brings the whole hold to just over 10 s, enough to fill the repair gauge.
    f.Seconds(7);
    EXPECT_EQ(f.StationEvents(), (Events{"accepted", "repaired"}));
    EXPECT_EQ(f.repairGauge(), 1);
    EXPECT_FALSE(f.Shown("Station"));
    EXPECT_FALSE(f.Shown("mech_slider"));
    EXPECT_FALSE(f.Shown("MechanicButton"));
    EXPECT_TRUE(f.Shown("CutsceneCamera"));
    EXPECT_FALSE(f.lf.Open("LevelCompletePanel"));
    f.Seconds(1.05);
    EXPECT_TRUE(f.lf.Open("LevelCompletePanel")) << "1 s after the repair";
}

TEST(OilFillLife, AMechanicBlowsUpATruckThatStillCarriesOil) {
    StationFixture f({.kind = Kind::Mechanics});
    // Even a partly filled tank selects the explosion, and the repair slider is then never
    // offered.
    f.SetOilGauge(0.3f);
    ASSERT_TRUE(f.DriveIn());
    f.Steps(1);
    EXPECT_TRUE(f.station().end);
    EXPECT_TRUE(f.Shown("CutsceneTruck"));
    EXPECT_TRUE(f.Shown("Welderman"));
    EXPECT_FALSE(f.Shown("mech_slider"));
    EXPECT_EQ(f.walker().currentState(), "Walk");
    f.Seconds(4.55);
    EXPECT_TRUE(f.walker().boolParameter("welding")) << "the worker welds 4.5 s after it starts";
    // Together with the wait before, this makes about 6.65 s, just short of the 6.7 s blast; the
    // next 0.15 s passes it.
    f.Seconds(2.1);
    EXPECT_FALSE(f.Shown("Explosion"));
    f.Seconds(0.15);
    EXPECT_EQ(f.StationEvents(), (Events{"accepted", "exploded"})) << "scheduled once, 6.7 s after";
    EXPECT_TRUE(f.Shown("Explosion"));
    EXPECT_FALSE(f.Shown("Station"));
    // Both cut-scene bodies are handed to the physics once the blast has happened.
    EXPECT_FALSE(f.Obj("CutsceneTruck")->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(f.Obj("CutsceneTrailer")->GetComponent<Rigidbody>()->isKinematic);
    Color grey{0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(f.Obj("CutsceneCab")->GetComponent<MeshRenderer>()->color, grey);
    EXPECT_EQ(f.Obj("CutsceneTank")->GetComponent<MeshRenderer>()->color, grey);
    EXPECT_FALSE(f.ui().FadePanel->enabled());
    EXPECT_TRUE(f.Shown("CutsceneCamera"));
    Vector3 e = f.Obj("CutsceneTrailer")->transform().rotation().eulerAngles();
    EXPECT_NEAR(e.x, 50, 0.1);
    EXPECT_NEAR(e.y, 30, 0.1);
    EXPECT_NEAR(e.z, 50, 0.1);
    // The blast was about 0.1 s ago, so this reaches about 2.9 s after it and the last 0.2 s
    // crosses the 3 s mark.
    f.Seconds(2.8);
    EXPECT_FALSE(f.lf.Open("LevelFailedPanel"));
    f.Seconds(0.2);
    EXPECT_TRUE(f.lf.Open("LevelFailedPanel")) << "3 s after the explosion";
}

} // namespace
} // namespace tk
