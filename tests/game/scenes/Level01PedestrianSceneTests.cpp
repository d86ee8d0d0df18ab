// Level 1 as its scene file builds it: the way-point graph on the pavements, the pedestrian pool and
// its templates, the "Enemy" characters and the two guidance zones, at the town's coordinates.

#include <cmath>

#include <gtest/gtest.h>

#include "game/hud/UIController.h"
#include "game/level/TriggerActionScript.h"
#include "game/level/TriggerActionScript_Old.h"
#include "game/pedestrians/Death.h"
#include "game/pedestrians/Nodes.h"
#include "game/pedestrians/PedestrianManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"
#include "support/TownLayout.h"

namespace tk {
namespace {

using namespace test;

using town::OnAPavement;
using town::OnARoad;

// Each test gets a freshly loaded level, so zones used up or pedestrians placed in one test don't
// carry over to the next.
class Level01Pedestrians : public ::testing::Test {
protected:
    // The time scale is set only after the first frames have run, because the scene opens with its
    // tutorial holding game time still. The two frames after it let the level run at normal speed
    // before anything is checked. A fatal failure here keeps the test body from running.
    void SetUp() override {
        LoadProjectScene(t.engine, 1);
        t.Frames(2);
        t.engine.time().SetTimeScale(1); // as once the tutorial is closed: game time stands still behind it
        t.Frames(2);
        // The message is built only when the check fails, so the first error is read only when
        // there is one.
        ASSERT_EQ(t.log.Count(LogLevel::Error), 0) << t.log.Of(LogLevel::Error)[0];
    }
    GameObject* Named(const std::string& name) const { return FindNamed(t.engine, name); }
    TestEngine t;
};

TEST_F(Level01Pedestrians, TheWayPointGraphLiesOnThePavementsAndEveryNodeLeadsOn) {
    std::vector<GameObject*> nodes;
    for (const auto& o : t.engine.objects())
        if (o->CompareTag("PedestrianNode")) nodes.push_back(o.get());
    // The minimum also keeps the loop below from passing on an empty list.
    ASSERT_GE(nodes.size(), 12u);
    for (GameObject* n : nodes) {
        Vector3 p = n->transform().position();
        // The same helpers serve x and z. A point with both coordinates on a road lies where two
        // roads cross; a valid node has one coordinate in a pavement strip and the other clear of
        // the roads.
        EXPECT_FALSE(OnARoad(p.x) && OnARoad(p.z)) << n->name << " stands on a crossing";
        EXPECT_TRUE((OnAPavement(p.x) && !OnARoad(p.z)) || (OnAPavement(p.z) && !OnARoad(p.x)))
            << n->name << " at " << p.x << ", " << p.z;
        const Nodes& links = *n->GetComponent<Nodes>();
        ASSERT_FALSE(links.connect_Nodes.empty()) << n->name;
        // This follows each link one step. It proves that every node has a way on to another
        // usable node, not that all nodes can be reached from one another.
        for (const Ref<GameObject>& next : links.connect_Nodes) {
            ASSERT_TRUE(next) << n->name;
            EXPECT_TRUE(next->CompareTag("PedestrianNode") && next->GetComponent<Nodes>()) << n->name;
        }
    }
}

TEST_F(Level01Pedestrians, EightPooledPedestriansFromTwoTemplatesOneMarked) {
    GameObject* manager = Named("PedestrianManager");
    ASSERT_NE(manager, nullptr);
    PedestrianManager& pool = *manager->GetComponent<PedestrianManager>();
    ASSERT_EQ(pool.pedsToPool.size(), 2u);
    // The flags are booleans, so being unequal means exactly one template fails the level when
    // killed, whichever comes first.
    EXPECT_NE(pool.pedsToPool[0]->GetComponent<Death>()->levelFailIfKilled,
              pool.pedsToPool[1]->GetComponent<Death>()->levelFailIfKilled);
    ASSERT_EQ(pool.pooledObjects.size(), 8u);
    for (const Ref<GameObject>& p : pool.pooledObjects) {
        // The truck's sight volume may already have placed some on the nodes ahead of the start.
        if (p->activeSelf()) {
            Vector3 at = p->transform().position();
            EXPECT_TRUE(OnAPavement(at.x) || OnAPavement(at.z)) << p->name << " placed off the pavements";
        }
        EXPECT_EQ(p->tag, "Pedestrian");
        EXPECT_TRUE(p->GetComponentInChildren<MeshRenderer>()) << "a visible body";
        const Animator& animator = *p->GetComponent<Animator>();
        EXPECT_EQ(animator.defaultState, "Walk");
        EXPECT_EQ(animator.triggers, std::vector<std::string>{"GetHit"});
        EXPECT_EQ(animator.bools, std::vector<std::string>{"Dead"});
    }
    // Every pooled pedestrian was just shown to carry the tag "Pedestrian", so these two are
    // characters outside the pool.
    EXPECT_EQ(t.engine.FindGameObjectsWithTag("Enemy").size(), 2u);
}

TEST_F(Level01Pedestrians, OneZoneOfEachKindOnTheRoadAheadOfTheStart) {
    auto zones = t.engine.FindObjectsOfType<TriggerActionScript>();
    auto oldZones = t.engine.FindObjectsOfType<TriggerActionScript_Old>();
    ASSERT_EQ(zones.size(), 1u);
    ASSERT_EQ(oldZones.size(), 1u);
    // The positions are compared exactly, and the driving test below relies on them for its stops
    // at z = -65 and z = -45.
    EXPECT_EQ(zones[0]->transform().position(), (Vector3{0, 0, -65}));
    EXPECT_EQ(oldZones[0]->transform().position(), (Vector3{0, 0, -45}));
    for (GameObject* panel : {zones[0]->PointUI.get(), oldZones[0]->PointUI.get()}) {
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->transform().Find("PointText"));
        EXPECT_TRUE(panel->transform().Find("Next"));
    }
    // The driving test moves on to the second text, so there must be at least two.
    EXPECT_GE(zones[0]->PointText.size(), 2u);
    EXPECT_EQ(zones[0]->activatorTags, std::vector<std::string>{"OilTruck"});
    EXPECT_NE(oldZones[0]->uicontroller.get(), nullptr);
}

TEST_F(Level01Pedestrians, DrivingThroughTheZonesOpensTheirGuidanceOnceEach) {
    GameObject& truck = t.Make("TestTruck");
    // The start zone reacts to this tag, so a plain box carrying it is enough to set the zone off.
    truck.tag = "OilTruck";
    truck.transform().SetPosition({0, 0, -80});
    // Kinematic, so gravity and collisions don't move it and it stays where driveTo puts it.
    truck.AddComponent<Rigidbody>().isKinematic = true;
    // The box is 8 long, reaching 4 either way along z: at -55 it covers -59 to -51, clear of both
    // zone centres.
    truck.AddComponent<BoxCollider>().size = {2.6f, 3, 8};
    TriggerActionScript& start = *t.engine.FindObjectsOfType<TriggerActionScript>()[0];
    TriggerActionScript_Old& station = *t.engine.FindObjectsOfType<TriggerActionScript_Old>()[0];
    // Taken before the drive, because the checks below still read both zones after they have
    // switched themselves off.
    GameObject& startZone = start.gameObject();
    GameObject& stationZone = station.gameObject();
    // The truck jumps rather than drives, so a zone notices it entering or leaving only when
    // physics next steps. Checking without these frames would see the old state.
    auto driveTo = [&](float z) {
        truck.transform().SetPosition({0, 0, z});
        t.Frames(3); // at least one physics step
    };
    // Both conditions are needed: an active panel may still have its tween closed.
    auto open = [](GameObject* panel) {
        return panel->activeSelf() && panel->GetComponent<UiTween>()->isOpen;
    };

    driveTo(-65);
    EXPECT_TRUE(open(start.PointUI.get()));
    EXPECT_FALSE(open(station.PointUI.get()));
    // One call moves the panel from its first text to its second, index 1.
    start.UpdatePointText();
    EXPECT_EQ(start.PointUI->transform().Find("PointText")->GetComponent<Text>()->text(), start.PointText[1]);
    driveTo(-55);
    EXPECT_FALSE(startZone.activeSelf()) << "the start zone is used up on leaving";

    driveTo(-45);
    EXPECT_TRUE(open(station.PointUI.get()));
    // Checked while the truck is still inside, since leaving switches off the object that holds
    // the sound.
    EXPECT_TRUE(stationZone.GetComponent<AudioSource>()->isPlaying());
    driveTo(-35);
    EXPECT_FALSE(stationZone.activeSelf()) << "the station zone switches itself off on the way out";
    // SetUp checked the log only for loading, so this covers errors raised while the zones opened
    // and closed.
    EXPECT_EQ(t.log.Count(LogLevel::Error), 0);
}

} // namespace
} // namespace tk
