#include <gtest/gtest.h>

#include "support/PhysicsFixture.h"

namespace tk {
namespace {

using test::ContactLog;
using test::PhysicsTest;

// What one side of a pair is. Box2D by itself pairs only shapes of which one is on a dynamic body;
// the world finds the others.
enum class Side {
    StaticTrigger,
    StaticSolid,
    DynamicTrigger,
    DynamicSolid,
    KinematicTrigger,
    KinematicSolid,
    TriggerOnChildOfDynamic, // a trigger volume on a child object of a moving body
    SolidOfThatSameBody,     // a solid collider of the body the previous side belongs to
};

struct PairCase {
    const char* name;
    Side a, b;
    bool reports;
};

// Builds side `s` at the origin as object `name`; `previous` is the object built for side a.
GameObject& BuildSide(PhysicsTest& t, Side s, const char* name, GameObject* previous) {
    switch (s) {
    case Side::StaticTrigger:
    case Side::StaticSolid: {
        GameObject& o = t.Object(name, {});
        t.Box(o, {2, 1, 2}, s == Side::StaticTrigger);
        return o;
    }
    case Side::DynamicTrigger:
    case Side::DynamicSolid:
    case Side::KinematicTrigger:
    case Side::KinematicSolid: {
        GameObject& o = t.Object(name, {0.5f, 0, 0});
        bool kinematic = s == Side::KinematicTrigger || s == Side::KinematicSolid;
        t.Body(o, kinematic);
        t.Ball(o, 0.5f, s == Side::DynamicTrigger || s == Side::KinematicTrigger);
        return o;
    }
    case Side::TriggerOnChildOfDynamic: {
        GameObject& truck = t.Object(std::string(name) + "Body", {0, 0, -3});
        t.Body(truck);
        t.Box(truck, {1, 1, 1});
        GameObject& volume = t.Object(name, {0, 0, 0}, &truck);
        t.Box(volume, {3, 1, 3}, true);
        return volume;
    }
    case Side::SolidOfThatSameBody: {
        GameObject* body = previous->transform().parent();
        GameObject& o = t.Object(name, {0, 0, 0.5f}, body);
        t.Box(o, {1, 1, 1});
        return o;
    }
    }
    return t.Make(name);
}

class TriggerPairKinds : public testing::TestWithParam<PairCase> {};

TEST_P(TriggerPairKinds, ReportToBothSidesOrToNeither) {
    const PairCase& c = GetParam();
    PhysicsTest t;
    GameObject& a = BuildSide(t, c.a, "A", nullptr);
    GameObject& b = BuildSide(t, c.b, "B", &a);
    ContactLog& logA = t.Log(a);
    ContactLog& logB = t.Log(b);
    t.Steps(4);
    if (c.reports) {
        EXPECT_EQ(logA.Count("enter B"), 1);
        EXPECT_EQ(logB.Count("enter A"), 1);
        EXPECT_EQ(logA.Count("stay B"), 3) << "a stay in every step after the enter";
        EXPECT_EQ(logB.Count("stay A"), 3);
        EXPECT_EQ(t.world().triggerPairCount(), 1u);
    } else {
        EXPECT_EQ(logA.CountPrefix("enter") + logA.CountPrefix("stay"), 0);
        EXPECT_EQ(logB.CountPrefix("enter") + logB.CountPrefix("stay"), 0);
        EXPECT_EQ(t.world().triggerPairCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TriggerPairKinds,
    testing::Values(
        PairCase{"StaticTriggerDynamicSolid", Side::StaticTrigger, Side::DynamicSolid, true},
        PairCase{"StaticTriggerKinematicSolid", Side::StaticTrigger, Side::KinematicSolid, true},
        PairCase{"StaticTriggerDynamicTrigger", Side::StaticTrigger, Side::DynamicTrigger, true},
        PairCase{"StaticTriggerKinematicTrigger", Side::StaticTrigger, Side::KinematicTrigger, true},
        PairCase{"KinematicTriggerStaticSolid", Side::KinematicTrigger, Side::StaticSolid, true},
        PairCase{"KinematicTriggerKinematicSolid", Side::KinematicTrigger, Side::KinematicSolid, true},
        PairCase{"DynamicTriggerDynamicSolid", Side::DynamicTrigger, Side::DynamicSolid, true},
        PairCase{"ChildTriggerOfMovingBodyStaticTrigger", Side::TriggerOnChildOfDynamic, Side::StaticTrigger,
                 true},
        PairCase{"ChildTriggerOfMovingBodyStaticSolid", Side::TriggerOnChildOfDynamic, Side::StaticSolid,
                 true},
        PairCase{"StaticTriggerStaticSolid", Side::StaticTrigger, Side::StaticSolid, false},
        PairCase{"StaticTriggerStaticTrigger", Side::StaticTrigger, Side::StaticTrigger, false},
        PairCase{"SolidsCollideButDoNotTrigger", Side::DynamicSolid, Side::StaticSolid, false},
        PairCase{"TriggerAndSolidOfTheSameBody", Side::TriggerOnChildOfDynamic, Side::SolidOfThatSameBody,
                 false}),
    [](const testing::TestParamInfo<PairCase>& p) { return std::string(p.param.name); });

// A station: a static trigger volume 4 x 4 centred at x = 10, with a recorder.
struct StationScene {
    explicit StationScene(PhysicsTest& t, Vector3 truckAt = {0, 0, 0}, float truckSpeed = 5)
        : station(t.Object("Station", {10, 0, 0})), truck(t.Object("Truck", truckAt)) {
        t.Box(station, {4, 1, 4}, true);
        stationLog = &t.Log(station);
        body = &t.Body(truck);
        t.Box(truck, {1, 1, 2});
        truckLog = &t.Log(truck);
        body->SetVelocity({truckSpeed, 0, 0});
    }
    GameObject& station;
    GameObject& truck;
    Rigidbody* body;
    ContactLog* stationLog;
    ContactLog* truckLog;
};

TEST(Triggers, ABodyDrivingThroughGetsOneEnterAStayEveryStepInsideAndOneExit) {
    PhysicsTest t;
    StationScene s(t);
    t.StepSeconds(4); // from x 0 to x 20 at 5 units per second
    for (ContactLog* log : {s.stationLog, s.truckLog}) {
        std::string other = log == s.stationLog ? "Truck" : "Station";
        EXPECT_EQ(log->Count("enter " + other), 1);
        EXPECT_EQ(log->Count("exit " + other), 1);
        int enterStep = log->StepOf("enter " + other);
        int exitStep = log->StepOf("exit " + other);
        // The truck (0.5 wide each way) overlaps the volume (8..12) while its centre is in 7.5..12.5:
        // 5 units at 0.1 per step.
        EXPECT_NEAR(exitStep - enterStep, 50, 1);
        EXPECT_EQ(log->Count("stay " + other), exitStep - enterStep - 1)
            << "a stay every step between, none in the steps of the enter and the exit";
        EXPECT_EQ(log->StepOf("stay " + other), enterStep + 1);
    }
    EXPECT_EQ(s.stationLog->events.front(), "enter Truck");
    EXPECT_EQ(s.stationLog->events.back(), "exit Truck");
}

TEST(Triggers, EveryComponentOfTheObjectHearsIncludingDisabledOnes) {
    PhysicsTest t;
    StationScene s(t, {10, 0, 0}, 0);
    ContactLog& second = t.Log(s.station);
    ContactLog& disabled = t.Log(s.station);
    disabled.SetEnabled(false);
    t.Steps(2);
    for (ContactLog* log : {s.stationLog, &second, &disabled}) {
        EXPECT_EQ(log->Count("enter Truck"), 1);
        EXPECT_EQ(log->Count("stay Truck"), 1);
    }
}

TEST(Triggers, LeavingTheWorldSendsNoExitAndComingBackEntersAtTheNextStep) {
    struct Way {
        const char* name;
        void (*leave)(StationScene&);
        void (*back)(StationScene&);
    };
    const Way ways[] = {
        {"truck deactivated", [](StationScene& s) { s.truck.SetActive(false); },
         [](StationScene& s) { s.truck.SetActive(true); }},
        {"station deactivated", [](StationScene& s) { s.station.SetActive(false); },
         [](StationScene& s) { s.station.SetActive(true); }},
        {"truck's collider disabled",
         [](StationScene& s) { s.truck.GetComponent<Collider>()->SetEnabled(false); },
         [](StationScene& s) { s.truck.GetComponent<Collider>()->SetEnabled(true); }},
        {"station's collider disabled",
         [](StationScene& s) { s.station.GetComponent<Collider>()->SetEnabled(false); },
         [](StationScene& s) { s.station.GetComponent<Collider>()->SetEnabled(true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        PhysicsTest t;
        StationScene s(t, {10, 0, 0}, 0);
        t.Steps(3);
        way.leave(s);
        t.Steps(3);
        EXPECT_EQ(t.world().triggerPairCount(), 0u);
        EXPECT_EQ(s.stationLog->CountPrefix("exit") + s.truckLog->CountPrefix("exit"), 0);
        int staysBefore = s.stationLog->Count("stay Truck");
        EXPECT_EQ(staysBefore, 2) << "no stay while away";
        way.back(s);
        EXPECT_EQ(s.stationLog->Count("enter Truck"), 1) << "not at once";
        t.Steps(1);
        EXPECT_EQ(s.stationLog->Count("enter Truck"), 2);
        EXPECT_EQ(s.truckLog->Count("enter Station"), 2);
        t.Steps(1);
        EXPECT_EQ(s.stationLog->Count("stay Truck"), staysBefore + 1);
    }
}

TEST(Triggers, ADestroyedObjectVanishesWithoutMessages) {
    PhysicsTest t;
    StationScene s(t, {10, 0, 0}, 0);
    t.Steps(2);
    size_t colliders = t.world().colliderCount();
    t.engine.Destroy(s.truck);
    t.Steps(3);
    EXPECT_EQ(t.world().colliderCount(), colliders - 1);
    EXPECT_EQ(t.world().bodyCount(), 0u);
    EXPECT_EQ(t.world().triggerPairCount(), 0u);
    EXPECT_EQ(s.stationLog->CountPrefix("exit"), 0);
    EXPECT_EQ(s.stationLog->Count("stay Truck"), 2) << "the frame of the Destroy call still steps";
}

TEST(Triggers, FreezingATruckInsideAVolumeKeepsItStayingUntilItDrivesOut) {
    PhysicsTest t;
    StationScene s(t, {10, 0, 0}, 0);
    t.Steps(2);
    s.body->isKinematic = true; // kinematic against static: a pair Box2D never makes
    t.Steps(10);
    EXPECT_EQ(s.stationLog->Count("stay Truck"), 11);
    s.body->isKinematic = false;
    s.body->SetVelocity({10, 0, 0});
    t.StepSeconds(1);
    EXPECT_EQ(s.stationLog->Count("enter Truck"), 1);
    EXPECT_EQ(s.stationLog->Count("exit Truck"), 1);
}

TEST(Triggers, AVolumeOnAMovingBodyFindsStaticVolumesOnItsWay) {
    PhysicsTest t;
    GameObject& truck = t.Object("Truck", {0, 0, 0});
    Rigidbody& body = t.Body(truck);
    t.Box(truck, {1, 1, 1});
    GameObject& sight = t.Object("Sight", {0, 0, 0}, &truck);
    t.Box(sight, {4, 1, 4}, true);
    ContactLog& sightLog = t.Log(sight);
    ContactLog* nodeLogs[3];
    for (int i = 0; i < 3; ++i) {
        GameObject& node = t.Object("Node" + std::to_string(i), {5.0f + 5.0f * i, 0, 1.5f});
        t.Ball(node, 0.5f, true);
        nodeLogs[i] = &t.Log(node);
    }
    body.SetVelocity({5, 0, 0});
    t.StepSeconds(4);
    EXPECT_EQ(sightLog.Count("enter Node0"), 1);
    EXPECT_EQ(sightLog.Count("enter Node1"), 1);
    EXPECT_EQ(sightLog.Count("enter Node2"), 1);
    EXPECT_LT(sightLog.StepOf("enter Node0"), sightLog.StepOf("enter Node1"));
    EXPECT_LT(sightLog.StepOf("enter Node1"), sightLog.StepOf("enter Node2"));
    EXPECT_EQ(sightLog.Count("exit Node2"), 1);
    for (ContactLog* n : nodeLogs) {
        EXPECT_EQ(n->Count("enter Sight"), 1);
        EXPECT_EQ(n->Count("enter Truck"), 0) << "the truck's own box passes beside the nodes";
    }
}

TEST(Triggers, StaticVolumesFollowTheirTransformOntoASleepingBody) {
    PhysicsTest t;
    StationScene s(t, {0, 0, 0}, 0);
    t.StepSeconds(2);
    ASSERT_TRUE(s.body->isSleeping());
    s.station.transform().SetPosition({1, 0, 0});
    t.Steps(1);
    EXPECT_EQ(s.stationLog->Count("enter Truck"), 1);
    s.station.transform().SetPosition({10, 0, 0});
    t.Steps(1);
    EXPECT_EQ(s.stationLog->Count("exit Truck"), 1);
}

TEST(Triggers, AKinematicBodySetIntoAVolumeEntersAtTheNextStep) {
    PhysicsTest t;
    StationScene s(t, {0, 0, 0}, 0);
    s.body->isKinematic = true;
    t.Steps(2);
    s.truck.transform().SetPosition({10, 3, 0});
    t.Steps(1);
    EXPECT_EQ(s.stationLog->Count("enter Truck"), 1);
    EXPECT_FLOAT_EQ(s.truck.transform().position().y, 3) << "height is the transform's";
}

// Both sides stand still (the truck asleep): a change of one collider in place must still be seen.
TEST(Triggers, AColliderChangedInPlaceIsLookedAtAgain) {
    struct Change {
        const char* name;
        Vector3 truckAt;
        void (*change)(StationScene&);
        const char* expected; ///< the station's first message after the change
    };
    const Change changes[] = {
        {"the volume grows over the truck",
         {5, 0, 0},
         [](StationScene& s) {
             s.station.GetComponent<BoxCollider>()->size = {12, 1, 12};
         },
         "enter Truck"},
        {"the volume shrinks away from the truck",
         {8.5f, 0, 0},
         [](StationScene& s) {
             s.station.GetComponent<BoxCollider>()->size = {1, 1, 1};
         },
         "exit Truck"},
        {"the volume becomes solid",
         {10, 0, 0},
         [](StationScene& s) { s.station.GetComponent<BoxCollider>()->isTrigger = false; },
         "exit Truck"},
        {"the truck's collider moves on its body",
         {5, 0, 0},
         [](StationScene& s) {
             s.truck.GetComponent<BoxCollider>()->center = {4.5f, 0, 0};
         },
         "enter Truck"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        PhysicsTest t;
        StationScene s(t, c.truckAt, 0);
        t.StepSeconds(2);
        ASSERT_TRUE(s.body->isSleeping());
        size_t before = s.stationLog->events.size();
        c.change(s);
        t.Steps(1);
        ASSERT_GT(s.stationLog->events.size(), before);
        EXPECT_EQ(s.stationLog->events[before], c.expected);
    }
}

// A truck standing at the origin (a 1 x 2 box on a body), for volumes brought to it.
Rigidbody& TruckAtOrigin(PhysicsTest& t) {
    GameObject& truck = t.Object("Truck", {});
    Rigidbody& body = t.Body(truck);
    t.Box(truck, {1, 1, 2});
    return body;
}

// Lets the truck fall asleep, makes the change and expects the volume to hear the truck enter at the
// next step: only the change can tell the step to look again.
template <class F>
void ExpectEnterAfter(PhysicsTest& t, Rigidbody& truck, ContactLog& volumeLog, F&& change) {
    t.StepSeconds(2);
    ASSERT_TRUE(truck.isSleeping());
    ASSERT_TRUE(volumeLog.events.empty());
    change();
    t.Steps(1);
    ASSERT_FALSE(volumeLog.events.empty());
    EXPECT_EQ(volumeLog.events[0], "enter Truck");
}

// A round collider changed in place (the step compares its fields without making its shape): a volume
// beside the sleeping truck reaches it by one field written in place.
TEST(Triggers, ARoundColliderChangedInPlaceIsLookedAtAgain) {
    struct Change {
        const char* name;
        bool capsule;
        CapsuleAxis axis;
        float height;
        void (*change)(GameObject& volume);
    };
    const Change changes[] = {
        {"a sphere's radius", false, CapsuleAxis::Y, 0,
         [](GameObject& v) { v.GetComponent<SphereCollider>()->radius = 6; }},
        {"a standing capsule's radius", true, CapsuleAxis::Y, 2,
         [](GameObject& v) { v.GetComponent<CapsuleCollider>()->radius = 6; }},
        {"a lying capsule's height", true, CapsuleAxis::X, 2,
         [](GameObject& v) { v.GetComponent<CapsuleCollider>()->height = 12; }},
        {"a standing capsule laid along x", true, CapsuleAxis::Y, 12,
         [](GameObject& v) { v.GetComponent<CapsuleCollider>()->axis = CapsuleAxis::X; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        PhysicsTest t;
        Rigidbody& truck = TruckAtOrigin(t);
        GameObject& volume = t.Object("Volume", {5, 0, 0});
        if (c.capsule) {
            auto& capsule = volume.AddComponent<CapsuleCollider>();
            capsule.radius = 0.5f;
            capsule.height = c.height;
            capsule.axis = c.axis;
            capsule.isTrigger = true;
        } else {
            t.Ball(volume, 1, true);
        }
        ExpectEnterAfter(t, truck, t.Log(volume), [&] { c.change(volume); });
    }
}

// Ways to carry a volume on a child object (`volume` under `block`) onto the truck at the origin
// without a write of the volume's own transform.
void MoveBlockOver(PhysicsTest&, GameObject& block, GameObject&) {
    block.transform().SetPosition({0.5f, 0, 0});
}
void MoveBlockTwice(PhysicsTest&, GameObject& block, GameObject&) {
    block.transform().SetPosition({30, 0, 0});
    block.transform().SetPosition({1, 0, 0}); // no read between the two writes
}
void ScaleBlock(PhysicsTest&, GameObject& block, GameObject&) {
    block.transform().SetLocalScale({6, 1, 6});
}
void TurnBlock(PhysicsTest&, GameObject& block, GameObject&) {
    block.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
}
void ReparentVolume(PhysicsTest& t, GameObject&, GameObject& volume) {
    volume.SetParent(&t.Object("Over", {}), false);
}

TEST(Triggers, AVolumeFollowsEveryWriteAboveIt) {
    struct Change {
        const char* name;
        Vector3 blockAt;     ///< the volume's parent
        Vector3 volumeLocal; ///< the volume under it
        bool kinematic;      ///< the volume on a kinematic body of its own
        void (*change)(PhysicsTest&, GameObject& block, GameObject& volume);
    };
    const Change changes[] = {
        {"the parent moved over the truck", {10, 0, 0}, {}, false, MoveBlockOver},
        {"the parent written twice between two steps", {10, 0, 0}, {}, false, MoveBlockTwice},
        {"the parent scaled until the volume reaches the truck", {10, 0, 0}, {}, false, ScaleBlock},
        {"the parent turned, swinging the volume onto the truck", {-10, 0, 0}, {0, 0, 10}, false, TurnBlock},
        {"the volume moved under a parent over the truck", {10, 0, 0}, {}, false, ReparentVolume},
        {"the parent of a kinematic volume moved over the truck", {10, 0, 0}, {}, true, MoveBlockOver},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        PhysicsTest t;
        Rigidbody& truck = TruckAtOrigin(t);
        GameObject& block = t.Object("Block", c.blockAt);
        GameObject& volume = t.Make("Volume", &block);
        volume.transform().SetLocalPosition(c.volumeLocal);
        if (c.kinematic) t.Body(volume, true);
        t.Box(volume, {4, 1, 4}, true);
        ExpectEnterAfter(t, truck, t.Log(volume), [&] { c.change(t, block, volume); });
    }
}

// Ways for a volume to come to a walker that has been creeping along inside the same small stretch
// for a while (the volumes near it already looked up): a volume made where it is, one switched on, one
// whose box grows over it, a static one set onto it, and one on a kinematic body set onto it (both made
// after the walker, so that the walker is the side that looks).
void MakeVolumeAtWalker(PhysicsTest& t, GameObject&) {
    GameObject& v = t.Object("Volume", {0.1f, 0, 0});
    t.Box(v, {2, 1, 2}, true);
    t.Log(v);
}
void SwitchVolumeOn(PhysicsTest&, GameObject& volume) {
    volume.transform().SetPosition({0.1f, 0, 0});
    volume.SetActive(true);
}
void GrowVolume(PhysicsTest&, GameObject& volume) {
    volume.GetComponent<BoxCollider>()->size = {14, 1, 14};
}
void SetVolumeOnWalker(PhysicsTest&, GameObject& volume) {
    volume.transform().SetPosition({0.1f, 0, 0});
}

TEST(Triggers, ACreepingWalkerFindsEveryVolumeThatComesToIt) {
    struct Arrival {
        const char* name;
        bool kinematicVolume;
        bool volumeOff; ///< the waiting volume starts switched off
        void (*arrive)(PhysicsTest&, GameObject& volume);
    };
    const Arrival arrivals[] = {
        {"a volume made where the walker is", false, false, MakeVolumeAtWalker},
        {"a volume switched on over the walker", false, true, SwitchVolumeOn},
        {"a volume growing over the walker", false, false, GrowVolume},
        {"a static volume set onto the walker", false, false, SetVolumeOnWalker},
        {"a kinematic volume set onto the walker", true, false, SetVolumeOnWalker},
    };
    for (const Arrival& a : arrivals) {
        SCOPED_TRACE(a.name);
        PhysicsTest t;
        GameObject& walker = t.Object("Walker", {});
        Rigidbody& body = t.Body(walker);
        t.Ball(walker, 0.3f);
        ContactLog& log = t.Log(walker);
        GameObject& volume = t.Object("Waiting", {6, 0, 0});
        if (a.kinematicVolume) t.Body(volume, true);
        t.Box(volume, {2, 1, 2}, true);
        volume.SetActive(!a.volumeOff);
        body.SetVelocity({0.05f, 0, 0}); // a millimetre a step
        t.Steps(20);
        ASSERT_TRUE(log.events.empty());
        a.arrive(t, volume);
        t.Steps(1);
        ASSERT_FALSE(log.events.empty());
        EXPECT_EQ(log.events[0].rfind("enter ", 0), 0u) << log.events[0];
    }
}

// A volume on a body driving fast down a row of way-point volumes, then set back to the start and
// driven again: every volume within reach of its path is met once per run, in the order of the road,
// and the ones beside the road never.
TEST(Triggers, AFastVolumeMeetsEveryVolumeOnItsWayOncePerRun) {
    PhysicsTest t;
    GameObject& truck = t.Object("Truck", {0, 0, 0});
    Rigidbody& body = t.Body(truck);
    t.Box(truck, {1, 1, 1});
    GameObject& sight = t.Object("Sight", {0, 0, 0}, &truck);
    t.Box(sight, {2, 1, 2}, true);
    ContactLog& sightLog = t.Log(sight);
    std::vector<ContactLog*> near, beside;
    for (int i = 0; i < 30; ++i) {
        float x = 5.0f + 3.0f * static_cast<float>(i);
        float side = i % 2 ? 1.0f : -1.0f;
        GameObject& n = t.Object("Near" + std::to_string(i), {x, 0, 1.2f * side}); // reached
        t.Ball(n, 0.5f, true);
        near.push_back(&t.Log(n));
        GameObject& b = t.Object("Beside" + std::to_string(i), {x, 0, 3.0f * side}); // out of reach
        t.Ball(b, 0.5f, true);
        beside.push_back(&t.Log(b));
    }
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        body.SetPosition({0, 0, 0});
        body.SetVelocity({30, 0, 0}); // 0.6 a step
        t.StepSeconds(3.5);
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(near[static_cast<size_t>(i)]->Count("enter Sight"), run) << "node " << i;
            EXPECT_EQ(near[static_cast<size_t>(i)]->Count("exit Sight"), run) << "node " << i;
            EXPECT_EQ(beside[static_cast<size_t>(i)]->CountPrefix("enter"), 0) << "node " << i;
        }
    }
    for (int i = 1; i < 30; ++i)
        EXPECT_LT(sightLog.StepOf("enter Near" + std::to_string(i - 1)),
                  sightLog.StepOf("enter Near" + std::to_string(i)));
}

// A long static bar turned in place a little every step, its end sweeping over a sleeping walker: the
// walker is reached in the step the bar's end comes over it and left when it has passed, however
// little the bar's middle moves.
TEST(Triggers, ATurningBarReachesWhatItsEndSweepsOver) {
    PhysicsTest t;
    GameObject& walker = t.Object("Walker", {0, 0, 9});
    Rigidbody& body = t.Body(walker);
    t.Ball(walker, 0.3f);
    ContactLog& log = t.Log(walker);
    GameObject& bar = t.Object("Bar", {});
    t.Box(bar, {20, 1, 0.5f}, true); // along x: 90 degrees away from the walker
    t.StepSeconds(2);
    ASSERT_TRUE(body.isSleeping());
    // Turned 2 degrees a step toward the walker, the bar's axis passes 9 sin(angle) from it: 0.63 at 4
    // degrees (apart: half the bar's width and the walker's radius are 0.55), 0.31 at 2 (overlapping).
    int enterAt = -1, exitAt = -1;
    for (int k = 1; k <= 60; ++k) {
        bar.transform().SetRotation(Quaternion::Euler(0, -2.0f * static_cast<float>(k), 0));
        t.Steps(1);
        if (enterAt < 0 && log.Count("enter Bar") == 1) enterAt = k;
        if (exitAt < 0 && log.Count("exit Bar") == 1) exitAt = k;
    }
    EXPECT_EQ(enterAt, 44) << "at 2 degrees from the walker";
    EXPECT_EQ(exitAt, 47) << "at 4 degrees past it";
}

// A sight volume ahead of a body, set 2 cm further each step toward and past a static box (the box's
// edges fall half-way between steps, beyond the shapes' 1 cm skins): it enters in the step its front
// edge comes within the skins of the box (349: 1 cm of the skins' 2 left) and exits in the step after
// its back edge leaves them (652), as it always has; the same when the box is moved toward it while it
// is on its way, whose answers kept from before then no longer hold.
TEST(Triggers, ASightCreepingPastAStaticBoxMeetsItOnTheStepsItsEdgesCross) {
    struct Case {
        const char* name;
        float moveBoxTo; ///< where the box is set at `moveAt` (its x), or 0 to leave it
        int moveAt;
        int enterAt, exitAt;
    };
    const Case cases[] = {
        {"the box left where it is", 0, 0, 349, 652},
        {"the box moved 1.5 toward the sight", 8.5f, 150, 274, 577},
        // Less than the margin the pair's last answer had left: the sight's own keeps it no longer.
        {"the box moved 0.3 toward the sight near it", 9.7f, 310, 334, 637},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTest t;
        GameObject& truck = t.Object("Truck", {0.01f, 0, 0});
        t.Body(truck, true);
        GameObject& sight = t.Object("Sight", {0, 0, 3}, &truck);
        t.Box(sight, {4, 1, 6}, true); // x from -2 to 2 about the truck, z from 0 to 6
        ContactLog& log = t.Log(sight);
        GameObject& box = t.Object("Box", {10, 0, 2});
        t.Box(box, {2, 1, 2});
        int enterAt = -1, exitAt = -1;
        for (int k = 1; k <= 700; ++k) {
            if (k == c.moveAt && c.moveBoxTo != 0) box.transform().SetPosition({c.moveBoxTo, 0, 2});
            truck.transform().SetPosition({0.01f + 0.02f * static_cast<float>(k), 0, 0});
            t.Steps(1);
            if (enterAt < 0 && log.Count("enter Box") == 1) enterAt = k;
            if (exitAt < 0 && log.Count("exit Box") == 1) exitAt = k;
        }
        EXPECT_EQ(enterAt, c.enterAt);
        EXPECT_EQ(exitAt, c.exitAt);
        EXPECT_EQ(log.Count("enter Box"), 1);
        EXPECT_EQ(log.Count("exit Box"), 1);
    }
}

// A long sight volume (4 wide, 40 ahead of its body) turned 0.12 degrees a step beside a static box
// 30 ahead and 12 aside: its side sweeps over the box, which it enters at 16.08 degrees (the box's
// near corner 3.7 cm inside the skins; 3.2 cm outside a step before) and leaves at 27.84 (2.8 cm out
// past its other side). The far end travels 8 cm a step, the middle of the truck nothing.
TEST(Triggers, ALongSightTurningBesideAStaticBoxMeetsItOnTheStepsItsSidesCross) {
    PhysicsTest t;
    GameObject& truck = t.Object("Truck", {});
    t.Body(truck, true);
    GameObject& sight = t.Object("Sight", {0, 0, 20}, &truck);
    t.Box(sight, {4, 1, 40}, true);
    ContactLog& log = t.Log(sight);
    GameObject& box = t.Object("Box", {12, 0, 30});
    t.Box(box, {2, 1, 2});
    int enterAt = -1, exitAt = -1;
    for (int k = 1; k <= 300; ++k) {
        truck.transform().SetRotation(Quaternion::Euler(0, 0.12f * static_cast<float>(k), 0));
        t.Steps(1);
        if (enterAt < 0 && log.Count("enter Box") == 1) enterAt = k;
        if (exitAt < 0 && log.Count("exit Box") == 1) exitAt = k;
    }
    EXPECT_EQ(enterAt, 134);
    EXPECT_EQ(exitAt, 232);
    EXPECT_EQ(log.Count("enter Box"), 1);
    EXPECT_EQ(log.Count("exit Box"), 1);
}

// A pair stays with nobody listening on either side; a listener added to either side then hears its
// stays from the next step on, and the exit when it ends.
TEST(Triggers, AListenerAddedWhileAPairStaysHearsIt) {
    for (bool onTheVolume : {true, false}) {
        SCOPED_TRACE(onTheVolume ? "listener on the volume" : "listener on the truck");
        PhysicsTest t;
        GameObject& station = t.Object("Station", {});
        t.Box(station, {4, 1, 4}, true);
        GameObject& truck = t.Object("Truck", {});
        Rigidbody& body = t.Body(truck);
        t.Box(truck, {1, 1, 2});
        t.Steps(3);
        ASSERT_EQ(t.world().triggerPairCount(), 1u);
        ContactLog& log = t.Log(onTheVolume ? station : truck);
        t.Steps(2);
        EXPECT_EQ(log.Count(onTheVolume ? "stay Truck" : "stay Station"), 2);
        body.SetPosition({30, 0, 0});
        t.Steps(1);
        EXPECT_EQ(log.Count(onTheVolume ? "exit Truck" : "exit Station"), 1);
    }
}

// Hears through the override of its base.
class InheritedContactLog : public ContactLog {};

TEST(Triggers, AComponentHearsThroughAnOverrideItInherits) {
    PhysicsTest t;
    StationScene s(t, {10, 0, 0}, 0);
    auto& heir = s.station.AddComponent<InheritedContactLog>();
    t.Steps(2);
    EXPECT_EQ(heir.Count("enter Truck"), 1);
    EXPECT_EQ(heir.Count("stay Truck"), 1);
}

// Deactivates the object of the other collider when a trigger enter arrives.
class HideOnEnter : public Component {
public:
    void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
};

TEST(Triggers, AHandlerThatHidesTheOtherObjectStopsItsMessagesAtOnce) {
    PhysicsTest t;
    StationScene s(t, {10, 0, 0}, 0);
    // The station's recorder hears first, then the hider hides the truck: the truck hears nothing.
    s.station.AddComponent<HideOnEnter>();
    t.Steps(3);
    EXPECT_EQ(s.stationLog->Count("enter Truck"), 1);
    EXPECT_TRUE(s.truckLog->events.empty());
    EXPECT_FALSE(s.truck.activeSelf());
    EXPECT_EQ(t.world().triggerPairCount(), 0u);
    EXPECT_EQ(s.stationLog->CountPrefix("exit"), 0);
}

TEST(Triggers, NoStepNoMessagesWhileTimeStandsStill) {
    PhysicsTest t;
    StationScene s(t, {10, 0, 0}, 0);
    t.Steps(2);
    t.engine.time().SetTimeScale(0);
    t.Steps(20);
    EXPECT_EQ(s.stationLog->Count("stay Truck"), 1);
    t.engine.time().SetTimeScale(1);
    t.Steps(1);
    EXPECT_EQ(s.stationLog->Count("stay Truck"), 2);
}

} // namespace
} // namespace tk
