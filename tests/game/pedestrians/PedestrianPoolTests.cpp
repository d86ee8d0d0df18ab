// The pedestrian pool: filling, fair draws among the available pedestrians, placing on nodes, the
// speed rule of the first start, and the sight volume bringing pedestrians in and sending them back.

#include <map>

#include <gtest/gtest.h>

#include "support/PedestrianFixture.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using namespace test;

// Checks how the pedestrian pool is filled from its templates, how it draws a free pedestrian,
// what Shoot does with the one drawn, and how the sight volume takes pedestrians out and sends
// them back. A pedestrian counts as free while it is switched off, so the tests occupy or release
// one simply with SetActive. Nodes are connected before anyone is placed on them, because the
// first target comes from the node's connections. Random choices are judged by statistical limits
// wide enough for a fair run, everything else by exact values.
TEST(PedestrianPool, FillsWithSwitchedOffCopiesUnderTheManager) {
    struct Case {
        int count;
        size_t expected;
    };
    // A negative count fills nothing, just like zero.
    for (Case c : {Case{0, 0}, Case{-2, 0}, Case{5, 5}}) {
        PedestrianWorld w;
        GameObject& walker = w.Template();
        PedestrianManager& pool = w.Pool({&walker}, c.count);
        ASSERT_EQ(pool.pooledObjects.size(), c.expected) << c.count;
        for (const Ref<GameObject>& p : pool.pooledObjects) {
            EXPECT_FALSE(p->activeSelf());
            EXPECT_EQ(p->transform().parent(), &pool.gameObject());
            EXPECT_NE(p.get(), &walker);
            EXPECT_TRUE(p->GetComponent<PedestrianBehaviour>());
            EXPECT_EQ(p->transform().position().z, 300) << "copies stand where the template stands";
        }
        GameObject& node = w.Node("N", {0, 0, 0});
        w.Connect(node, {&node});
        if (c.expected == 0) {
            EXPECT_EQ(w.Place(node), nullptr) << "an empty pool places no one";
        }
    }
}

TEST(PedestrianPool, PicksTemplatesIndependentlyAndUniformly) {
    PedestrianWorld w;
    GameObject& a = w.Template({.name = "A"});
    GameObject& b = w.Template({.name = "B"});
    PedestrianManager& pool = w.Pool({&a, &b}, 400);
    int fromA = 0;
    // A copy's name begins with its template's name and an underscore. The search is limited to
    // position 0, so it is a prefix test, and each match adds one.
    for (const Ref<GameObject>& p : pool.pooledObjects)
        fromA += p->name.rfind("A_", 0) == 0;
    // Binomial(400, 1/2): a standard deviation of 10; five of them is far beyond any fair run.
    EXPECT_NEAR(fromA, 200, 50);
    EXPECT_EQ(pool.pooledObjects[0]->name.back(), '1') << "copies are numbered in creation order";
}

TEST(PedestrianPool, MissingTemplatesAreAnErrorAndLeaveThePoolEmpty) {
    PedestrianWorld w;
    // Three copies are asked for on purpose: with a count of zero an empty pool would say nothing
    // about the missing templates.
    PedestrianManager& pool = w.Pool({}, 3);
    EXPECT_TRUE(pool.pooledObjects.empty());
    EXPECT_TRUE(w.level.t.log.Contains("no template in pedsToPool"));
}

TEST(PedestrianPool, DrawsEveryAvailablePedestrianEquallyOften) {
    PedestrianWorld w;
    GameObject& walker = w.Template();
    PedestrianManager& pool = w.Pool({&walker}, 12);
    // Four walking ones at the front and back of the list are never drawn.
    for (size_t i : {0u, 1u, 10u, 11u})
        pool.pooledObjects[i]->SetActive(true);
    std::map<GameObject*, int> drawn;
    constexpr int kDraws = 8000;
    // Drawing does not switch a pedestrian on, so the same eight stay available through all the
    // draws and the chances never shift.
    for (int i = 0; i < kDraws; ++i) {
        Ref<GameObject> p = pool.GetPooledObject();
        ASSERT_TRUE(p);
        ASSERT_FALSE(p->activeInHierarchy());
        ++drawn[p.get()];
    }
    ASSERT_EQ(drawn.size(), 8u);
    // Each of the eight should come up 1000 times. One drawn 1050 times adds 50 * 50 / 1000 = 2.5
    // to the sum, so small deviations add little and a neglected pedestrian a great deal.
    double expected = kDraws / 8.0, chi2 = 0;
    for (auto& [p, n] : drawn)
        chi2 += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi2, 24.3) << "chi-square with 7 degrees of freedom, p = 0.001";

    for (const Ref<GameObject>& p : pool.pooledObjects)
        p->SetActive(true);
    EXPECT_FALSE(pool.GetPooledObject()) << "none when every pedestrian walks";
}

TEST(PedestrianPool, ShootPlacesOnTheNodeWithAFirstTargetAndSwitchesOn) {
    PedestrianWorld w;
    GameObject& walker = w.Template();
    w.Pool({&walker}, 2);
    GameObject& node = w.Node("Start", {4, 0, 6});
    GameObject& next = w.Node("Next", {4, 0, 12});
    w.Connect(node, {&next});
    TraceCapture trace(w.e());
    // No step follows, so the position, the parent node and the first target checked below are the
    // work of Shoot itself and not of a node contact.
    w.pool->Shoot(&node);
    std::vector<GameObject*> walking = w.Walking();
    ASSERT_EQ(walking.size(), 1u);
    GameObject& p = *walking[0];
    auto& behaviour = *p.GetComponent<PedestrianBehaviour>();
    EXPECT_EQ(behaviour.ParentNode.get(), &node);
    EXPECT_EQ(behaviour.currentTargetNode.get(), &next);
    EXPECT_EQ(p.transform().position(), (Vector3{4, 0, 6}));
    auto placed = trace.OfKind("pedestrian");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(Field(placed[0], "object"), p.name);
    EXPECT_EQ(Field(placed[0], "event"), "placed");
    EXPECT_EQ(Field(placed[0], "node"), "Start");
}

TEST(PedestrianPool, FirstStartTakesTheTemplateSpeedLaterPlacingsWalkAtHalfAUnit) {
    PedestrianWorld w;
    GameObject& walker = w.Template({.speed = 1.7f, .sceneStopping = 0.05f});
    w.Pool({&walker}, 1);
    GameObject& node = w.Node("N", {0, 0, 0});
    GameObject& far = w.Node("Far", {0, 0, 30});
    w.Connect(node, {&far});
    w.Connect(far, {&node});

    GameObject* p = w.Place(node);
    ASSERT_NE(p, nullptr);
    auto& behaviour = *p->GetComponent<PedestrianBehaviour>();
    // On the first placing the start runs after Shoot and puts the template's speed over the one
    // Shoot has set. On later placings there is no start any more, so Shoot's 0.5 stays.
    EXPECT_FLOAT_EQ(behaviour.nma->speed, 1.7f);
    // The template's own 0.05 is gone by now: Shoot overwrites the stopping distance before the
    // first start reads it.
    EXPECT_FLOAT_EQ(behaviour.nma->stoppingDistance, 0.3f);
    EXPECT_FLOAT_EQ(behaviour.nmaStoppingDistance, 0.3f)
        << "Shoot set 0.3 before the first start recorded it";
    EXPECT_TRUE(behaviour.allowMovement);

    p->SetActive(false);
    EXPECT_FALSE(behaviour.allowMovement);
    ASSERT_EQ(w.Place(node), p);
    EXPECT_FLOAT_EQ(behaviour.nma->speed, 0.5f) << "start runs once";
    w.Steps(100);
    // At the template's 1.7 the pedestrian would have come 3.4 units in the same time, so the
    // tolerance clearly separates the two speeds.
    EXPECT_NEAR(p->transform().position().z, 0.5 * 2.0, 0.15) << "two seconds at 0.5";
}

TEST(PedestrianPool, SightVolumePlacesAtEnteringNodesAndReturnsLeavingPedestrians) {
    PedestrianWorld w;
    GameObject& walker = w.Template();
    w.Pool({&walker}, 2);
    GameObject& a = w.Node("A", {0, 0, 0});
    GameObject& b = w.Node("B", {3, 0, 0});
    GameObject& c = w.Node("C", {40, 0, 0});
    w.Connect(a, {&b});
    w.Connect(b, {&a});
    w.Connect(c, {&c});
    TraceCapture trace(w.e());

    w.sight->transform().SetPosition({0, 0, 0});
    w.Steps(2);
    ASSERT_EQ(w.Walking().size(), 2u) << "A and B entered: one pedestrian each";
    // One jump takes the volume off A and B and onto C, so the exits and the enter fall together
    // and their order matters: with both pedestrians out, C could get none if it were served
    // first.
    w.sight->transform().SetPosition({40, 0, 0});
    w.Steps(2);
    // Exits come before enters in a step: both go back, then C takes one of them.
    std::vector<GameObject*> walking = w.Walking();
    ASSERT_EQ(walking.size(), 1u);
    EXPECT_EQ(walking[0]->GetComponent<PedestrianBehaviour>()->ParentNode.get(), &c);
    for (const Ref<GameObject>& p : w.pool->pooledObjects) {
        if (p.get() == walking[0]) continue;
        auto& behaviour = *p->GetComponent<PedestrianBehaviour>();
        // A return through the volume also forgets both nodes, so nothing of the old route is left
        // for the next placing.
        EXPECT_FALSE(behaviour.ParentNode);
        EXPECT_FALSE(behaviour.currentTargetNode);
    }
    std::vector<std::string> events;
    for (const TraceEvent& e : trace.OfKind("pedestrian"))
        events.push_back(Field(e, "event"));
    EXPECT_EQ(events, (std::vector<std::string>{"placed", "placed", "returned", "returned", "placed"}));

    // Away and back: C enters again and gets one again.
    w.sight->transform().SetPosition({80, 0, 0});
    w.Steps(2);
    EXPECT_TRUE(w.Walking().empty());
    w.sight->transform().SetPosition({40, 0, 0});
    w.Steps(2);
    EXPECT_EQ(w.Walking().size(), 1u);
}

TEST(PedestrianPool, WithEveryPedestrianWalkingANodeGetsOneOnlyAfterOneIsReturned) {
    PedestrianWorld w;
    GameObject& walker = w.Template();
    w.Pool({&walker}, 1);
    GameObject& a = w.Node("A", {0, 0, 0});
    GameObject& b = w.Node("B", {0, 0, 2});
    w.Connect(a, {&b});
    w.Connect(b, {&a});
    GameObject* first = w.Place(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(w.Place(b), nullptr);
    // Switching off is enough to make the pedestrian free again; no return through the sight
    // volume is needed.
    first->SetActive(false);
    EXPECT_EQ(w.Place(b), first);
    EXPECT_EQ(w.Place(b), nullptr) << "a node placed twice gets one each time only while one is free";
}

TEST(PedestrianPool, AddExtraPedChangesNothing) {
    PedestrianWorld w;
    GameObject& walker = w.Template();
    w.Pool({&walker}, 3);
    w.pool->AddExtraPed();
    // An extra pedestrian could show up as a longer list or as one switched on, so both are
    // checked.
    EXPECT_EQ(w.pool->pooledObjects.size(), 3u);
    EXPECT_TRUE(w.Walking().empty());
}

} // namespace
} // namespace tk
