#pragma once
// Hitches the trailer on this object (its Rigidbody) to a truck's body with a pivot (a Box2D revolute
// joint) that lets it swing up to `maxAngle` either way. Its wheels grip sideways at `axle`, so it
// follows the truck instead of sliding. A trailer found far from its hitch (the truck was set
// somewhere else) is brought back to it before the next step.

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/values/Vector3.h"

class b2Body;
class b2Joint;

namespace tk {

class Rigidbody;
class VehiclePhysics;

class TrailerHitch : public Component {
public:
    Ref<Rigidbody> truck;              ///< the body pulling this trailer
    Vector3 truckAnchor{0, 0, -2.5f};  ///< the hitch in the truck's own axes, world units
    Vector3 anchor{0, 0, 3};           ///< the same point in the trailer's own axes
    Vector3 axle{0, 0, -2};            ///< where the trailer's wheels touch, in its own axes
    float maxAngle = 75;               ///< swing either way from straight behind, degrees
    float lateralGrip = 25;            ///< share of the axle's sideways speed taken per second
    float maxLateralAcceleration = 15; ///< grip limit at the axle, units/s²
    float snapDistance = 1;            ///< a hitch further apart than this is set back together

    TrailerHitch() = default;
    TrailerHitch(const TrailerHitch&) = default; ///< fields only
    ~TrailerHitch() override;

    /// True while the pivot joins the two bodies.
    [[nodiscard]] bool hitched() const;
    /// The trailer's own body (on this object), or null.
    [[nodiscard]] Rigidbody* trailerBody() const;
    /// The hitch point as the truck has it and as the trailer has it, in world space (y 0).
    [[nodiscard]] Vector3 TruckHitchPoint() const;
    [[nodiscard]] Vector3 TrailerHitchPoint() const;

    /// Hitches to `truck` (a missing truck is reported once, by the field's name).
    void OnEnable() override;
    /// Unhitches; no joint is left behind.
    void OnDisable() override;
    /// Hitches again if needed, sets a far-off trailer back onto its hitch, and grips at the axle.
    void FixedUpdate() override;

private:
    mutable CachedComponent<Rigidbody> m_body;
    bool JointAlive() const;
    void Hitch();
    void Unhitch();
    /// `yaw`: the trailer's heading (radians, plane::Yaw of its rotation), which a move does not turn.
    void BringBack(float yaw);

    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) = delete;
        b2Joint* joint = nullptr;
        b2Body* truckBody = nullptr; ///< the bodies the joint was made with, to tell if Box2D ended it
        b2Body* trailerBody = nullptr;
        Ref<Rigidbody> trailer;    ///< its own body when the joint was made (safe to read in the destructor)
        bool selfReported = false; ///< a "truck" that is its own body was logged
        Ref<VehiclePhysics> vehicle; ///< where this trailer is registered
    };
    Runtime m_rt;
};

} // namespace tk
