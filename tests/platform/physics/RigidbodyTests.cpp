/*
 * Checks rigid bodies in a world that works in the x-z plane: velocity, force and turning act
 * there, while height and tilt stay with the transform. PhysicsTest makes the objects, colliders
 * and contact logs and advances the world in steps of 0.02 s, fifty to the second, from which the
 * expected numbers follow. A body is driven by its velocity or by forces, by setting its place,
 * which is a jump, or by MoveTo and TurnTo, which the next step carries out with collisions. The
 * last tests check how scene files fill in the fields or are refused.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/physics/PlaneMath.h"
#include "platform/scene_io/BuildList.h"
#include "platform/scene_io/SceneFile.h"
#include "support/PhysicsFixture.h"
#include "support/TempDir.h"

namespace tk {
namespace {

using test::ContactLog;
using test::PhysicsTest;

constexpr float kPi = 3.14159265f;

TEST(Rigidbody, VelocityMovesTheObjectInThePlaneAndLeavesItsHeight) {
    PhysicsTest t;
    GameObject& o = t.Object("Box", {1, 3, 2});
    Rigidbody& rb = t.Body(o);
    t.Box(o, {1, 1, 1});
    rb.SetVelocity({2, 5, -1});
    t.StepSeconds(1);
    Vector3 p = o.transform().position();
    EXPECT_NEAR(p.x, 3, 1e-3);
    EXPECT_NEAR(p.z, 1, 1e-3);
    EXPECT_FLOAT_EQ(p.y, 3);
    EXPECT_EQ(rb.velocity(), (Vector3{2, 5, -1})) << "y reads back as set, and moves nothing";
    rb.SetVelocity({0, 0, 4});
    EXPECT_FLOAT_EQ(rb.velocity().y, 0);
}

TEST(Rigidbody, SettingPositionOrRotationMovesTheBodyThereAndItGoesOnFromThere) {
    PhysicsTest t;
    GameObject& o = t.Object("Box", {});
    Rigidbody& rb = t.Body(o);
    t.Box(o, {1, 1, 2});
    rb.SetVelocity({0, 0, 2});
    // Takes the box to z = 0.4 first. The jump back to z = 0 must wipe that out, so one more
    // second at 2 ends at 2 and not at 2.4.
    t.Steps(10);
    rb.SetPosition({5, 1, 0});
    // Velocity is held in world axes: the box now faces +x but still travels along +z.
    rb.SetRotation(Quaternion::Euler(0, 90, 0));
    t.StepSeconds(1);
    Vector3 p = o.transform().position();
    EXPECT_NEAR(p.x, 5, 1e-3);
    EXPECT_NEAR(p.z, 2, 1e-3) << "velocity kept through the move";
    EXPECT_GT(o.transform().forward().x, 0.999f) << "the body took the new heading";
    // The same through the transform, as game code moves objects.
    o.transform().SetPosition({-3, 1, 0});
    o.transform().SetEulerAngles({0, 180, 0});
    t.StepSeconds(1);
    EXPECT_NEAR(o.transform().position().x, -3, 1e-3);
    EXPECT_NEAR(o.transform().position().z, 2, 1e-3);
    EXPECT_LT(o.transform().forward().z, -0.999f);
}

TEST(Rigidbody, ThePlaneHeadingFollowsTheBodyAndTheTiltStays) {
    PhysicsTest t;
    GameObject& o = t.Object("Truck", {});
    o.transform().SetEulerAngles({10, 0, 0}); // nose down a little
    Rigidbody& rb = t.Body(o);
    t.Box(o, {1, 1, 2});
    rb.SetAngularVelocity({0, kPi / 2, 0}); // a quarter turn per second, forward toward right
    t.StepSeconds(1);
    // Only the turn in the plane belongs to the body. The 10 degrees of tilt live in the transform
    // and must survive each time the body's heading is written back to it.
    EXPECT_NEAR(plane::Yaw(o.transform().rotation()), kPi / 2, 1e-3);
    Vector3 e = o.transform().eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-2);
    EXPECT_NEAR(e.y, 90, 1e-1);
    Vector3 f = o.transform().forward();
    // Turned right but still 10 degrees nose down, forward has x = cos(10 degrees) = 0.985, hence
    // 0.98 as the limit and not something closer to 1.
    EXPECT_GT(f.x, 0.98f);
    EXPECT_NEAR(rb.angularVelocity().y, kPi / 2, 1e-4);
}

TEST(Rigidbody, AKinematicBodyStandsStillAndMovesOnlyWhenItsTransformIsSet) {
    PhysicsTest t;
    GameObject& o = t.Object("Truck", {});
    Rigidbody& rb = t.Body(o);
    t.Box(o, {1, 1, 1});
    rb.SetVelocity({10, 0, 0});
    // One step of real motion, so that there is a speed to lose when the body is frozen.
    t.Steps(1);
    rb.isKinematic = true;
    EXPECT_EQ(rb.velocity(), Vector3{}) << "reads zero as soon as it is frozen";
    float x = o.transform().position().x;
    t.Steps(10);
    EXPECT_FLOAT_EQ(o.transform().position().x, x);
    rb.SetVelocity({3, 0, 0});
    t.Steps(10);
    EXPECT_FLOAT_EQ(o.transform().position().x, x) << "velocity is ignored while kinematic";

    // Set onto a resting dynamic box, the frozen body pushes it away.
    GameObject& crate = t.Object("Crate", {5, 0, 0});
    t.Body(crate);
    t.Box(crate, {1, 1, 1});
    t.Steps(1);
    // The frozen box now reaches to x = 5 while the crate begins at 4.5. Pushed clear, the crate
    // has its centre at 5.5; the limit of 5.4 leaves room for a small overlap.
    o.transform().SetPosition({4.5f, 0, 0});
    t.Steps(20);
    EXPECT_FLOAT_EQ(o.transform().position().x, 4.5f);
    EXPECT_GT(crate.transform().position().x, 5.4f);

    // The velocity of 3 set while kinematic must not come back now: it was dropped, not saved for
    // later.
    rb.isKinematic = false;
    t.Steps(5);
    EXPECT_EQ(rb.velocity(), Vector3{}) << "released at rest";
    rb.SetVelocity({0, 0, 2});
    t.StepSeconds(1);
    EXPECT_NEAR(o.transform().position().z, 2, 1e-2);
}

TEST(Rigidbody, MassResistsForceAndDragSlows) {
    struct Case {
        float mass;
        ForceMode mode;
        float expectedSpeed; // after one second of pushing
    };
    // Force 4 for one second gives 4 / mass, so 4 and 1. Acceleration leaves the mass out. An
    // impulse of 4 on mass 4 adds 1 in each of 50 steps and reaches 50.
    const Case cases[] = {
        {1, ForceMode::Force, 4},
        {4, ForceMode::Force, 1},
        {4, ForceMode::Acceleration, 4},
        {4, ForceMode::Impulse, 4 * 50 / 4.0f},
        {2, ForceMode::VelocityChange, 4 * 20}, // 4 units/s added in each of 20 steps
    };
    for (const Case& c : cases) {
        PhysicsTest t;
        GameObject& o = t.Object("Box", {});
        Rigidbody& rb = t.Body(o, false, c.mass);
        t.Box(o, {1, 1, 1});
        // 50 pushes fill one second. The VelocityChange row ends after 20 of them, at a speed of
        // 80.
        int pushes = c.mode == ForceMode::VelocityChange ? 20 : 50;
        for (int i = 0; i < pushes; ++i) {
            // A force lasts for one step, so it is given anew before each. Force 4 on mass 1 adds
            // 4 * 0.02 = 0.08 a step, which makes 4 after fifty.
            rb.AddForce({4, 0, 0}, c.mode);
            t.Steps(1);
        }
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-2) << "mass " << c.mass;
    }
    PhysicsTest t;
    GameObject& o = t.Object("Box", {});
    Rigidbody& rb = t.Body(o);
    t.Box(o, {1, 1, 1});
    rb.drag = 1;
    rb.SetVelocity({10, 0, 0});
    t.StepSeconds(1);
    // Each step divides the speed by 1 + drag * 0.02 = 1.02, which leaves about 3.72 after fifty.
    // Smooth exponential decay would give 3.68, so this value depends on the step length.
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / 1.02, 50), 1e-2);
}

TEST(Rigidbody, ChildCollidersMakeOneCompoundBody) {
    PhysicsTest t;
    GameObject& truck = t.Object("Truck", {});
    Rigidbody& rb = t.Body(truck, false, 6);
    t.Box(truck, {1, 1, 1});
    GameObject& nose = t.Object("Nose", {0, 0, 4}, &truck);
    t.Box(nose, {1, 1, 1});
    // The nose has no body of its own and finds the one on its parent. Both boxes hang on it,
    // hence a body count of 1.
    EXPECT_EQ(nose.GetComponent<Collider>()->attachedRigidbody(), &rb);
    EXPECT_EQ(t.world().bodyCount(), 1u);
    EXPECT_NEAR(rb.worldCenterOfMass().z, 2, 1e-4) << "two equal boxes, centre between them";

    // A static marker where the nose ends up after a quarter turn about the centre of mass.
    GameObject& marker = t.Object("Marker", {2, 0, 2});
    t.Ball(marker, 0.2f, true);
    ContactLog& log = t.Log(marker);
    // The nose lies 2 ahead of the centre of mass, so a quarter turn takes it to x = 2, z = 2,
    // onto the marker. The truck's own box swings to x = -2 and stays clear. A turn about the
    // truck's origin would take the nose to x = 4 instead.
    rb.SetAngularVelocity({0, kPi / 2, 0});
    t.StepSeconds(1);
    EXPECT_EQ(log.Count("enter Nose"), 1);
    EXPECT_EQ(log.Count("enter Truck"), 0);
    EXPECT_NEAR(nose.transform().position().x, 2, 1e-2);
}

TEST(Rigidbody, RemovingTheBodyLeavesItsCollidersStaticAndAddingOneTakesThemIn) {
    PhysicsTest t;
    GameObject& o = t.Object("Crate", {});
    t.Box(o, {1, 1, 1});
    EXPECT_EQ(o.GetComponent<Collider>()->attachedRigidbody(), nullptr);
    // The collider that is already there is taken in as soon as the body is added, with no step in
    // between.
    Rigidbody& rb = t.Body(o);
    EXPECT_EQ(o.GetComponent<Collider>()->attachedRigidbody(), &rb);
    rb.SetVelocity({5, 0, 0});
    t.Steps(10);
    float x = o.transform().position().x;
    EXPECT_GT(x, 0.9f);
    t.engine.Destroy(rb);
    t.Steps(1);
    EXPECT_EQ(o.GetComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(t.world().bodyCount(), 0u);
    // Still in the world as a static collider: a moving trigger finds it.
    GameObject& probe = t.Object("Probe", {x, 0, 5});
    // 2 s at 5 a second lead from z = 5 to -5, right across the crate. The probe runs along the
    // crate's last x, so the static collider must have stayed where the body left it.
    t.Body(probe).SetVelocity({0, 0, -5});
    t.Ball(probe, 0.3f, true);
    ContactLog& log = t.Log(probe);
    t.StepSeconds(2);
    EXPECT_EQ(log.Count("enter Crate"), 1);
}

TEST(Rigidbody, CollisionEnterCarriesTheOtherColliderItsBodyAndTheRelativeVelocity) {
    PhysicsTest t;
    GameObject& wall = t.Object("Wall", {5, 0, 0});
    t.Box(wall, {1, 1, 10});
    ContactLog& wallLog = t.Log(wall);
    GameObject& truck = t.Object("Truck", {});
    Rigidbody& rb = t.Body(truck);
    // Collider on the child, body on the parent: this lets the checks tell apart who gets the
    // message (the collider's object) and whom Collision::gameObject names (the body's object).
    GameObject& bumper = t.Object("Bumper", {0, 0, 0}, &truck);
    t.Box(bumper, {1, 1, 1});
    ContactLog& bumperLog = t.Log(bumper);
    ContactLog& truckLog = t.Log(truck);
    rb.SetVelocity({6, 0, 0});
    t.StepSeconds(1.5);
    ASSERT_EQ(wallLog.Count("collide Bumper"), 1);
    ASSERT_EQ(bumperLog.Count("collide Wall"), 1);
    EXPECT_TRUE(truckLog.events.empty()) << "messages go to the colliders' objects";
    EXPECT_EQ(wallLog.collisionBodies[0], "Truck") << "Collision::gameObject is the body's object";
    EXPECT_EQ(wallLog.collisions[0].rigidbody, &rb);
    // The other's velocity minus one's own, as it was before the hit slowed the truck: 6 - 0 for
    // the wall, 0 - 6 for the bumper.
    EXPECT_NEAR(wallLog.collisions[0].relativeVelocity.x, 6, 1e-3)
        << "the truck's velocity, seen by the wall";
    // A static collider has no body, so code that handles collisions must expect null here. The
    // object named is then the collider's own, "Wall".
    EXPECT_EQ(bumperLog.collisions[0].rigidbody, nullptr);
    EXPECT_NEAR(bumperLog.collisions[0].relativeVelocity.x, -6, 1e-3);
    EXPECT_EQ(bumperLog.collisionBodies[0], "Wall");
    EXPECT_LT(truck.transform().position().x, 4.0f) << "stopped by the wall";
}

TEST(Rigidbody, AMovedBodyIsCarriedThereByItsStepAndStopsAtAWallOnTheWay) {
    PhysicsTest t;
    GameObject& wall = t.Object("Wall", {3, 0, 0});
    t.Box(wall, {0.2f, 1, 10}); // faces at 2.9 and 3.1
    ContactLog& wallLog = t.Log(wall);
    GameObject& walker = t.Object("Walker", {0, 1, 0});
    Rigidbody& rb = t.Body(walker, false, 60);
    rb.freezeRotation = true;
    t.Box(walker, {1, 2, 1});
    for (int i = 0; i < 5; ++i) {
        walker.transform().MoveTo(walker.transform().position() + Vector3{0.1f, 0, 0});
        t.Steps(1);
    }
    EXPECT_NEAR(walker.transform().position().x, 0.5f, 1e-4) << "carried to where it was moved";
    EXPECT_FLOAT_EQ(walker.transform().position().y, 1) << "its height stays the transform's";
    EXPECT_EQ(rb.velocity(), Vector3{}) << "no velocity of its own is left after the step";
    // Moves of 0.3 a step: set there, it would land inside the thin wall and be pushed out of either
    // face, or past it.
    for (int i = 0; i < 20; ++i) {
        // Each goal is 0.3 past the present place, so blocked moves do not pile up to be made good
        // later. With a half width of 0.5 the walker stops at 2.9 - 0.5 = 2.4; with no wall it
        // would reach 6.5.
        walker.transform().MoveTo(walker.transform().position() + Vector3{0.3f, 0, 0});
        t.Steps(1);
    }
    EXPECT_LT(walker.transform().position().x, 2.41f) << "stopped at the wall's face";
    EXPECT_GT(walker.transform().position().x, 2.3f);
    // One contact that lasts through all the remaining pushes. Bouncing off and coming back would
    // be logged again.
    EXPECT_EQ(wallLog.Count("collide Walker"), 1);
    t.StepSeconds(1);
    EXPECT_NEAR(walker.transform().position().x, 2.4f, 0.05f)
        << "no rebound: it stands where its moves ended";
}

TEST(Rigidbody, AMovedBodyTurnsAsItsTransformIsTurned) {
    PhysicsTest t;
    GameObject& walker = t.Object("Walker", {});
    Rigidbody& rb = t.Body(walker);
    rb.freezeRotation = true;
    t.Box(walker, {1, 1, 2});
    for (int i = 1; i <= 9; ++i) {
        // Nine turns of 10 degrees make 90. freezeRotation is on, and it must not hold back a turn
        // that is asked for through the transform.
        walker.transform().TurnTo(Quaternion::Euler(0, 10.0f * static_cast<float>(i), 0));
        t.Steps(1);
    }
    EXPECT_NEAR(plane::Yaw(walker.transform().rotation()), kPi / 2, 1e-4);
    EXPECT_NEAR(plane::Yaw(rb.rotation()), kPi / 2, 1e-4);
    EXPECT_FLOAT_EQ(rb.angularVelocity().y, 0);
}

TEST(Rigidbody, AMovedBodyPushesAnotherOnItsWay) {
    PhysicsTest t;
    GameObject& box = t.Object("Box", {2, 0, 0});
    t.Body(box, false, 1);
    t.Box(box, {1, 1, 1});
    ContactLog& boxLog = t.Log(box);
    GameObject& walker = t.Object("Walker", {});
    t.Body(walker, false, 60).freezeRotation = true;
    t.Box(walker, {1, 1, 1});
    for (int i = 0; i < 30; ++i) {
        // 0.05 a step is 2.5 a second. The faces are 1 apart, so they meet after about 20 moves,
        // and the last 10 push the box some 0.5 ahead, from 2 to about 2.5.
        walker.transform().MoveTo(walker.transform().position() + Vector3{0.05f, 0, 0});
        t.Steps(1);
    }
    EXPECT_GT(box.transform().position().x, 2.4f) << "the light box was pushed ahead";
    EXPECT_GT(walker.transform().position().x, 1.3f) << "and hardly held the heavy walker up";
    ASSERT_EQ(boxLog.collisions.size(), 1u);
    EXPECT_NEAR(boxLog.collisions[0].relativeVelocity.x, 2.5f, 0.1f) << "the walker met it at its pace";
}

TEST(Rigidbody, AWriteThatIsNoMoveOrAMoveTooLongForAStepIsSetAtOnce) {
    PhysicsTest t;
    GameObject& wall = t.Object("Wall", {3, 0, 0});
    t.Box(wall, {1, 1, 10});
    GameObject& walker = t.Object("Walker", {});
    t.Body(walker, false, 60).freezeRotation = true;
    t.Box(walker, {0.5f, 1, 0.5f});
    walker.transform().MoveTo({0.1f, 0, 0});
    walker.transform().SetPosition({5, 0, 0}); // a jump after the move: the whole is a jump
    t.Steps(1);
    EXPECT_FLOAT_EQ(walker.transform().position().x, 5) << "set past the wall, not carried into it";
    // MoveTo itself turns into a jump when the way is too long for one step. The test does not pin
    // down the limit, only that ten units are beyond it.
    walker.transform().MoveTo({-5, 0, 0});
    t.Steps(1);
    EXPECT_FLOAT_EQ(walker.transform().position().x, -5) << "ten units in a step is set, not carried";
}

TEST(Rigidbody, KinematicBodiesPassThroughStaticOnesWithoutCollisions) {
    PhysicsTest t;
    GameObject& wall = t.Object("Wall", {3, 0, 0});
    t.Box(wall, {1, 1, 10});
    ContactLog& wallLog = t.Log(wall);
    GameObject& ghost = t.Object("Ghost", {});
    t.Body(ghost, true);
    t.Box(ghost, {1, 1, 1});
    for (int i = 0; i < 60; ++i) {
        // Sixty writes of 0.1 lead from 0 to 6, through a wall that fills x = 2.5 to 3.5.
        ghost.transform().Translate({0.1f, 0, 0});
        t.Steps(1);
    }
    EXPECT_NEAR(ghost.transform().position().x, 6, 1e-3);
    EXPECT_TRUE(wallLog.events.empty());
}

TEST(Rigidbody, AnInstantiatedBodyIsItsOwn) {
    PhysicsTest t;
    GameObject& source = t.Object("Crate", {});
    t.Body(source, false, 3);
    t.Box(source, {1, 1, 1});
    GameObject& copy = t.engine.Instantiate(source, Vector3{0, 0, 10}, Quaternion::identity());
    // Counted before any step has run: the copy's body enters the world during Instantiate.
    EXPECT_EQ(t.world().bodyCount(), 2u);
    auto copyBody = copy.GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(copyBody->mass, 3);
    copyBody->SetVelocity({0, 0, 2});
    t.StepSeconds(1);
    EXPECT_NEAR(copy.transform().position().z, 12, 1e-3);
    EXPECT_FLOAT_EQ(source.transform().position().z, 0);
}

TEST(Rigidbody, NonFiniteInputIsRefusedWithAnError) {
    PhysicsTest t;
    GameObject& o = t.Object("Crate", {});
    Rigidbody& rb = t.Body(o);
    t.Box(o, {1, 1, 1});
    rb.SetVelocity({1, 0, 0});
    // A refused call changes nothing: the velocity of 1 stays and carries the crate 1 unit in the
    // 50 steps below. A NaN let in would spread to the position with the next step.
    rb.SetVelocity({NAN, 0, 0});
    rb.SetPosition({INFINITY, 0, 0});
    EXPECT_TRUE(t.log.Contains("Rigidbody.SetVelocity on 'Crate': the velocity is not finite; ignored"));
    EXPECT_TRUE(t.log.Contains("Rigidbody.SetPosition on 'Crate'"));
    t.Steps(50);
    EXPECT_NEAR(o.transform().position().x, 1, 1e-3);
}

TEST(Rigidbody, SceneFilesSetEveryPhysicsField) {
    test::TempDir dir;
    std::string file = dir.Write("scene.json", R"({"objects": [
  {"id": "truck", "name": "Truck", "transform": {"position": [0, 1, 0]}, "components": [
    {"type": "Rigidbody", "fields": {"mass": 8, "drag": 0.5, "angularDrag": 2, "isKinematic": true,
                                     "freezeRotation": true}},
    {"type": "BoxCollider", "fields": {"size": [2, 3, 6], "center": [0, 1, 0.5]}}]},
  {"id": "sight", "name": "Sight", "parent": "truck", "components": [
    {"type": "SphereCollider", "enabled": false, "fields": {"radius": 12, "isTrigger": true}}]},
  {"id": "walker", "name": "Walker", "components": [
    {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "axis": "Z"}}]}
]})");
    PhysicsTest t;
    t.engine.scenes().SetBuildList({{0, "physics", file}});
    t.engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir.path()));
    t.engine.LoadSceneNow(0);
    // Ends the test on a load error, before the objects that Find returns are used without a null
    // check.
    ASSERT_EQ(t.log.Count(LogLevel::Error), 0);
    GameObject* truck = t.engine.Find("Truck");
    auto rb = truck->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 8);
    EXPECT_FLOAT_EQ(rb->drag, 0.5f);
    EXPECT_FLOAT_EQ(rb->angularDrag, 2);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_TRUE(rb->freezeRotation);
    auto box = truck->GetComponent<BoxCollider>();
    EXPECT_EQ(box->size, (Vector3{2, 3, 6}));
    EXPECT_EQ(box->center, (Vector3{0, 1, 0.5f}));
    EXPECT_EQ(box->attachedRigidbody(), rb.get());
    auto sight = t.engine.Find("Sight")->GetComponent<SphereCollider>();
    EXPECT_FALSE(sight->enabled());
    EXPECT_FALSE(sight->inWorld());
    EXPECT_TRUE(sight->isTrigger);
    EXPECT_FLOAT_EQ(sight->radius, 12);
    auto capsule = t.engine.Find("Walker")->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->axis, CapsuleAxis::Z);
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);
    PlaneShape s = capsule->Shape({1, 1, 1});
    EXPECT_EQ(s.kind, PlaneShape::Kind::Capsule);
    // Half the height less the radius, 0.9 - 0.3 = 0.6: the straight part between the round ends.
    // The plane's y is the world's z, the axis this capsule lies along.
    EXPECT_NEAR(s.halfExtents.y, 0.6f, 1e-6);
    // The truck's box and the walker's capsule. The disabled sphere is loaded but not counted.
    EXPECT_EQ(t.world().colliderCount(), 2u);
}

struct BadField {
    const char* type;
    const char* fields;
    // Only the end of the message; the test puts the file and the place of the component in front.
    const char* expected;
};

TEST(Rigidbody, SceneFilesWithImpossibleValuesAreRefusedWhereTheyAre) {
    // 1e-45 is about the smallest float above 0: being positive is not enough for a mass, and the
    // message must not round the value to 0. An axis can fail as an unknown name or as a number
    // out of range.
    const BadField cases[] = {
        {"Rigidbody", R"({"mass": 0})", "fields.mass: a Rigidbody's mass must be at least 0.1, got 0"},
        {"Rigidbody", R"({"mass": 1e-45})",
         "fields.mass: a Rigidbody's mass must be at least 0.1, got 1e-45"},
        {"Rigidbody", R"({"drag": -1})", "fields.drag: drag cannot be negative"},
        {"BoxCollider", R"({"size": [1, -1, 1]})", "fields.size: a box collider's size cannot be negative"},
        {"SphereCollider", R"({"radius": 0})",
         "fields.radius: a sphere collider's radius must be greater than 0"},
        {"CapsuleCollider", R"({"axis": "W"})", "fields.axis: unknown enum member \"W\" (valid: X, Y, Z)"},
        {"CapsuleCollider", R"({"axis": 4})", "fields.axis: a capsule's axis is X, Y or Z (0, 1 or 2)"},
        {"BoxCollider", R"({"isTrigger": 1})", "fields.isTrigger: expected a boolean, found a number"},
    };
    for (const BadField& c : cases) {
        test::TempDir dir;
        // The std::string in front makes each + an append; the literals and char pointers after it
        // could not be added to one another.
        std::string file =
            dir.Write("scene.json", std::string(R"({"objects": [{"id": "a", "components": [{"type": ")") +
                                        c.type + R"(", "fields": )" + c.fields + "}]}]}");
        std::vector<SceneProblem> problems = CheckSceneFile(file, dir.File("prefabs"));
        // Exactly one problem: a bad value must not set off further complaints about the same
        // component.
        ASSERT_EQ(problems.size(), 1u) << c.fields;
        EXPECT_EQ(problems[0].ToString(), file + ": objects[0].components[0]." + c.expected);
    }
    test::TempDir dir;
    std::string flat = dir.Write("flat.json", R"({"objects": [{"id": "a", "components": [
        {"type": "BoxCollider", "fields": {"size": [0, 1, 1]}}]}]})");
    // A size of 0 is judged apart from the -1 in the table: it is reported too, but does not stop
    // the scene from loading.
    std::vector<SceneProblem> problems = CheckSceneFile(flat, dir.File("prefabs"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].warning) << "a flat box loads, with a warning";
}

} // namespace
} // namespace tk
