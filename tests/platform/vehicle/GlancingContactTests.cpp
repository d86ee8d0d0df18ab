// Street furniture and kerbs that a truck glances off: driven at 10 km/h into a lamp post or along a
// kerb wall at a shallow angle, the truck with its trailer is pushed aside and slides on, rather
// than stopping dead against it. The furniture is round and without friction (as the level tools
// make it): a square post's corner catches the cab's front face and holds the truck.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/physics/PlaneMath.h"
#include "platform/vehicle/TrailerHitch.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "support/PhysicsFixture.h"

namespace tk {
namespace {

using test::PhysicsTest;

constexpr float kDegToRad = 0.01745329252f;
constexpr float kTenKmh = 10 / 3.6f;

struct Rig {
    Rig(PhysicsTest& t, float headingDeg) : truck(t.Object("Truck", {0, 1, 0})) {
        truck.transform().SetRotation(Quaternion::Euler(0, headingDeg, 0));
        body = &t.Body(truck, false, 9000);
        t.Box(truck, {2.5f, 3, 7});
        vehicle = &truck.AddComponent<VehiclePhysics>();
        Vector3 back = plane::Forward(headingDeg * kDegToRad) * -7.5f;
        trailer = &t.Object("Trailer", Vector3{0, 1, 0} + back);
        trailer->transform().SetRotation(Quaternion::Euler(0, headingDeg, 0));
        trailer->SetActive(false);
        t.Body(*trailer, false, 7000);
        t.Box(*trailer, {2.5f, 3, 9});
        auto& hitch = trailer->AddComponent<TrailerHitch>();
        hitch.truck = body;
        hitch.truckAnchor = {0, 0, -3};
        hitch.anchor = {0, 0, 4.5f};
        hitch.axle = {0, 0, -3};
        trailer->SetActive(true);
    }
    // One step holding `speed` with the wheel straight, as a driver on the throttle would.
    void Hold(PhysicsTest& t, float speed) {
        float error = speed - vehicle->forwardSpeed();
        vehicle->SetAccelerator(std::clamp(0.3f + 0.8f * error, 0.0f, 1.0f));
        t.Steps(1);
    }
    Vector3 Position() const { return truck.transform().position(); }

    GameObject& truck;
    Rigidbody* body = nullptr;
    VehiclePhysics* vehicle = nullptr;
    GameObject* trailer = nullptr;
};

// How far the rig has come along `f` from the start, counted at its trailer's back.
float TailAlong(const Rig& rig, Vector3 f) {
    return Vector3::Dot(rig.trailer->transform().position() - Vector3{0, 1, 0}, f) - 4.5f;
}

TEST(GlancingContact, ATruckDrivenIntoALampPostAtAGlancingAngleSlidesOn) {
    // The level tools' lamp post: a round post 0.3 across without friction, 25 ahead of a truck
    // heading 8 degrees off the map's axes, its middle just outside the line of the truck's side:
    // the cab's front corner clips it, on either side.
    struct Case {
        float side; ///< the post's middle from the truck's centre line, right positive
    };
    for (Case c : {Case{1.3f}, Case{1.35f}, Case{-1.3f}}) {
        PhysicsTest t;
        Rig rig(t, 8);
        Vector3 f = plane::Forward(8 * kDegToRad), r = plane::Right(8 * kDegToRad);
        Vector3 post = f * 25 + r * c.side;
        GameObject& lamp = t.Object("LampPost", {post.x, 2.25f, post.z});
        t.Ball(lamp, 0.15f).friction = 0;
        int standing = 0;               // steps at a walking pace or less, once under way
        for (int i = 0; i < 800; ++i) { // 16 s
            rig.Hold(t, kTenKmh);
            standing += i > 150 && rig.vehicle->forwardSpeed() < 0.3f;
        }
        EXPECT_GT(TailAlong(rig, f), 25)
            << "side " << c.side << ": the truck and its trailer passed the post";
        EXPECT_EQ(standing, 0) << "side " << c.side << ": it never stood against the post";
        EXPECT_NEAR(lamp.transform().position().x, post.x, 1e-4f) << "the post stands where it was";
    }
}

TEST(GlancingContact, ATruckMeetingAKerbWallAtAShallowAngleSlidesAlongIt) {
    // A quay edge or the map's edge wall, without friction, met at 12 degrees at 10 km/h.
    PhysicsTest t;
    Rig rig(t, 12);
    GameObject& wall = t.Object("QuayEdge", {4, 0.4f, 60});
    t.Box(wall, {1, 0.8f, 120}).friction = 0;
    float slowest = INFINITY;
    for (int i = 0; i < 800; ++i) {
        rig.Hold(t, kTenKmh);
        if (i > 150) slowest = std::fmin(slowest, rig.vehicle->forwardSpeed());
    }
    EXPECT_GT(rig.Position().z, 40) << "on along the wall";
    EXPECT_LT(rig.Position().x, 3.5f - 1.25f + 0.05f) << "on the road's side of it";
    EXPECT_GT(slowest, 0.8f * kTenKmh);
}

} // namespace
} // namespace tk
