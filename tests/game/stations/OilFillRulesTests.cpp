// The station's rules one at a time: gallon bookkeeping, braking, acceptance, the pickup's release
// rule, the fill messages, the repair at exactly 1 and the HUD buttons without a station.

#include <gtest/gtest.h>

#include "support/StationFixture.h"

namespace tk {
namespace {

using namespace test;

using Events = std::vector<std::string>;

// A truck standing in a delivery station whose gauge is full: the next physics step delivers.
void DeliverOnce(StationFixture& f) {
    // Setting isTruckEnter by hand skips the drive-in and its cut-scene. Each call switches the
    // station on and fills the delivery gauge again, so one station can be delivered to several
    // times in a row.
    OilFill& s = f.oilFill();
    f.Obj("Station")->SetActive(true);
    s.isTruckEnter = true;
    f.ui().OilDelivery->SetFillAmount(1);
    s.OnTriggerStay(f.truckCollider());
}

// A delivery takes 300 gallons off CurrentgalnCollected, not off what the gauge shows, and then
// sets the gauge to the result divided by 1000. With 700 written and the gauge drained to 0.5, the
// gauge ends at 0.4, where counting from the gauge would give 0.2.
TEST(OilFillGallons, DeliveriesAreWorkedOutFromTheGallonsLastWritten) {
    struct Case {
        const char* name;
        float collected, gauge;
        float deliverGallons, gaugeAfter, collectedAfter;
    };
    const Case cases[] = {
        {"a full tank", 1000, 1.0f, 700, 0.7f, 700},
        {"400 on board", 400, 0.4f, 100, 0.1f, 100},
        {"200 on board: never refused, the load drops to 0", 200, 0.2f, -100, 0, 0},
        {"drained since last written: the drain comes back", 700, 0.5f, 400, 0.4f, 400},
    };
    for (const Case& c : cases) {
        StationFixture f({.kind = Kind::OilDelivery, .truck = {0, 1, 0}});
        f.gm().CurrentgalnCollected = c.collected;
        f.SetOilGauge(c.gauge);
        DeliverOnce(f);
        // deliverGallons keeps the raw difference and may be negative: 200 - 300 = -100, while the
        // gauge and CurrentgalnCollected stop at 0.
        EXPECT_FLOAT_EQ(f.gm().deliverGallons, c.deliverGallons) << c.name;
        EXPECT_NEAR(f.oilGauge(), c.gaugeAfter, 1e-6) << c.name;
        EXPECT_NEAR(f.gm().CurrentgalnCollected, c.collectedAfter, 1e-3) << c.name;
        EXPECT_EQ(f.oilFill().Litre, 0) << c.name << ": nobody fills at a delivery point";
        EXPECT_EQ(f.gm().DeliveryPoint, 1) << c.name;
    }
}

TEST(OilFillGallons, AFullTankServesThreeDeliveriesOf300AndAFourthEmptiesIt) {
    StationFixture f({.kind = Kind::OilDelivery, .pointComp = 10, .truck = {0, 1, 0}});
    f.gm().CurrentgalnCollected = 1000;
    f.SetOilGauge(1);
    std::vector<float> left;
    for (int i = 0; i < 4; ++i) {
        DeliverOnce(f);
        left.push_back(f.gm().CurrentgalnCollected);
    }
    ASSERT_EQ(left.size(), 4u);
    EXPECT_NEAR(left[0], 700, 1e-2);
    EXPECT_NEAR(left[1], 400, 1e-2);
    EXPECT_NEAR(left[2], 100, 1e-2);
    // The fourth delivery finds 100 and takes 300; the result of -200 is cut to 0, so this value
    // can be compared exactly while the others may carry rounding.
    EXPECT_EQ(left[3], 0);
    EXPECT_EQ(f.gm().DeliveryPoint, 1) << "one station counts its point once";
}

TEST(OilFillGallons, FillingWritesTheGallonsAndEmptyingLeavesThem) {
    StationFixture f({.kind = Kind::oilPickup, .truck = {0, 1, 0}});
    OilFill& s = f.oilFill();
    s.OilHndButton(true);
    f.Seconds(3);
    EXPECT_NEAR(f.oilGauge(), 0.3, 0.005);
    EXPECT_FLOAT_EQ(s.Litre, f.oilGauge() * 1000);
    EXPECT_FLOAT_EQ(f.gm().CurrentgalnCollected, s.Litre);
    s.OilHndButton(false);
    s.Oilemptybutton(true);
    f.Seconds(1);
    s.Oilemptybutton(false);
    EXPECT_NEAR(f.oilGauge(), 0.2, 0.005);
    EXPECT_FLOAT_EQ(f.gm().CurrentgalnCollected, s.Litre) << "emptying writes neither";
    // Litre is still near 300 from the filling while the gauge now stands for about 200 gallons.
    // Asking for 90 of the 100 between them allows for a few frames more or less.
    EXPECT_GT(s.Litre, f.oilGauge() * 1000 + 90);
}

TEST(OilFillRules, OnlyATruckFasterThanThreeIsBraked) {
    struct Case {
        Vector3 velocity;
        bool stopped;
    };
    // The limit applies to the length of the velocity and is strict: exactly 3 passes forwards or
    // sideways, 3.01 is stopped, and (-12, 0, 5) has length 13, so a negative component does not
    // hide the speed.
    const Case cases[] = {{{0, 0, 3}, false}, {{3, 0, 0}, false}, {{0, 0, 3.01f}, true}, {{-12, 0, 5}, true}};
    for (Kind kind : {Kind::oilPickup, Kind::OilDelivery, Kind::oilempty, Kind::Mechanics})
        for (const Case& c : cases) {
            StationFixture f({.kind = kind, .truck = {0, 1, 0}});
            if (kind == Kind::oilempty) f.SetOilGauge(0.5f);
            f.truckBody().SetVelocity(c.velocity);
            f.oilFill().OnTriggerStay(f.truckCollider());
            Vector3 v = f.truckBody().velocity();
            // Braking is a full stop within one physics step, not a gradual slowdown, so the speed
            // is compared with 0 exactly.
            EXPECT_EQ(v.magnitude() == 0, c.stopped)
                << static_cast<int>(kind) << " at " << c.velocity.magnitude();
        }
}

TEST(OilFillRules, AStationWhoseLitreIsAboveItsRequirementAcceptsNoTruck) {
    // Acceptance refuses only a Litre strictly above 300, so 300 gets in and 300.5 does not. A
    // refused truck starts no cut-scene, which is why its fade count stays at 0.
    for (float litre : {300.0f, 300.5f}) {
        StationFixture f({.kind = Kind::oilPickup});
        f.oilFill().Litre = litre;
        EXPECT_EQ(f.DriveIn(), litre <= 300) << litre;
        EXPECT_EQ(f.FadeToggles(), litre <= 300 ? 1 : 0) << litre;
    }
}

TEST(OilFillRules, ATruckLeavingAPickupWithTooLittleOilStaysAccepted) {
    StationFixture f({.kind = Kind::oilPickup});
    ASSERT_TRUE(f.DriveIn());
    // The cut-scene toggles the fade as it starts and again after 2.5 seconds, so this wait sees
    // it end. Those are the two toggles counted below.
    f.Seconds(2.55);
    f.oilFill().Litre = 299; // as if filled elsewhere and released
    f.truckBody().isKinematic = false;
    // At 299, one gallon short of 300, the exit leaves isTruckEnter set. With the flag still set
    // the next entry is not a new arrival, so no second accepted event follows.
    f.oilFill().OnTriggerExit(f.truckCollider());
    EXPECT_TRUE(f.oilFill().isTruckEnter);
    f.oilFill().OnTriggerEnter(f.truckCollider());
    f.Steps(1);
    EXPECT_EQ(f.FadeToggles(), 2) << "coming back starts no new cut-scene";
    EXPECT_EQ(f.StationEvents(), Events{"accepted"});
}

TEST(OilFillRules, LettingGoOfTheFillButtonAtTheRequirementNeitherFreezesNorReleases) {
    StationFixture f({.kind = Kind::oilPickup, .truck = {0, 1, 0}});
    OilFill& s = f.oilFill();
    f.Steps(1);
    ASSERT_TRUE(s.isTruckEnter);
    // The fill messages turn at 600, not at the 300 that decides acceptance. Below 600 the button
    // reports too little, above it enough, and at exactly 600 it does neither.
    s.Litre = 600;
    f.ui().Isfull->SetText("earlier");
    // Both starting states are tried, because with only one of them a call that froze or released
    // the truck regardless could pass unseen.
    for (bool frozen : {true, false}) {
        f.truckBody().isKinematic = frozen;
        f.Obj("CarController")->SetActive(!frozen);
        s.OilHndButton(false);
        EXPECT_EQ(f.truckBody().isKinematic, frozen);
        EXPECT_EQ(f.Shown("CarController"), !frozen);
        EXPECT_EQ(f.fillMessage(), "earlier") << "no new message";
    }
    // The release at exactly 600 comes from the physics step instead: OnTriggerStay frees the
    // truck and brings the controls back.
    f.truckBody().isKinematic = true;
    s.OnTriggerStay(f.truckCollider());
    EXPECT_FALSE(f.truckBody().isKinematic) << "the next step in the volume releases it";
    EXPECT_TRUE(f.Shown("CarController"));
}

TEST(OilFillRules, FillMessagesOnLettingGoAndAtTheCutScene) {
    struct Case {
        const char* name;
        float litre, gauge;
        bool cutscene; // Cutscene_Start, else OilHndButton(false)
        const char* message;
        bool frozen; // the truck stands in the volume, which releases it from 600 gallons on
    };
    // Both routes share the 600 limit, but only the cut-scene has a separate text for a full tank:
    // 1000 gives the requirement message on letting go and "Oil is full" on arrival.
    const Case cases[] = {
        {"letting go below the requirement", 300, 0.3f, false, "Oil is less than the requirement", true},
        {"letting go above it", 700, 0.7f, false, "Oil is upto your requirement", false},
        {"letting go with a full tank", 1000, 1, false, "Oil is upto your requirement", false},
        {"arriving empty", 0, 0, true, "Oil is less than the requirement", true},
        {"arriving above the requirement", 700, 0.7f, true, "Oil is upto your requirement", false},
        {"arriving full", 1000, 1, true, "Oil is full", false},
        {"arriving at the requirement", 600, 0.6f, true, "", false},
    };
    for (const Case& c : cases) {
        // The truck starts off centre and is turned by 20 degrees, so that the cut-scene's move to
        // the station's x and z can be told apart from the height and heading it must keep.
        StationFixture f({.kind = Kind::oilPickup, .truck = {3, 1.5f, 1}});
        OilFill& s = f.oilFill();
        s.Litre = c.litre;
        f.SetOilGauge(c.gauge);
        f.truck().transform().SetRotation(Quaternion::Euler(0, 20, 0));
        if (c.cutscene) {
            s.StartSequence(s.Cutscene_Start(7)); // the argument is not read
            f.Seconds(2.55);
            Vector3 at = f.truck().transform().position();
            EXPECT_NEAR(at.x, 0, 1e-4) << c.name;
            EXPECT_NEAR(at.z, 0, 1e-4) << c.name;
            EXPECT_FLOAT_EQ(at.y, 1.5f) << c.name << ": placed at its own height";
            EXPECT_NEAR(f.truck().transform().rotation().eulerAngles().y, 20, 0.01) << c.name;
            EXPECT_TRUE(f.Shown("OilButn")) << c.name;
        } else {
            s.OilHndButton(false);
        }
        EXPECT_EQ(f.fillMessage(), c.message) << c.name;
        EXPECT_EQ(f.truckBody().isKinematic, c.frozen) << c.name;
        EXPECT_EQ(f.Shown("Marker"), c.gauge < 1) << c.name;
    }
}

TEST(OilFillRules, TheRepairCompletesOnlyWhenTheGaugeIsExactlyOne) {
    StationFixture f({.kind = Kind::Mechanics, .truck = {0, 1, 40}});
    OilFill& s = f.oilFill();
    // Oil_fill is a rate per second, spread over frames of 0.02 s. Starting two frames short of
    // full gives one frame in which a nearly full gauge is seen to complete nothing.
    f.ui().Mech_img->SetFillAmount(0.99f);
    s.Oil_fill = 0.25f; // 0.005 a frame: 0.995 after one frame, 1 (kept) after two
    s.Mechanicbutton(true);
    f.Steps(1);
    EXPECT_TRUE(f.Shown("Station"));
    EXPECT_TRUE(f.StationEvents().empty());
    f.Steps(1);
    EXPECT_EQ(f.repairGauge(), 1);
    EXPECT_EQ(f.StationEvents(), Events{"repaired"});
    EXPECT_FALSE(f.Shown("Station"));
}

TEST(OilFillRules, AMechanicWithAnEmptyTankAndAFullRepairGaugeDoesNothing) {
    StationFixture f({.kind = Kind::Mechanics, .truck = {0, 1, 0}});
    f.ui().Mech_img->SetFillAmount(1);
    // The slider is hidden beforehand and the truck set well above the braking limit of 3, so that
    // either effect of a normal step would be visible.
    f.Obj("mech_slider")->SetActive(false);
    f.truckBody().SetVelocity({0, 0, 10});
    f.oilFill().OnTriggerStay(f.truckCollider());
    EXPECT_FLOAT_EQ(f.truckBody().velocity().z, 10) << "not even braked";
    EXPECT_FALSE(f.Shown("mech_slider"));
}

TEST(OilFillRules, TheExplosionIsScheduledOnceAndDoesNotTestTheOilAgain) {
    StationFixture f({.kind = Kind::Mechanics});
    f.SetOilGauge(0.2f);
    ASSERT_TRUE(f.DriveIn());
    f.Steps(10);      // ten steps find oil on board
    f.SetOilGauge(0); // drained meanwhile: it goes off all the same
    // The explosion is due 6.7 seconds after the first step that finds oil. Ten steps take 0.2
    // seconds, so one scheduled by the tenth would be due at 6.9, still within this wait.
    f.Seconds(7);
    EXPECT_EQ(f.StationEvents(), (Events{"accepted", "exploded"}));
}

TEST(OilFillRules, StationButtonsWithoutAStationInCurrentPointDoNothing) {
    StationFixture f({.kind = Kind::oilPickup, .truck = {0, 1, -40}});
    for (bool hasPoint : {true, false}) {
        f.gm().CurrentPoint = hasPoint ? f.Obj("DeliveryPoint") : nullptr; // a point with no OilFill, or none
        // All four buttons are held together, and the frames give a flag that got through time to
        // move the gauge.
        f.ui().OilSliderFill(true);
        f.ui().DeliverySliderFill(true);
        f.ui().MechanicSliderFill(true);
        f.ui().OilEmptyslider(true);
        f.Steps(5);
        EXPECT_FALSE(f.oilFill().S_active);
        EXPECT_FALSE(f.oilFill().Delivery_act);
        EXPECT_EQ(f.oilGauge(), 0);
    }
    EXPECT_EQ(f.lf.t.log.Count(LogLevel::Error), 0);
}

TEST(OilFillRules, TheHudButtonsReachTheCurrentStation) {
    StationFixture f({.kind = Kind::oilPickup, .truck = {0, 1, -40}});
    OilFill& s = f.oilFill();
    f.gm().CurrentPoint = f.Obj("Station");
    using Op = void (UIController::*)(bool);
    struct Case {
        Op op;
        bool OilStation::*flag;
        bool hidesControls; // the fill button hides them in the frame update instead
    };
    const Case cases[] = {{&UIController::OilSliderFill, &OilStation::S_active, false},
                          {&UIController::DeliverySliderFill, &OilStation::Delivery_act, true},
                          {&UIController::MechanicSliderFill, &OilStation::Mechanic_act, true},
                          {&UIController::OilEmptyslider, &OilStation::oilempty_act, true}};
    for (const Case& c : cases) {
        // The previous case may have left the controls hidden, so each one starts with them shown.
        f.Obj("CarController")->SetActive(true);
        (f.ui().*c.op)(true);
        EXPECT_TRUE(s.*c.flag);
        // No frame runs between the press and this check, so it sees the button's own work only.
        // The fill button therefore leaves the controls shown at this point.
        EXPECT_EQ(f.Shown("CarController"), !c.hidesControls);
        (f.ui().*c.op)(false);
        EXPECT_FALSE(s.*c.flag);
    }
}

TEST(OilFillRules, CompleteAfterRunsTheConfiguredActionsInOrder) {
    StationFixture f({.kind = Kind::oilPickup, .truck = {0, 1, -40}});
    OilFill& s = f.oilFill();
    for (const char* name : {"OilFlow", "Explosion"}) {
        Binding b;
        b.target = f.Obj(name);
        b.component = "GameObject";
        b.op = "SetActive";
        b.arg = true;
        s.AfterComplete.calls.push_back(b);
    }
    // Each Binding is a call kept as data, here SetActive with true on one object. CompleteAfter
    // makes the calls before it returns, so no frame is needed before looking.
    s.CompleteAfter();
    EXPECT_TRUE(f.Shown("OilFlow"));
    EXPECT_TRUE(f.Shown("Explosion"));
}

} // namespace
} // namespace tk
