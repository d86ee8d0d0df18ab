// Pedestrians walking the way-point graph, the sight volume's rules for "Enemy" characters and
// pedestrians, and what the truck does to a pedestrian.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "platform/physics/Collision.h"
#include "platform/vehicle/TrailerHitch.h"
#include "support/PedestrianFixture.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using namespace test;

// Height is dropped, so a walker whose origin sits above or below a node's still measures as
// arrived: an offset of (3, 7, 4) gives 5.
float DistanceXZ(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Two picks happen per placing: Shoot sets the behaviour's currentTargetNode, then the first
// physics step brings the contact with the start node, which picks anew and hands that node to the
// walker. Both are recorded in each round so they can be told apart.
TEST(PedestrianWalk, FirstContactIsItsOwnNodeAndGivesTheWalkerATarget) {
    PedestrianWorld w;
    GameObject& walker = w.Template();
    w.Pool({&walker}, 1);
    GameObject& start = w.Node("Start", {0, 0, 0});
    std::vector<GameObject*> choices = {&w.Node("N1", {10, 0, 0}), &w.Node("N2", {-10, 0, 0}),
                                        &w.Node("N3", {0, 0, 10})};
    w.Connect(start, choices);
    // Each end node leads to itself, so a walker that reached one would still find a connection
    // there.
    for (GameObject* c : choices)
        w.Connect(*c, {c});
    std::set<GameObject*> seen;
    int secondPickDiffers = 0;
    for (int i = 0; i < 30; ++i) {
        GameObject* p = w.pool->pooledObjects[0].get();
        auto& behaviour = *p->GetComponent<PedestrianBehaviour>();
        // Read before Shoot because the pooled object is reused: from the second round on, the
        // walker can still hold the target of the round before, so comparing with null would be
        // wrong.
        GameObject* walkerBefore = behaviour.aicc->target.get();
        w.pool->Shoot(&start);
        ASSERT_TRUE(p->activeSelf());
        GameObject* firstPick = behaviour.currentTargetNode.get();
        EXPECT_EQ(behaviour.aicc->target.get(), walkerBefore) << "the pool's pick does not touch the walker";
        w.Steps(1);
        GameObject* target = behaviour.aicc->target.get();
        // The comparison adds 0 or 1. With three even choices two independent picks differ in
        // about two rounds of three, some 20 of 30, so a total of 0 would mean that the contact
        // merely repeats the first pick.
        secondPickDiffers += target != firstPick;
        ASSERT_NE(target, nullptr) << "the contact with its own node set a target";
        EXPECT_EQ(target, behaviour.currentTargetNode.get());
        EXPECT_NE(std::find(choices.begin(), choices.end(), target), choices.end());
        seen.insert(target);
        // The pool holds one pedestrian, and Shoot can place it again only once it is switched
        // off.
        p->SetActive(false);
    }
    EXPECT_EQ(seen.size(), 3u) << "each connection is picked in 30 placings (odds of missing one: 1e-5)";
    EXPECT_GT(secondPickDiffers, 0) << "the contact picks again, independently of the pool's pick";
}

// Each node has a single connection, which takes chance out: the target after every contact is
// known, and a change of target tells which node was reached.
TEST(PedestrianWalk, ASingleConnectionIsWalkedToAndTwoNodesListingEachOtherPingPong) {
    PedestrianWorld w;
    GameObject& walker = w.Template({.speed = 2});
    w.Pool({&walker}, 1);
    GameObject& a = w.Node("A", {0, 0, 0});
    GameObject& b = w.Node("B", {0, 0, 6});
    w.Connect(a, {&b});
    w.Connect(b, {&a});
    GameObject* p = w.Place(a);
    ASSERT_NE(p, nullptr);
    auto& behaviour = *p->GetComponent<PedestrianBehaviour>();
    // The walker's own target comes from the contact and not from the pool's pick, so this also
    // shows that the contact with A has happened by the time Place returns.
    EXPECT_EQ(behaviour.aicc->target.get(), &b);

    // Each switch of target happens on arriving at the other node.
    int switches = 0;
    GameObject* target = behaviour.currentTargetNode.get();
    for (int i = 0; i < 1000; ++i) { // 20 s: 6 units each way at 2 units/s
        w.Steps(1);
        GameObject* now = behaviour.currentTargetNode.get();
        if (now == target) continue;
        ++switches;
        // A new target of A can only have come from B, whose one connection is A, and the other
        // way round.
        GameObject& reached = now == &a ? b : a;
        // The contact comes before the walker stands on the node's centre, hence a margin instead
        // of an exact position.
        EXPECT_LT(DistanceXZ(p->transform().position(), reached.transform().position()), 0.85f)
            << "switch " << switches;
        EXPECT_EQ(behaviour.aicc->target.get(), now);
        target = now;
    }
    // A leg of 6 units at 2 units/s takes about 3 s, so 20 s hold some six legs; five leaves room
    // for the turns.
    EXPECT_GE(switches, 5) << "back and forth several times";
    EXPECT_NEAR(p->transform().position().x, 0, 0.2) << "it stays on the line between them";
}

// Middle lies on the straight way from A to B and leads far off to the side, so a contact that was
// wrongly obeyed would show both in the target and in where the walker ends up.
TEST(PedestrianWalk, ADisabledBehaviourIgnoresNodesAndWalksOnToItsLastTarget) {
    PedestrianWorld w;
    GameObject& walker = w.Template({.speed = 2});
    w.Pool({&walker}, 1);
    GameObject& a = w.Node("A", {0, 0, 0});
    GameObject& middle = w.Node("Middle", {0, 0, 4});
    GameObject& b = w.Node("B", {0, 0, 8});
    GameObject& elsewhere = w.Node("Elsewhere", {20, 0, 4});
    w.Connect(a, {&b});
    w.Connect(middle, {&elsewhere});
    w.Connect(b, {&b});
    GameObject* p = w.Place(a);
    ASSERT_NE(p, nullptr);
    auto& behaviour = *p->GetComponent<PedestrianBehaviour>();
    behaviour.SetEnabled(false);
    EXPECT_FALSE(behaviour.allowMovement);
    // 300 steps are 6 s, and the 8 units to B take 4 s at 2 units/s, so the walker has passed
    // Middle and arrived.
    w.Steps(300);
    EXPECT_EQ(behaviour.aicc->target.get(), &b) << "Middle on the way changed nothing";
    EXPECT_LT(DistanceXZ(p->transform().position(), b.transform().position()), 0.5f);

    behaviour.SetEnabled(true);
    w.Place(a); // no pedestrian is free: the pool's only one is walking
    // The walker is moved by hand onto Middle, which makes a new contact now that the behaviour is
    // on again.
    p->transform().SetPosition(middle.transform().position());
    w.Steps(2);
    EXPECT_EQ(behaviour.aicc->target.get(), &elsewhere) << "any node walked through gives a new target";
}

TEST(PedestrianWalk, AWalkerThatCannotGetByPicksAnotherWayWithinTwoSeconds) {
    PedestrianWorld w;
    GameObject& walker = w.Template({.speed = 1.2f});
    w.Pool({&walker}, 1);
    GameObject& a = w.Node("A", {0, 0, 0});
    GameObject& north = w.Node("North", {0, 0, 10});
    GameObject& east = w.Node("East", {10, 0, 0});
    w.Connect(a, {&north});
    w.Connect(north, {&north});
    w.Connect(east, {&east});
    GameObject* p = w.Place(a);
    ASSERT_NE(p, nullptr);
    auto& behaviour = *p->GetComponent<PedestrianBehaviour>();
    // The walker must already be heading north before the connections change; otherwise the later
    // turn east could be just its first pick.
    ASSERT_EQ(behaviour.aicc->target.get(), &north);
    // Now A also leads east, and a wall too wide to step round stands across the way north.
    w.Connect(a, {&east});
    GameObject& wall = w.e().CreateGameObject("Wall");
    wall.transform().SetPosition({0, 1, 3});
    wall.AddComponent<BoxCollider>().size = {12, 2, 0.5f};
    // The cap of 500 steps, 10 s, ends the loop if the walker never turns; the checks after it
    // then fail instead of the test hanging.
    int steps = 0;
    while (behaviour.currentTargetNode.get() == &north && steps < 500)
        w.Steps(1), ++steps;
    EXPECT_EQ(behaviour.currentTargetNode.get(), &east);
    EXPECT_EQ(behaviour.aicc->target.get(), &east);
    // It meets the wall (2.45 away at 1.2 a second) after about 2 s, and turns within 2 s of that.
    EXPECT_LT(steps * PedestrianWorld::kStep, 2.1 + 2.0);
    // From the wall at about z = 2.45 to East at x = 10 is some 10.3 units, under 9 s at 1.2
    // units/s; 600 steps give 12 s.
    w.Steps(600);
    EXPECT_LT(DistanceXZ(p->transform().position(), east.transform().position()), 0.9f) << "and walks it";
}

TEST(PedestrianWalk, ANodeWithoutConnectionsKeepsTheTargetAndWarns) {
    PedestrianWorld w;
    GameObject& walker = w.Template({.speed = 2});
    w.Pool({&walker}, 1);
    GameObject& a = w.Node("A", {0, 0, 0});
    GameObject& dead = w.Node("DeadEnd", {0, 0, 3});
    GameObject& b = w.Node("B", {0, 0, 8});
    w.Connect(a, {&b});
    w.Connect(b, {&b});
    GameObject* p = w.Place(a);
    ASSERT_NE(p, nullptr);
    // 150 steps are 3 s, or 6 units at 2 units/s: past DeadEnd at z = 3 but short of B at z = 8,
    // so the target seen below is not one picked again at B.
    w.Steps(150);
    auto& behaviour = *p->GetComponent<PedestrianBehaviour>();
    EXPECT_EQ(behaviour.aicc->target.get(), &b);
    EXPECT_EQ(behaviour.currentTargetNode.get(), &b);
    EXPECT_TRUE(w.level.t.log.Contains("'DeadEnd' has no connections"));
    EXPECT_EQ(w.level.t.log.Count(LogLevel::Error), 0);

    // Placed on it: the first pick finds nothing either, and the last target stays.
    p->SetActive(false);
    // The walk past DeadEnd has already warned, so the second part counts from here.
    int warnings = w.level.t.log.Count(LogLevel::Warning);
    GameObject* again = w.Place(dead);
    ASSERT_EQ(again, p);
    EXPECT_EQ(behaviour.currentTargetNode.get(), &b);
    EXPECT_EQ(behaviour.aicc->target.get(), &b);
    EXPECT_GE(w.level.t.log.Count(LogLevel::Warning), warnings + 2) << "the pick and the contact";
}

// The sight volume's rules for characters tagged "Enemy".
struct EnemyParts {
    GameObject* object;
    Animator* animator;
    NavMeshAgent* agent;
    CharacterMotion* motion;
    AIWalker* walker;
    Rigidbody* body;
    // Awake and frozen are not opposites: a character with only some of its parts switched is
    // neither, so a half-done change fails whichever check is made. The body runs the other way
    // round, kinematic when frozen.
    [[nodiscard]] bool awake() const {
        return animator->enabled() && agent->enabled() && motion->enabled() && walker->enabled() &&
               !body->isKinematic;
    }
    [[nodiscard]] bool frozen() const {
        return !animator->enabled() && !agent->enabled() && !motion->enabled() && !walker->enabled() &&
               body->isKinematic;
    }
};

// Builds a character in the frozen state, with a collider and body so that the physics world can
// report it to the sight volume.
EnemyParts Enemy(PedestrianWorld& w, const std::string& tag, Vector3 at) {
    GameObject& o = w.e().CreateGameObject("Character");
    o.tag = tag;
    o.transform().SetPosition(at);
    // The last three pointers are filled in below, because the walker is added before the motion
    // while the struct lists them the other way round.
    EnemyParts e{&o, &o.AddComponent<Animator>(), &o.AddComponent<NavMeshAgent>(), nullptr, nullptr, nullptr};
    e.walker = &o.AddComponent<AIWalker>();
    e.motion = &o.AddComponent<CharacterMotion>();
    o.AddComponent<CapsuleCollider>().radius = 0.4f;
    e.body = &o.AddComponent<Rigidbody>();
    e.body->isKinematic = true;
    // The list's type is spelled out because the pointers have four different types, from which
    // the compiler could not deduce a common one.
    for (Component* c : std::initializer_list<Component*>{e.animator, e.agent, e.walker, e.motion})
        c->SetEnabled(false);
    return e;
}

TEST(SightVolume, WakesEnemiesInsideAndFreezesThemOutsideEveryTime) {
    PedestrianWorld w;
    // An empty pool keeps pedestrians out, leaving the two characters as the only ones the volume
    // could act on.
    w.Pool({}, 0);
    EnemyParts enemy = Enemy(w, "Enemy", {50, 0, 0});
    // It has the same parts as the enemy and stands just 2 units from it, so the tag is the
    // difference under test.
    EnemyParts bystander = Enemy(w, "Untagged", {52, 0, 0});
    w.Steps(1);
    ASSERT_TRUE(enemy.frozen());
    // The second round shows that waking works again after a freeze, and is not spent on the first
    // entry.
    for (int round = 0; round < 2; ++round) {
        w.sight->transform().SetPosition({50, 0, 0});
        w.Steps(2);
        EXPECT_TRUE(enemy.awake()) << round;
        EXPECT_TRUE(bystander.frozen()) << "untagged characters are left alone";
        w.sight->transform().SetPosition({0, 0, 200});
        w.Steps(2);
        EXPECT_TRUE(enemy.frozen()) << round;
    }
}

TEST(SightVolume, ReturnsLivingPedestriansAndLeavesTheDeadWhereTheyFell) {
    PedestrianWorld w;
    GameObject& walker = w.Template();
    w.Pool({&walker}, 2);
    GameObject& a = w.Node("A", {0, 0, 0});
    GameObject& b = w.Node("B", {2, 0, 0});
    w.Connect(a, {&b});
    w.Connect(b, {&a});
    w.sight->transform().SetPosition({0, 0, 0});
    w.Steps(2);
    std::vector<GameObject*> walking = w.Walking();
    ASSERT_EQ(walking.size(), 2u);
    // The reference stays usable after the pedestrian dies, since a dead one is left switched on;
    // the checks below tell it from the others by address.
    GameObject& dead = *walking[0];
    w.truckBody->SetVelocity({0, 0, 5});
    dead.GetComponent<Death>()->GetHit(0);
    w.sight->transform().SetPosition({0, 0, 200});
    w.Steps(2);
    EXPECT_TRUE(dead.activeSelf()) << "a dead pedestrian stays switched on";
    EXPECT_FALSE(walking[1]->activeSelf());
    w.sight->transform().SetPosition({0, 0, 0});
    w.Steps(2);
    EXPECT_EQ(w.Walking().size(), 2u) << "the dead one and one placed: the pool has one fewer";
    // Counted by address because the order in which Walking lists the pedestrians is not relied
    // on.
    int placedAgain = 0;
    for (GameObject* p : w.Walking())
        placedAgain += p != &dead;
    EXPECT_EQ(placedAgain, 1);
}

// Hits by the truck, at the speed threshold, with and without the level failing.
struct HitCase {
    // The truck's speed along z; a pedestrian dies from 3.0 up, that value included.
    float speed;
    bool failIfKilled;
    bool dies;
    // One flag for three results that come together: the truck stops, the pedestrian text shows,
    // and the failed panel opens a second later.
    bool stopsAndFails;
};

// The fixture adds nothing but the parameter. The plain tests below share its name without
// deriving from it; the parameterised cases run under Threshold/PedestrianHit.
class PedestrianHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(PedestrianHit, SpeedAndMarkDecideWhatHappens) {
    const HitCase c = GetParam();
    PedestrianWorld w;
    GameObject* p = w.PlaceLoneWalker({.levelFailIfKilled = c.failIfKilled});
    ASSERT_NE(p, nullptr);
    Death& death = *p->GetComponent<Death>();
    TraceCapture trace(w.e());
    w.truckBody->SetVelocity({0, 0, c.speed});
    // The collision is handed over directly, so the speed is exactly the case's and no physics
    // step can change it before the threshold is applied.
    death.OnCollisionEnter(Collision{w.truckCollider, w.truckBody, {0, 0, c.speed}});

    EXPECT_EQ(death.isDead, c.dies);
    EXPECT_EQ(p->tag, c.dies ? "Untagged" : "Pedestrian");
    Animator& animator = *p->GetComponent<Animator>();
    EXPECT_EQ(animator.isTriggerSet("GetHit"), c.dies);
    EXPECT_EQ(animator.boolParameter("Dead"), c.dies);
    EXPECT_EQ(p->GetComponent<AIWalker>()->enabled(), !c.dies);
    EXPECT_EQ(p->GetComponent<NavMeshAgent>()->enabled(), !c.dies);
    EXPECT_EQ(p->GetComponent<CapsuleCollider>()->enabled(), !c.dies);
    EXPECT_EQ(p->GetComponent<Rigidbody>()->isKinematic, c.dies);
    if (c.dies) {
        // Checked only for the dead: a living pedestrian's agent speed depends on the template.
        EXPECT_EQ(p->GetComponent<NavMeshAgent>()->speed, 0);
    }
    // Only the failing branch clears the flag; an unmarked pedestrian keeps it set.
    EXPECT_EQ(death.CollisionCheck, c.dies && !c.failIfKilled);

    EXPECT_FLOAT_EQ(w.truckBody->velocity().magnitude(), c.stopsAndFails ? 0 : c.speed);
    EXPECT_EQ(w.level.ui().PedestrainText->activeSelf(), c.stopsAndFails);
    // 49 steps of 0.02 s are 0.98 s, and the two more below make 1.02 s, which brackets the
    // one-second delay.
    w.Steps(49);
    EXPECT_FALSE(w.level.Open("LevelFailedPanel")) << "not before one second";
    w.Steps(2);
    EXPECT_EQ(w.level.Open("LevelFailedPanel"), c.stopsAndFails);

    std::vector<std::string> events;
    for (const TraceEvent& e : trace.OfKind("pedestrian"))
        events.push_back(Field(e, "event"));
    std::vector<std::string> expected;
    // Left empty for a survivor: a blow under the threshold does not even trace a "hit".
    if (c.dies) expected = {"hit", "died"};
    EXPECT_EQ(events, expected);
}

// Both speeds run with and without the mark, which shows that the mark changes nothing at 2.9 and
// decides between a plain death and a failed level at 3.0.
INSTANTIATE_TEST_SUITE_P(Threshold, PedestrianHit,
                         ::testing::Values(HitCase{2.9f, false, false, false},
                                           HitCase{2.9f, true, false, false},
                                           HitCase{3.0f, false, true, false},
                                           HitCase{3.0f, true, true, true}));

TEST(PedestrianHit, OnlyTheTruckHurts) {
    PedestrianWorld w;
    GameObject* p = w.PlaceLoneWalker({.levelFailIfKilled = true});
    ASSERT_NE(p, nullptr);
    // Speed 10 and the mark would otherwise kill the pedestrian and fail the level, so the missing
    // tag alone must prevent it.
    w.truck->tag = "Untagged";
    w.truckBody->SetVelocity({0, 0, 10});
    p->GetComponent<Death>()->OnCollisionEnter(Collision{w.truckCollider, w.truckBody, {0, 0, 10}});
    EXPECT_FALSE(p->GetComponent<Death>()->isDead);
}

TEST(PedestrianHit, CallGetHitFromAnimatorOnADeadPedestrianOnlySetsTheTriggerAgain) {
    struct Case {
        bool failIfKilled;
        float truckSpeed;
    };
    // Each case lacks one of the two conditions for stopping the truck: the first is fast but
    // unmarked, the second marked but below 3.
    for (Case c : {Case{false, 10}, Case{true, 2}}) {
        PedestrianWorld w;
        GameObject* p = w.PlaceLoneWalker({.levelFailIfKilled = c.failIfKilled});
        ASSERT_NE(p, nullptr);
        Death& death = *p->GetComponent<Death>();
        death.GetHit(0); // truck standing: dies, nothing else
        ASSERT_TRUE(death.isDead);
        Animator& animator = *p->GetComponent<Animator>();
        // The death has just set this trigger; without the reset the check below would pass even
        // if the call did nothing.
        animator.ResetTrigger("GetHit");
        // Opened after the death, so its own "hit" and "died" events are not counted.
        TraceCapture trace(w.e());
        w.truckBody->SetVelocity({0, 0, c.truckSpeed});
        death.CallGetHitFromAnimator();
        EXPECT_TRUE(animator.isTriggerSet("GetHit"));
        EXPECT_TRUE(death.isDead);
        EXPECT_FLOAT_EQ(w.truckBody->velocity().magnitude(), c.truckSpeed);
        EXPECT_FALSE(w.level.ui().PedestrainText->activeSelf());
        ASSERT_EQ(trace.OfKind("pedestrian").size(), 1u);
        EXPECT_EQ(Field(trace.OfKind("pedestrian")[0], "event"), "hit") << "no second death";
    }
}

// The pedestrian is alive and the truck's 4 is above the threshold, so the stop and the text
// appear as in a collision; only the failed panel stays away.
TEST(PedestrianHit, AnAnimatorHitOfAMarkedPedestrianStopsAFastTruckButNeverFailsTheLevel) {
    PedestrianWorld w;
    GameObject* p = w.PlaceLoneWalker({.levelFailIfKilled = true});
    ASSERT_NE(p, nullptr);
    w.truckBody->SetVelocity({0, 0, 4});
    p->GetComponent<Death>()->CallGetHitFromAnimator();
    EXPECT_FLOAT_EQ(w.truckBody->velocity().magnitude(), 0);
    EXPECT_TRUE(w.level.ui().PedestrainText->activeSelf());
    // 100 steps are 2 s, twice the delay after which a collision opens the panel.
    w.Steps(100);
    EXPECT_FALSE(w.level.Open("LevelFailedPanel"));
}

// Here the physics world itself must report the contact, unlike the tests that call
// OnCollisionEnter or GetHit themselves.
TEST(PedestrianHit, RunningOverAMarkedPedestrianInThePhysicsWorld) {
    PedestrianWorld w;
    GameObject* p = w.PlaceLoneWalker({.levelFailIfKilled = true});
    ASSERT_NE(p, nullptr);
    w.truck->transform().SetPosition({0, 0, -20});
    w.truckBody->SetVelocity({0, 0, 10});
    // At 10 units/s the truck covers 20 units in 100 steps; the cap of 150 leaves a second to
    // spare and ends the loop if it misses.
    for (int i = 0; i < 150 && !p->GetComponent<Death>()->isDead; ++i)
        w.Steps(1);
    EXPECT_TRUE(p->GetComponent<Death>()->isDead);
    EXPECT_LT(w.truckBody->velocity().magnitude(), 0.5f) << "stopped dead";
    // 52 steps are 1.04 s, just past the panel's one-second delay.
    w.Steps(52);
    EXPECT_TRUE(w.level.Open("LevelFailedPanel"));
}

TEST(PedestrianHit, TheTrailerStopsWithTheTruck) {
    // A rig at 10 units/s: the truck alone stopped dead left its trailer pushing it on.
    PedestrianWorld w;
    GameObject* p = w.PlaceLoneWalker({.levelFailIfKilled = true});
    ASSERT_NE(p, nullptr);
    w.truck->transform().SetPosition({0, 0, -20});
    GameObject& trailer = w.e().CreateGameObject("Trailer");
    trailer.tag = "Trailer";
    trailer.transform().SetPosition({0, 0, -27.5f});
    Rigidbody& trailerBody = trailer.AddComponent<Rigidbody>();
    trailerBody.mass = 4000;
    trailer.AddComponent<BoxCollider>().size = {2.5f, 3, 9};
    TrailerHitch& hitch = trailer.AddComponent<TrailerHitch>();
    hitch.truck = w.truckBody;
    // The two anchors meet at the start: the truck's at -20 - 3 = -23 and the trailer's at -27.5 +
    // 4.5 = -23, the front face of its 9-unit box. The hitch therefore has no gap to close.
    hitch.truckAnchor = {0, 0, -3};
    hitch.anchor = {0, 0, 4.5f};
    w.Steps(1);
    w.truckBody->SetVelocity({0, 0, 10});
    // Truck and trailer get the same speed, so the hitch has no difference to even out before the
    // hit.
    trailerBody.SetVelocity({0, 0, 10});
    Death& death = *p->GetComponent<Death>();
    for (int i = 0; i < 150 && !death.isDead; ++i)
        w.Steps(1);
    ASSERT_TRUE(death.isDead);
    EXPECT_LT(trailerBody.velocity().magnitude(), 0.5f) << "the trailer stopped with the truck";
    float stoppedAt = w.truck->transform().position().z;
    // In these 0.5 s a rig still rolling at 10 units/s would go 5 units, ten times what is allowed
    // below.
    w.Steps(25);
    EXPECT_LT(w.truck->transform().position().z - stoppedAt, 0.5f) << "nothing pushes the truck on";
}

} // namespace
} // namespace tk
