#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PlaneMath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriggerPairs.h"
#include "platform/values/SameBits.h"

namespace tk {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kMinExtent = 0.01f;    // smallest half size or radius handed to Box2D
constexpr float kCapsuleCore = 0.005f; // half thickness of a capsule's core bar (its radius rounds it)
constexpr float kTwoPi = 6.28318530718f;
// A move (Transform::MoveTo) longer than this in one step is set at once instead: Box2D takes at most
// two units a step.
constexpr float kMostCarry = 1.0f;
// Headings closer than this (radians) are one: the write-back leaves such a transform as it is.
constexpr float kSameHeading = 1e-6f;

b2Vec2 ToB2(Vector3 v) {
    return {v.x, v.z};
}

float Extent(float v) {
    return std::isfinite(v) ? std::max(v, kMinExtent) : kMinExtent;
}

float NotNegative(float v) {
    return std::isfinite(v) ? std::max(0.0f, v) : 0.0f;
}

Collider* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

bool SameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

struct CollisionEvent {
    ObjectId a, b;
    uint32_t serialA = 0, serialB = 0;
    Vector3 relativeVelocity; ///< b's velocity minus a's at the contact
};

} // namespace

struct PhysicsWorld::Impl final : b2ContactFilter, b2ContactListener {
    Impl(PhysicsWorld& o, Engine& e) : owner(o), engine(e), world(b2Vec2(0, 0)) {
        world.SetContactFilter(this);
        world.SetContactListener(this);
        world.SetAllowSleeping(true);
    }

    // The physics components of one object, told when its transform's pose may have changed, so that
    // a step looks again only at what was written since the last one.
    struct PoseWatch final : TransformWatcher {
        Impl* world = nullptr;
        Transform* transform = nullptr;
        std::vector<Rigidbody*> bodies; ///< the object's Rigidbody (one, as a rule) while it has a Box2D body
        std::vector<Collider*> colliders; ///< the object's colliders in the world
        size_t index = 0;                 ///< place in the world's list
        bool queued = false;
        bool jumped = false; ///< a write since the last step was not a move (MoveTo, TurnTo)
        void PoseMayHaveChanged(Transform& t) override {
            if (!t.moving()) jumped = true;
            if (queued) return;
            queued = true;
            world->posed.push_back(this);
        }
    };

    PhysicsWorld& owner;
    Engine& engine;
    b2World world;
    std::vector<Rigidbody*> bodies; // every Rigidbody that owns a Box2D body, enabled or not
    std::vector<Collider*> colliders;
    std::vector<Collider*> otherKinds; // colliders of a type of their own: their shape is made every step
    uint32_t nextSerial = 1;
    TriggerPairs pairs;
    std::vector<std::unique_ptr<PoseWatch>> watches;
    std::vector<PoseWatch*> posed; // watches told since the last step
    std::vector<Rigidbody*> posedBodies;
    std::vector<Rigidbody*> carried; // bodies given a velocity this step to carry them to their transform
    std::vector<Collider*> posedColliders;
    // The counts of field writes when the fields were last looked at (~0: never).
    uint64_t colliderWrites = ~uint64_t{0};
    uint64_t bodyWrites = ~uint64_t{0};
    std::vector<CollisionEvent> collisions, sending;
    std::vector<TriggerPairs::Pair> listenedStays;
    uint64_t listenedStaysVersion = ~uint64_t{0};
    uint64_t listenedCallbacks = ~uint64_t{0};
    PhysicsStepProbe* probe = nullptr;

    // --- Box2D callbacks (inside b2World::Step; no game code runs here) ----------------------------

    // Triggers never make Box2D contacts: their overlaps are found by the trigger pairs, which also see
    // the pairs Box2D never creates (kinematic or static against static).
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return !a->IsSensor() && !b->IsSensor(); }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider* a = ColliderOf(fa);
        Collider* b = ColliderOf(fb);
        if (!a || !b) return;
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        b2Vec2 p = contact->GetManifold()->pointCount > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
        b2Vec2 rel = fb->GetBody()->GetLinearVelocityFromWorldPoint(p) -
                     fa->GetBody()->GetLinearVelocityFromWorldPoint(p);
        collisions.push_back({a->id(), b->id(), a->m_rt.serial, b->m_rt.serial, {rel.x, 0, rel.y}});
    }

    void MarkBodyMoved(b2Body* b) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (Collider* c = ColliderOf(f)) pairs.MarkMoved(*c);
    }

    void MarkBodySwitched(b2Body* b) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (Collider* c = ColliderOf(f)) pairs.MarkSwitched(*c);
    }

    // Marks the body's colliders when the simulation or a transform moved it since the last look.
    void NoteBodyMove(Rigidbody& rb) {
        if (SamePose(*rb.m_rt.body, rb.m_rt.pairPose)) return;
        KeepPose(*rb.m_rt.body, rb.m_rt.pairPose);
        MarkBodyMoved(rb.m_rt.body);
    }

    static bool SamePose(const b2Body& b, const float (&kept)[4]) {
        const b2Transform& xf = b.GetTransform();
        return xf.p.x == kept[0] && xf.p.y == kept[1] && xf.q.s == kept[2] && xf.q.c == kept[3];
    }

    static void KeepPose(const b2Body& b, float (&kept)[4]) {
        const b2Transform& xf = b.GetTransform();
        kept[0] = xf.p.x;
        kept[1] = xf.p.y;
        kept[2] = xf.q.s;
        kept[3] = xf.q.c;
    }

    // --- Watching transforms ------------------------------------------------------------------------

    PoseWatch& WatchOf(Transform& t) {
        if (auto* w = static_cast<PoseWatch*>(t.watcher())) return *w;
        auto owned = std::make_unique<PoseWatch>();
        PoseWatch& w = *owned;
        w.world = this;
        w.transform = &t;
        w.index = watches.size();
        watches.push_back(std::move(owned));
        t.SetWatcher(&w);
        return w;
    }

    void ReleaseIfIdle(PoseWatch& w) {
        if (!w.bodies.empty() || !w.colliders.empty()) return;
        if (w.queued) std::erase(posed, &w);
        w.transform->SetWatcher(nullptr);
        size_t i = w.index;
        watches[i].swap(watches.back());
        watches[i]->index = i;
        watches.pop_back(); // w is gone
    }

    void Unwatch(Collider& c) {
        auto* w = static_cast<PoseWatch*>(c.transform().watcher());
        if (!w) return;
        std::erase(w->colliders, &c);
        ReleaseIfIdle(*w);
    }

    void Unwatch(Rigidbody& rb) {
        auto* w = static_cast<PoseWatch*>(rb.transform().watcher());
        if (!w) return;
        std::erase(w->bodies, &rb);
        ReleaseIfIdle(*w);
    }

    // --- Attaching colliders ------------------------------------------------------------------------

    static Rigidbody* ResolveBody(const Collider& c) {
        for (GameObject* o = &c.gameObject(); o; o = o->transform().parent())
            for (const auto& comp : o->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->m_rt.active) return rb;
        return nullptr;
    }

    void Attach(Collider& c, Rigidbody* rb) {
        c.m_rt.rigidbody = rb;
        if (rb) {
            c.m_rt.body = rb->m_rt.body;
        } else {
            Transform& t = c.transform();
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = ToB2(t.position());
            def.angle = -plane::Yaw(t.rotation());
            c.m_rt.body = world.CreateBody(&def);
            c.m_rt.position = t.position();
            c.m_rt.rotation = t.rotation();
        }
        BuildFixture(c);
    }

    void Detach(Collider& c) {
        DestroyFixture(c);
        if (!c.m_rt.rigidbody && c.m_rt.body) world.DestroyBody(c.m_rt.body);
        c.m_rt.body = nullptr;
        c.m_rt.rigidbody = nullptr;
    }

    void DestroyFixture(Collider& c) {
        pairs.RemoveProxy(c);
        if (c.m_rt.fixture) c.m_rt.body->DestroyFixture(c.m_rt.fixture);
        c.m_rt.fixture = nullptr;
    }

    // Builds the collider's one fixture on its body, placed by the transforms (not by the body's
    // last simulated pose, which may lag a transform set this frame).
    void BuildFixture(Collider& c) {
        Transform& t = c.transform();
        Rigidbody* rb = c.m_rt.rigidbody;
        b2Vec2 offset(0, 0);
        float angle = 0;
        if (rb && &rb->gameObject() != &c.gameObject()) {
            Transform& bt = rb->transform();
            float bodyYaw = plane::Yaw(bt.rotation());
            offset = b2MulT(b2Rot(-bodyYaw), ToB2(t.position() - bt.position()));
            angle = bodyYaw - plane::Yaw(t.rotation());
            c.m_rt.localPosition = t.localPosition();
            c.m_rt.localRotation = t.localRotation();
        }
        c.m_rt.scale = t.lossyScale();
        c.m_rt.poseVersion = t.poseVersion();
        PlaneShape s = c.Shape(c.m_rt.scale);
        c.m_rt.shape = s;
        KeepFields(c);
        c.m_rt.trigger = c.isTrigger;
        b2Vec2 centre = offset + b2Mul(b2Rot(angle), b2Vec2(s.centre.x, s.centre.y));
        if (!centre.IsValid()) centre.SetZero();

        b2CircleShape circle;
        b2PolygonShape polygon;
        b2FixtureDef def;
        switch (s.kind) {
        case PlaneShape::Kind::Circle:
            circle.m_p = centre;
            circle.m_radius = Extent(s.radius);
            def.shape = &circle;
            break;
        case PlaneShape::Kind::Box:
            polygon.SetAsBox(Extent(s.halfExtents.x), Extent(s.halfExtents.y), centre, angle);
            def.shape = &polygon;
            break;
        case PlaneShape::Kind::Capsule:
            // A thin bar with a rounding radius is a capsule to Box2D's collision code.
            polygon.SetAsBox(std::max(std::isfinite(s.halfExtents.x) ? s.halfExtents.x : 0, kCapsuleCore),
                             std::max(std::isfinite(s.halfExtents.y) ? s.halfExtents.y : 0, kCapsuleCore),
                             centre, angle);
            polygon.m_radius = Extent(s.radius);
            def.shape = &polygon;
            break;
        }
        def.isSensor = c.isTrigger;
        def.density = c.isTrigger ? 0.0f : 1.0f;
        const float friction = c.friction;
        def.friction = std::isfinite(friction) ? std::max(0.0f, friction) : 0.3f;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.m_rt.fixture = c.m_rt.body->CreateFixture(&def);
        pairs.AddProxy(c);
    }

    // Moves the colliders of `root`'s subtree to the body each should now be part of.
    void ReattachUnder(GameObject& root, std::vector<Rigidbody*>& touched) {
        for (const auto& comp : root.components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || !c->inWorld()) continue;
            Rigidbody* want = ResolveBody(*c);
            if (want == c->m_rt.rigidbody) continue;
            if (c->m_rt.rigidbody) touched.push_back(c->m_rt.rigidbody);
            Detach(*c);
            Attach(*c, want);
            if (want) touched.push_back(want);
        }
        for (GameObject* child : root.transform().children())
            ReattachUnder(*child, touched);
    }

    void ApplyMassTo(std::vector<Rigidbody*>& touched) {
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (Rigidbody* rb : touched)
            if (rb->m_rt.body) owner.ApplyMass(*rb);
    }

    // --- The step -----------------------------------------------------------------------------------

    // The heading of `q` (a body's rotation), made again only for other bits than last time.
    static float YawOf(Rigidbody& rb, const Quaternion& q) {
        if (!rb.m_rt.yawKept || !SameBits(q, rb.m_rt.yawOf)) {
            rb.m_rt.yaw = plane::Yaw(q);
            rb.m_rt.yawOf = q;
            rb.m_rt.yawKept = true;
        }
        return rb.m_rt.yaw;
    }

    // Gives the body its transform's pose when the transform was written since the last look: a
    // dynamic body whose transform was only moved (MoveTo, TurnTo) is carried there by velocity over the
    // step, colliding on the way; any other write sets it there at once.
    void SyncPose(Rigidbody& rb) {
        bool carry = rb.m_rt.carry;
        rb.m_rt.carry = false;
        Transform& t = rb.transform();
        if (t.poseVersion() == rb.m_rt.poseVersion) return;
        Vector3 p, scale;
        Quaternion q;
        t.GetWorldPose(p, q, scale);
        rb.m_rt.poseVersion = t.poseVersion();
        if (p == rb.m_rt.position && q == rb.m_rt.rotation) return;
        b2Body* b = rb.m_rt.body;
        float angle = -YawOf(rb, q);
        rb.m_rt.position = p;
        rb.m_rt.rotation = q;
        if (carry && Carry(rb, *b, ToB2(p), angle)) return;
        b->SetTransform(ToB2(p), angle);
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
        KeepPose(*b, rb.m_rt.agreedPose);
    }

    // Gives the body the velocity that brings it to `to` in one step (Box2D's damping allowed for), so
    // that contacts on the way push it and are pushed by it; what the step leaves it at is written
    // back. A turn is set at once: turned by a velocity, a body that does not turn by contacts would
    // roll along a wall it leans on. False, changing nothing, for a body that is not dynamic or a move
    // too long for a step.
    bool Carry(Rigidbody& rb, b2Body& b, b2Vec2 to, float angle) {
        if (b.GetType() != b2_dynamicBody) return false;
        // Within the write-back's own rounding (below) a heading is kept.
        bool turns = std::fabs(angle - b.GetAngle()) > kSameHeading;
        b2Vec2 centre = to;
        if (b.GetLocalCenter().x != 0 || b.GetLocalCenter().y != 0)
            centre += b2Mul(b2Rot(angle), b.GetLocalCenter());
        if (!((centre - b.GetWorldCenter()).LengthSquared() <= kMostCarry * kMostCarry)) return false;
        if (turns) b.SetTransform(b.GetPosition(), angle);
        const float h = Time::fixedDeltaTime;
        b.SetLinearVelocity(((1 + h * b.GetLinearDamping()) / h) * (centre - b.GetWorldCenter()));
        rb.m_rt.agreedPose[0] = std::numeric_limits<float>::quiet_NaN(); // written back after the step
        carried.push_back(&rb);
        return true;
    }

    // A carried body keeps no velocity of its own: a walker stops where its moves end.
    void StopCarried() {
        for (Rigidbody* rb : carried)
            if (b2Body* b = rb->m_rt.body) b->SetLinearVelocity(b2Vec2_zero);
        carried.clear();
    }

    void TakeBodyFields(Rigidbody& rb) {
        b2Body* b = rb.m_rt.body;
        bool massDirty = !SameFloat(rb.mass, rb.m_rt.mass);
        if (rb.isKinematic != rb.m_rt.kinematic) {
            b->SetType(rb.isKinematic ? b2_kinematicBody : b2_dynamicBody);
            if (rb.isKinematic) {
                // A frozen body stands still until it is released or its transform is set.
                b->SetLinearVelocity(b2Vec2(0, 0));
                b->SetAngularVelocity(0);
            }
            rb.m_rt.kinematic = rb.isKinematic;
            massDirty = true;
        }
        if (rb.freezeRotation != rb.m_rt.fixedRotation) {
            b->SetFixedRotation(rb.freezeRotation);
            rb.m_rt.fixedRotation = rb.freezeRotation;
            massDirty = true;
        }
        b->SetLinearDamping(NotNegative(rb.drag));
        b->SetAngularDamping(NotNegative(rb.angularDrag));
        if (massDirty) owner.ApplyMass(rb);
    }

    // The fields besides `center` that the shape of the engine's colliders is made from, as words.
    static std::array<uint32_t, 3> FieldsOf(const Collider& c) {
        switch (c.m_kind) {
        case Collider::Kind::Box: {
            const Vector3& size = static_cast<const BoxCollider&>(c).size;
            return {std::bit_cast<uint32_t>(size.x), std::bit_cast<uint32_t>(size.y),
                    std::bit_cast<uint32_t>(size.z)};
        }
        case Collider::Kind::Sphere:
            return {std::bit_cast<uint32_t>(static_cast<const SphereCollider&>(c).radius.get()), 0, 0};
        case Collider::Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            return {std::bit_cast<uint32_t>(capsule.radius.get()),
                    std::bit_cast<uint32_t>(capsule.height.get()), static_cast<uint32_t>(capsule.axis.get())};
        }
        case Collider::Kind::Other:
            break;
        }
        return {};
    }

    static void KeepFields(Collider& c) {
        c.m_rt.center = c.center;
        c.m_rt.fields = FieldsOf(c);
    }

    // The collider's own fields as the shape was last made from, bit for bit (a collider of another
    // kind makes its shape).
    static bool FieldsUnchanged(const Collider& c) {
        if (c.isTrigger != c.m_rt.trigger) return false;
        if (c.m_kind == Collider::Kind::Other) return c.Shape(c.m_rt.scale) == c.m_rt.shape;
        return SameBits(c.center.get(), c.m_rt.center) && FieldsOf(c) == c.m_rt.fields;
    }

    static bool Unchanged(const Collider& c) {
        return c.transform().poseVersion() == c.m_rt.poseVersion && FieldsUnchanged(c);
    }

    // The pose is looked at only when the transform was written since the last look; the shape is made
    // again only when a field or the scale may have changed it. `fieldsKept`: no field can have changed.
    void TakeColliderChanges(Collider& c, bool fieldsKept = false) {
        Transform& t = c.transform();
        Rigidbody* rb = c.m_rt.rigidbody;
        fieldsKept = fieldsKept || FieldsUnchanged(c);
        bool rebuild = c.isTrigger != c.m_rt.trigger;
        bool scaleKept = true;
        if (t.poseVersion() != c.m_rt.poseVersion) {
            c.m_rt.poseVersion = t.poseVersion();
            if (rb && &rb->gameObject() == &c.gameObject()) {
                // On the body's own object: the body carries it; only a new scale changes its shape.
                Vector3 scale = t.lossyScale();
                scaleKept = SameBits(scale, c.m_rt.scale);
                c.m_rt.scale = scale;
            } else {
                Vector3 p, scale;
                Quaternion q;
                t.GetWorldPose(p, q, scale);
                scaleKept = SameBits(scale, c.m_rt.scale);
                c.m_rt.scale = scale;
                if (rb && (t.localPosition() != c.m_rt.localPosition ||
                           !(t.localRotation() == c.m_rt.localRotation)))
                    rebuild = true;
                // Static colliders follow their transform.
                if (!rb && (p != c.m_rt.position || !(q == c.m_rt.rotation))) {
                    c.m_rt.body->SetTransform(ToB2(p), -plane::Yaw(q));
                    c.m_rt.position = p;
                    c.m_rt.rotation = q;
                    pairs.MarkMoved(c);
                }
            }
        }
        if (fieldsKept && scaleKept && !rebuild) return;
        if (!(c.Shape(c.m_rt.scale) == c.m_rt.shape)) rebuild = true;
        KeepFields(c); // a field written without changing the shape (a box's height) is not looked at again
        if (rebuild) {
            DestroyFixture(c);
            BuildFixture(c);
            if (rb) owner.ApplyMass(*rb);
        }
    }

    void WriteBack(Rigidbody& rb) {
        b2Body* b = rb.m_rt.body;
        if (b->GetType() != b2_dynamicBody || !b->IsAwake() || SamePose(*b, rb.m_rt.agreedPose)) return;
        Transform& t = rb.transform();
        const b2Transform& xf = b->GetTransform();
        Vector3 now = t.position();
        Vector3 next{xf.p.x, now.y, xf.p.y};
        if (next != now) t.SetPosition(next);
        // The heading only when the body turned since it and the transform last agreed (a walker
        // carried straight on, a truck driving straight, did not).
        if (xf.q.s != rb.m_rt.agreedPose[2] || xf.q.c != rb.m_rt.agreedPose[3]) {
            Quaternion q = t.rotation();
            float turn = std::remainder(-b->GetAngle() - YawOf(rb, q), kTwoPi);
            if (std::fabs(turn) > kSameHeading) t.SetRotation(plane::TurnedBy(q, turn));
            rb.m_rt.rotation = t.rotation();
        }
        // The position given, not read back: under a parent the read would make the pose again now,
        // which the frame does anyway when it next asks.
        rb.m_rt.position = next;
        rb.m_rt.poseVersion = t.poseVersion(); // its own write, already in the body
        if (auto* w = static_cast<PoseWatch*>(t.watcher())) w->jumped = false;
        KeepPose(*b, rb.m_rt.agreedPose);
    }

    // What was written since the last step goes into Box2D, in the order of the world's lists (as a
    // look at everything would take it, so that Box2D is handed the same calls in the same order).
    // Fields are looked at only when some field was written; poses only where a transform was.
    void TakeChanges() {
        posedBodies.clear();
        posedColliders.clear();
        for (PoseWatch* w : posed) {
            w->queued = false;
            bool moves = !w->jumped;
            w->jumped = false;
            for (Rigidbody* rb : w->bodies) {
                rb->m_rt.carry = moves;
                if (rb->m_rt.active) posedBodies.push_back(rb);
            }
            for (Collider* c : w->colliders) {
                // A move changes no scale, and a collider on its body's own object goes with the body.
                if (moves && c->m_kind != Collider::Kind::Other && c->m_rt.rigidbody &&
                    &c->m_rt.rigidbody->gameObject() == &c->gameObject()) {
                    c->m_rt.poseVersion = w->transform->poseVersion();
                    continue;
                }
                posedColliders.push_back(c);
            }
        }
        posed.clear();

        uint64_t bodyNow = FieldWrites<FieldGroup::Rigidbody>();
        if (bodyNow != bodyWrites) {
            bodyWrites = bodyNow;
            for (Rigidbody* rb : bodies) {
                if (!rb->m_rt.active) continue;
                TakeBodyFields(*rb);
                SyncPose(*rb);
            }
        } else {
            auto byIndex = [](const Rigidbody* x, const Rigidbody* y) {
                return x->m_rt.index < y->m_rt.index;
            };
            if (posedBodies.size() > 1) std::sort(posedBodies.begin(), posedBodies.end(), byIndex);
            for (Rigidbody* rb : posedBodies)
                SyncPose(*rb);
        }

        uint64_t colliderNow = FieldWrites<FieldGroup::Collider>();
        if (colliderNow != colliderWrites) {
            colliderWrites = colliderNow;
            for (Collider* c : colliders)
                if (!Unchanged(*c)) TakeColliderChanges(*c);
            return;
        }
        // No field was written: only poses, and the shapes of collider types of their own, can have changed.
        posedColliders.insert(posedColliders.end(), otherKinds.begin(), otherKinds.end());
        auto byIndex = [](const Collider* x, const Collider* y) { return x->m_rt.index < y->m_rt.index; };
        if (posedColliders.size() > 1) {
            std::sort(posedColliders.begin(), posedColliders.end(), byIndex);
            posedColliders.erase(std::unique(posedColliders.begin(), posedColliders.end()),
                                 posedColliders.end());
        }
        for (Collider* c : posedColliders) {
            if (c->m_kind == Collider::Kind::Other) {
                if (!Unchanged(*c)) TakeColliderChanges(*c);
            } else if (c->transform().poseVersion() != c->m_rt.poseVersion) {
                TakeColliderChanges(*c, true);
            }
        }
    }

    void Step() {
        TakeChanges();

        if (probe) probe->Box2dStepBegins();
        world.Step(Time::fixedDeltaTime, kVelocityIterations, kPositionIterations);
        if (probe) probe->Box2dStepEnded();
        StopCarried();

        for (Rigidbody* rb : bodies) {
            if (!rb->m_rt.active) continue;
            WriteBack(*rb);
            NoteBodyMove(*rb);
        }
        pairs.Pass();
        SendTriggerMessages();
        SendCollisionMessages();
    }

    // --- Messages -----------------------------------------------------------------------------------

    static Collider* Live(ObjectId id, uint32_t serial) {
        auto* c = static_cast<Collider*>(ObjectTable::Get().Resolve(id));
        return c && c->m_rt.serial == serial ? c : nullptr;
    }

    // Calls `call` on every component of an active object, enabled or not (a component that should
    // ignore contacts while disabled tests its own flag), stopping if the object goes inactive.
    // Components whose type does not override the callback (`bit`) are passed over: theirs does nothing.
    template <class F>
    void Send(GameObject& o, uint32_t bit, const char* what, F&& call) {
        if (!o.mayOverride(bit)) return;
        for (size_t i = 0; i < o.components().size(); ++i) {
            if (!o.activeInHierarchy() || o.isDestroying()) return;
            Component* comp = o.components()[i].get();
            if (!comp->Overrides(bit) || comp->isDestroying()) continue;
            engine.Guard(comp, what, [&] { call(*comp); });
        }
    }

    // The pair's colliders while both are in the world: the pair's own pointers as long as no collider
    // left since the pass, else looked up.
    bool LivePair(const TriggerPairs::Pair& p, uint64_t departures, Collider*& a, Collider*& b) const {
        if (pairs.departures() == departures) {
            a = p.colliderA;
            b = p.colliderB;
            return true;
        }
        a = Live(p.a, p.serialA);
        b = Live(p.b, p.serialB);
        return a && b;
    }

    template <class F>
    void SendPairs(const std::vector<TriggerPairs::Pair>& list, uint64_t departures, uint32_t bit,
                   const char* what, F&& call) {
        for (const TriggerPairs::Pair& p : list) {
            Collider* a = nullptr;
            Collider* b = nullptr;
            if (!LivePair(p, departures, a, b)) continue;
            // Most pairs that stay have nobody listening on either side (a walker in a way-point node).
            if (!a->gameObject().mayOverride(bit) && !b->gameObject().mayOverride(bit)) continue;
            Send(a->gameObject(), bit, what, [&](Component& comp) { call(comp, *b); });
            if (!LivePair(p, departures, a, b)) continue;
            Send(b->gameObject(), bit, what, [&](Component& comp) { call(comp, *a); });
        }
    }

    // The staying pairs with a listener on either side, in their order: made again only when the
    // pairs that stay or the objects' callbacks may have changed, since most stays have none (a walker
    // in a way-point node) and the same pairs stay step after step. A copy of its own, so that handlers
    // that change the world do not disturb the walk.
    const std::vector<TriggerPairs::Pair>& ListenedStays(uint64_t departures) {
        if (pairs.staysVersion() == listenedStaysVersion && engine.callbacksGrown() == listenedCallbacks)
            return listenedStays;
        listenedStaysVersion = pairs.staysVersion();
        listenedCallbacks = engine.callbacksGrown();
        listenedStays.clear();
        for (const TriggerPairs::Pair& p : pairs.stays()) {
            Collider* a = nullptr;
            Collider* b = nullptr;
            if (!LivePair(p, departures, a, b)) continue;
            if (a->gameObject().mayOverride(kCallsOnTriggerStay) ||
                b->gameObject().mayOverride(kCallsOnTriggerStay))
                listenedStays.push_back(p);
        }
        return listenedStays;
    }

    void SendTriggerMessages() {
        // The lists are the pass's own: a handler that changes the world (disables a collider, which
        // drops its pairs) does not disturb the walk.
        uint64_t departures = pairs.departures();
        SendPairs(pairs.exits(), departures, kCallsOnTriggerExit, "OnTriggerExit",
                  [](Component& c, Collider& other) { c.OnTriggerExit(other); });
        SendPairs(pairs.enters(), departures, kCallsOnTriggerEnter, "OnTriggerEnter",
                  [](Component& c, Collider& other) { c.OnTriggerEnter(other); });
        SendPairs(ListenedStays(departures), departures, kCallsOnTriggerStay, "OnTriggerStay",
                  [](Component& c, Collider& other) { c.OnTriggerStay(other); });
    }

    void SendCollisionMessages() {
        sending.clear();
        sending.swap(collisions);
        for (const CollisionEvent& e : sending) {
            Collider* a = Live(e.a, e.serialA);
            Collider* b = Live(e.b, e.serialB);
            if (!a || !b) continue;
            Collision forA{b, b->attachedRigidbody(), e.relativeVelocity};
            Send(a->gameObject(), kCallsOnCollisionEnter, "OnCollisionEnter",
                 [&](Component& c) { c.OnCollisionEnter(forA); });
            a = Live(e.a, e.serialA);
            b = Live(e.b, e.serialB);
            if (!a || !b) continue;
            Collision forB{a, a->attachedRigidbody(), -e.relativeVelocity};
            Send(b->gameObject(), kCallsOnCollisionEnter, "OnCollisionEnter",
                 [&](Component& c) { c.OnCollisionEnter(forB); });
        }
        sending.clear();
    }
};

// -------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : m_impl(std::make_unique<Impl>(*this, engine)) {
}

PhysicsWorld::~PhysicsWorld() {
    // The Box2D world goes with the Impl; components that outlive it must not touch it.
    for (const auto& w : m_impl->watches)
        w->transform->SetWatcher(nullptr);
    for (Rigidbody* rb : m_impl->bodies) {
        rb->m_rt.world = nullptr;
        rb->m_rt.body = nullptr;
        rb->m_rt.active = false;
    }
    for (Collider* c : m_impl->colliders) {
        c->m_rt.world = nullptr;
        c->m_rt.body = nullptr;
        c->m_rt.fixture = nullptr;
        c->m_rt.rigidbody = nullptr;
        c->m_rt.serial = 0;
        c->m_rt.moved = false;
        c->m_rt.proxy = -1;
        c->m_rt.candidates.clear();
    }
}

void PhysicsWorld::FixedStep() {
    m_impl->Step();
}

size_t PhysicsWorld::bodyCount() const {
    return static_cast<size_t>(std::count_if(m_impl->bodies.begin(), m_impl->bodies.end(),
                                             [](Rigidbody* rb) { return rb->m_rt.active; }));
}

size_t PhysicsWorld::colliderCount() const {
    return m_impl->colliders.size();
}

size_t PhysicsWorld::triggerPairCount() const {
    return m_impl->pairs.touchingCount();
}

b2World& PhysicsWorld::box2dWorld() {
    return m_impl->world;
}

void PhysicsWorld::SetStepProbe(PhysicsStepProbe* probe) {
    m_impl->probe = probe;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& w = *m_impl;
    Transform& t = rb.transform();
    if (!rb.m_rt.body) {
        b2BodyDef def;
        def.type = rb.isKinematic ? b2_kinematicBody : b2_dynamicBody;
        def.position = ToB2(t.position());
        def.angle = -plane::Yaw(t.rotation());
        def.fixedRotation = rb.freezeRotation;
        if (!rb.isKinematic) {
            def.linearVelocity = ToB2(rb.m_rt.pendingVelocity);
            rb.m_rt.velocityY = rb.m_rt.pendingVelocity.y;
        }
        rb.m_rt.body = w.world.CreateBody(&def);
        rb.m_rt.world = this;
        rb.m_rt.kinematic = rb.isKinematic;
        rb.m_rt.fixedRotation = rb.freezeRotation;
        rb.m_rt.position = t.position();
        rb.m_rt.rotation = t.rotation();
        rb.m_rt.poseVersion = t.poseVersion();
        Impl::KeepPose(*rb.m_rt.body, rb.m_rt.agreedPose);
        rb.m_rt.index = w.bodies.size();
        w.bodies.push_back(&rb);
        w.WatchOf(t).bodies.push_back(&rb);
    } else {
        rb.m_rt.body->SetEnabled(true);
        w.SyncPose(rb);
        w.MarkBodySwitched(rb.m_rt.body);
    }
    rb.m_rt.active = true;
    w.TakeBodyFields(rb);
    std::vector<Rigidbody*> touched{&rb};
    w.ReattachUnder(rb.gameObject(), touched);
    w.ApplyMassTo(touched);
}

void PhysicsWorld::DisableBody(Rigidbody& rb) {
    Impl& w = *m_impl;
    if (!rb.m_rt.active) return;
    rb.m_rt.active = false;
    rb.m_rt.body->SetEnabled(false);
    w.MarkBodySwitched(rb.m_rt.body);
    // Colliders that stay in the world (the Rigidbody alone was disabled or destroyed) join the next
    // body up, or become static. Those going inactive with it leave in their own OnDisable.
    std::vector<Rigidbody*> touched;
    for (size_t i = 0; i < w.colliders.size(); ++i) {
        Collider& c = *w.colliders[i];
        if (c.m_rt.rigidbody != &rb || !c.isActiveAndEnabled() || c.isDestroying()) continue;
        w.Detach(c);
        Rigidbody* want = Impl::ResolveBody(c);
        w.Attach(c, want);
        if (want) touched.push_back(want);
    }
    w.ApplyMassTo(touched);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& w = *m_impl;
    DisableBody(rb);
    for (Collider* c : w.colliders) {
        if (c->m_rt.rigidbody != &rb) continue;
        w.Detach(*c);
        w.Attach(*c, nullptr);
    }
    w.Unwatch(rb);
    w.world.DestroyBody(rb.m_rt.body);
    size_t i = rb.m_rt.index;
    w.bodies[i] = w.bodies.back();
    w.bodies[i]->m_rt.index = i;
    w.bodies.pop_back();
    rb.m_rt.body = nullptr;
    rb.m_rt.world = nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& w = *m_impl;
    if (c.inWorld()) return;
    c.m_rt.world = this;
    c.m_rt.serial = w.nextSerial++;
    c.m_rt.index = w.colliders.size();
    w.colliders.push_back(&c);
    if (c.m_kind == Collider::Kind::Other) w.otherKinds.push_back(&c);
    w.WatchOf(c.transform()).colliders.push_back(&c);
    Rigidbody* rb = Impl::ResolveBody(c);
    w.Attach(c, rb);
    if (rb) ApplyMass(*rb);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& w = *m_impl;
    if (!c.inWorld()) return;
    // Leaving the world ends its pairs without an exit message.
    w.pairs.Forget(c);
    Rigidbody* rb = c.m_rt.rigidbody;
    w.Detach(c);
    if (rb && rb->m_rt.body) ApplyMass(*rb);
    w.Unwatch(c);
    if (c.m_kind == Collider::Kind::Other) std::erase(w.otherKinds, &c);
    size_t i = c.m_rt.index;
    w.colliders[i] = w.colliders.back();
    w.colliders[i]->m_rt.index = i;
    w.colliders.pop_back();
    c.m_rt.serial = 0;
    c.m_rt.world = nullptr;
}

void PhysicsWorld::ApplyMass(Rigidbody& rb) {
    b2Body* b = rb.m_rt.body;
    rb.m_rt.mass = rb.mass;
    if (!b || b->GetType() != b2_dynamicBody) return;
    float mass = rb.mass;
    if (!std::isfinite(mass) || mass <= 0) {
        m_impl->engine.log().Error("Rigidbody on '" + rb.gameObject().name +
                                   "': mass must be a positive number; 1 is used");
        mass = 1;
    }
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    if (md.mass > 0) {
        md.I *= mass / md.mass;
        md.mass = mass;
    } else {
        // No solid collider: a small disc's spread about the origin.
        md.mass = mass;
        md.center.SetZero();
        md.I = mass * 0.5f;
    }
    b->SetMassData(&md);
}

void PhysicsWorld::SyncPose(Rigidbody& rb) {
    if (rb.m_rt.body) m_impl->SyncPose(rb);
}

} // namespace tk
