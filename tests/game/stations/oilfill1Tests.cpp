// The second station variant: nothing on entering, a fade back and a close by kind on every exit,
// and the fill button of the current OilFill station let go.

#include <gtest/gtest.h>

#include "support/StationFixture.h"

namespace tk {
namespace {

using namespace test;

using Events = std::vector<std::string>;

// The truck keeps the fixture's default start outside the volume, so these tests drive it in and
// through.
StationOptions Variant(Kind kind) {
    return {.kind = kind, .variant = true};
}

TEST(oilfill1, EnteringChangesNothingAndEveryExitFadesBack) {
    StationFixture f(Variant(Kind::Mechanics));
    GameObject* point = f.gm().CurrentPoint.get();
    f.DriveUntil([&] { return f.truck().transform().position().z > -2; });
    EXPECT_EQ(f.FadeToggles(), 0);
    EXPECT_EQ(f.gm().CurrentPoint.get(), point);
    EXPECT_TRUE(f.Shown("CarController"));
    EXPECT_FALSE(f.truckBody().isKinematic);
    f.DriveOut();
    EXPECT_EQ(f.FadeToggles(), 1) << "the first exit, with an empty tank";
    f.Seconds(2.6);
    EXPECT_EQ(f.FadeToggles(), 2);
    EXPECT_TRUE(f.Shown("Main Camera"));
    EXPECT_FALSE(f.Shown("CutsceneCamera"));
    EXPECT_TRUE(f.Shown("Station")) << "a mechanic never closes this way";
    EXPECT_EQ(f.StationEvents(), Events{"released"});
    EXPECT_EQ(f.lf.t.log.Count(LogLevel::Error), 0) << "no OilFill in CurrentPoint: that call is skipped";
}

TEST(oilfill1, EachKindClosesOnExitByItsOwnRule) {
    struct Case {
        const char* name;
        Kind kind;
        float gauge, litre;
        bool closes;
    };
    // A pickup closes on either of two grounds, a full gauge or its own Litre having reached 300,
    // so 0.9 with 299 misses both. Emptying closes with the gauge at 0 and stays open at 0.1, a
    // delivery closes without a condition, and a mechanic stays open.
    const Case cases[] = {
        {"delivery, nothing delivered", Kind::OilDelivery, 0.5f, 0, true},
        {"pickup, full tank filled elsewhere", Kind::oilPickup, 1, 0, true},
        {"pickup, own Litre at the requirement", Kind::oilPickup, 0.3f, 300, true},
        {"pickup, neither", Kind::oilPickup, 0.9f, 299, false},
        {"emptying, empty tank", Kind::oilempty, 0, 0, true},
        {"emptying, oil left", Kind::oilempty, 0.1f, 0, false},
        {"mechanic", Kind::Mechanics, 0, 0, false},
    };
    for (const Case& c : cases) {
        StationFixture f(Variant(c.kind));
        f.SetOilGauge(c.gauge);
        f.station().Litre = c.litre;
        // Half full, so that the reset to 0 checked for a delivery is a visible change.
        f.ui().OilDelivery->SetFillAmount(0.5f);
        ASSERT_TRUE(f.DriveUntil([&] { return f.FadeToggles() == 1; })) << c.name; // through and out
        f.Seconds(2.45);
        EXPECT_TRUE(f.Shown("Station")) << c.name;
        // The close comes with the fade back, 2.5 seconds after the exit: still open at 2.45,
        // decided by 2.55.
        f.Seconds(0.1);
        EXPECT_EQ(f.Shown("Station"), !c.closes) << c.name;
        // A close hides the marker too, except at a delivery point, where the marker stays on.
        EXPECT_EQ(f.Shown("Marker"), !c.closes || c.kind == Kind::OilDelivery) << c.name;
        if (c.kind == Kind::OilDelivery) {
            EXPECT_EQ(f.deliveryGauge(), 0) << c.name;
            EXPECT_EQ(f.gm().DeliveryPoint, 0) << c.name << ": no point is counted";
        }
    }
}

TEST(oilfill1, LeavingLetsGoOfTheCurrentOilFillStationsFillButton) {
    StationFixture f(Variant(Kind::oilPickup));
    // The variant needs an OilFill in CurrentPoint to let go of, so one is placed on another
    // object. It is wired by hand from the variant's references, because it has to act on the same
    // truck, controls and message.
    GameObject& pump = *f.Obj("DeliveryPoint");
    OilFill& current = pump.AddComponent<OilFill>();
    const OilStation& variant = f.station();
    current.Ui = variant.Ui;
    current.g_manager = variant.g_manager;
    current.F_img = variant.F_img;
    // A marker of its own keeps its effects apart from the variant's marker.
    current.pickupCylinder = &f.lf.t.Make("PumpMarker");
    current.carcontroller = variant.carcontroller;
    current.oilTanker = variant.oilTanker;
    current.particle = variant.particle;
    current.OilButn = variant.OilButn;
    current.S_active = true;
    current.SetEnabled(false); // held, but not filling while the truck drives through
    f.gm().CurrentPoint = &pump;

    ASSERT_TRUE(f.DriveUntil([&] { return f.FadeToggles() == 1; }));
    EXPECT_FALSE(current.S_active);
    // Letting go with Litre at 0, below 600, freezes the truck and hides the controls on the way
    // out. The fade back that follows has to undo both, or the truck would be stuck outside the
    // station.
    EXPECT_EQ(f.fillMessage(), "Oil is less than the requirement") << "its Litre is 0";
    EXPECT_TRUE(f.truckBody().isKinematic) << "frozen: below the requirement";
    EXPECT_FALSE(f.Shown("CarController"));
    EXPECT_FALSE(f.station().S_active) << "the variant's own flag is not touched";
    f.Seconds(2.6);
    EXPECT_FALSE(f.truckBody().isKinematic) << "released by the fade back";
    EXPECT_TRUE(f.Shown("CarController"));
}

} // namespace
} // namespace tk
