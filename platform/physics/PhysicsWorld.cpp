#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PlaneMath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeOverlap.h"
#include "platform/physics/SphereCollider.h"
#include "platform/values/SameBits.h"

namespace tk {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kMinExtent = 0.01f;    // smallest half size or radius handed to Box2D
constexpr float kCapsuleCore = 0.005f; // half thickness of a capsule's core bar (its radius rounds it)
constexpr float kTwoPi = 6.28318530718f;
// How far a solid collider's box may move before it asks the tree of triggers again (world units).
constexpr float kNearMargin = 0.5f;

b2Vec2 ToB2(Vector3 v) {
    return {v.x, v.z};
}

float Extent(float v) {
    return std::isfinite(v) ? std::max(v, kMinExtent) : kMinExtent;
}

Collider* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

// Stamps of the trees of triggers, never the same twice in the process (nor in two worlds), so that a
// collider's kept stamp cannot match a tree it was not taken from.
uint64_t NewStamp() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool SameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// A touching trigger pair, ordered by the colliders' serials so that the messages of a step go out
// in the same order on every run.
struct TriggerPair {
    uint64_t key = 0;
    ObjectId a, b;
    uint32_t serialA = 0, serialB = 0;
    // Valid while the pair is in the world's list: a collider leaving the world takes its pairs along.
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    uint32_t seen = 0; ///< the step that last found it touching
};

bool ByKey(const TriggerPair& x, const TriggerPair& y) {
    return x.key < y.key;
}

struct CollisionEvent {
    ObjectId a, b;
    uint32_t serialA = 0, serialB = 0;
    Vector3 relativeVelocity; ///< b's velocity minus a's at the contact
};

} // namespace

struct PhysicsWorld::Impl final : b2ContactFilter, b2ContactListener, b2QueryCallback {
    Impl(PhysicsWorld& o, Engine& e) : owner(o), engine(e), world(b2Vec2(0, 0)) {
        world.SetContactFilter(this);
        world.SetContactListener(this);
        world.SetAllowSleeping(true);
    }

    PhysicsWorld& owner;
    Engine& engine;
    b2World world;
    std::vector<Rigidbody*> bodies; // every Rigidbody that owns a Box2D body, enabled or not
    std::vector<Collider*> colliders;
    uint32_t nextSerial = 1;
    // Touching pairs by key. Only pairs with a side that moved (or was built, or whose body was
    // switched) since the last step can change, so only those sides look again.
    std::vector<TriggerPair> pairs, merged, exits, enters, stays;
    std::vector<Collider*> moved;
    uint32_t stepCount = 0;
    // The triggers alone, so that a solid collider that moved looks only among them. The stamp moves on
    // whenever a box in the tree changes (a trigger built, removed, or moved out of its widened box).
    b2DynamicTree triggers;
    uint64_t triggerStamp = NewStamp();
    std::vector<CollisionEvent> collisions, sending;
    Collider* querying = nullptr;

    // --- Box2D callbacks (inside b2World::Step or QueryAABB; no game code runs here) ---------------

    // Triggers never make Box2D contacts: their overlaps are found by the trigger pass below, which
    // also sees the pairs Box2D never creates (kinematic or static against static).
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

    // A collider that moved looks at what its box reaches: any pair of it with a trigger.
    bool ReportFixture(b2Fixture* other) override {
        b2Fixture* self = querying->m_rt.fixture;
        if (other == self) return true;
        bool selfTrigger = self->IsSensor();
        bool otherTrigger = other->IsSensor();
        if (!selfTrigger && !otherTrigger) return true;
        b2Body* bs = self->GetBody();
        b2Body* bo = other->GetBody();
        if (bs == bo) return true;
        // Two static colliders never report: a volume that moves carries a (kinematic) Rigidbody.
        if (bs->GetType() == b2_staticBody && bo->GetType() == b2_staticBody) return true;
        Collider* c = ColliderOf(other);
        if (!c || !c->inWorld()) return true;
        // Of two colliders that both moved, the one with the lower serial looks; touching, each finds
        // the other.
        uint32_t sa = querying->m_rt.serial;
        uint32_t sb = c->m_rt.serial;
        if (c->m_rt.moved && sb < sa) return true;
        uint64_t key = sa < sb ? (uint64_t{sa} << 32) | sb : (uint64_t{sb} << 32) | sa;
        auto known = std::lower_bound(pairs.begin(), pairs.end(), key,
                                      [](const TriggerPair& p, uint64_t k) { return p.key < k; });
        bool isKnown = known != pairs.end() && known->key == key;
        if (isKnown && known->seen == stepCount) return true;
        // The overlap is tested as the trigger sees it; two triggers, from either side.
        bool touching = selfTrigger ? Overlap(self, other) || (otherTrigger && Overlap(other, self))
                                    : Overlap(other, self);
        if (!touching) return true;
        if (isKnown) {
            known->seen = stepCount;
        } else if (sa < sb) {
            enters.push_back({key, querying->id(), c->id(), sa, sb, querying, c, stepCount});
        } else {
            enters.push_back({key, c->id(), querying->id(), sb, sa, c, querying, stepCount});
        }
        return true;
    }

    // A trigger found in the tree of triggers by a solid collider that moved.
    bool QueryCallback(int32 proxy) {
        auto* c = static_cast<Collider*>(triggers.GetUserData(proxy));
        b2Fixture* f = c->m_rt.fixture;
        return !f->GetBody()->IsEnabled() || ReportFixture(f);
    }

    // Collects what a query of the tree of triggers finds.
    struct TriggerCollector {
        const b2DynamicTree& tree;
        std::vector<Collider*>& found;
        bool QueryCallback(int32 proxy) {
            found.push_back(static_cast<Collider*>(tree.GetUserData(proxy)));
            return true;
        }
    };

    // The solid collider `c` (the one `querying`) looks among the triggers whose box in the tree reaches
    // `box`: the same ones that a query of the tree finds, in another order. It keeps the triggers near
    // it and asks the tree again only when its box left the widened box they were found for, or the
    // tree changed since.
    void QueryTriggers(Collider& c, const b2AABB& box) {
        Collider::Runtime& rt = c.m_rt;
        bool inside = box.lowerBound.x >= rt.nearBox[0] && box.lowerBound.y >= rt.nearBox[1] &&
                      box.upperBound.x <= rt.nearBox[2] && box.upperBound.y <= rt.nearBox[3];
        if (rt.nearStamp != triggerStamp || !inside) {
            b2AABB wide = box;
            wide.lowerBound -= b2Vec2(kNearMargin, kNearMargin);
            wide.upperBound += b2Vec2(kNearMargin, kNearMargin);
            rt.nearTriggers.clear();
            TriggerCollector collect{triggers, rt.nearTriggers};
            triggers.Query(&collect, wide);
            rt.nearBox[0] = wide.lowerBound.x;
            rt.nearBox[1] = wide.lowerBound.y;
            rt.nearBox[2] = wide.upperBound.x;
            rt.nearBox[3] = wide.upperBound.y;
            rt.nearStamp = triggerStamp;
        }
        for (Collider* t : rt.nearTriggers)
            if (b2TestOverlap(triggers.GetFatAABB(t->m_rt.triggerProxy), box))
                QueryCallback(t->m_rt.triggerProxy);
    }

    static b2AABB BoundsOf(b2Fixture* f) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
        return box;
    }

    static bool Overlap(b2Fixture* trigger, b2Fixture* other) {
        return ShapesOverlap(*trigger->GetShape(), trigger->GetBody()->GetTransform(), *other->GetShape(),
                             other->GetBody()->GetTransform());
    }

    void MarkMoved(Collider& c) {
        if (c.m_rt.moved) return;
        c.m_rt.moved = true;
        moved.push_back(&c);
    }

    void MarkBodyMoved(b2Body* b) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (Collider* c = ColliderOf(f)) MarkMoved(*c);
    }

    // Marks the body's colliders when the simulation or a transform moved it since the last look.
    void NoteBodyMove(Rigidbody& rb) {
        const b2Transform& xf = rb.m_rt.body->GetTransform();
        const float pose[4] = {xf.p.x, xf.p.y, xf.q.s, xf.q.c};
        if (std::equal(pose, pose + 4, rb.m_rt.pairPose)) return;
        std::copy(pose, pose + 4, rb.m_rt.pairPose);
        MarkBodyMoved(rb.m_rt.body);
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
        if (c.m_rt.triggerProxy != -1) {
            triggers.DestroyProxy(c.m_rt.triggerProxy);
            triggerStamp = NewStamp();
        }
        c.m_rt.triggerProxy = -1;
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
        def.friction = std::isfinite(c.friction) ? std::max(0.0f, c.friction) : 0.3f;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.m_rt.fixture = c.m_rt.body->CreateFixture(&def);
        if (c.isTrigger) {
            c.m_rt.triggerProxy = triggers.CreateProxy(BoundsOf(c.m_rt.fixture), &c);
            triggerStamp = NewStamp();
        }
        MarkMoved(c);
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

    // Gives the body its transform's pose when the transform was written since the last look.
    void SyncPose(Rigidbody& rb) {
        Transform& t = rb.transform();
        if (t.poseVersion() == rb.m_rt.poseVersion) return;
        Vector3 p, scale;
        Quaternion q;
        t.GetWorldPose(p, q, scale);
        rb.m_rt.poseVersion = t.poseVersion();
        if (p == rb.m_rt.position && q == rb.m_rt.rotation) return;
        b2Body* b = rb.m_rt.body;
        b->SetTransform(ToB2(p), -YawOf(rb, q));
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
        rb.m_rt.position = p;
        rb.m_rt.rotation = q;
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
        b->SetLinearDamping(std::isfinite(rb.drag) ? std::max(0.0f, rb.drag) : 0.0f);
        b->SetAngularDamping(std::isfinite(rb.angularDrag) ? std::max(0.0f, rb.angularDrag) : 0.0f);
        if (massDirty) owner.ApplyMass(rb);
    }

    // The fields besides `center` that the shape of the engine's colliders is made from, as words.
    static std::array<uint32_t, 3> FieldsOf(const Collider& c) {
        switch (c.m_kind) {
        case Collider::Kind::Box: {
            Vector3 size = static_cast<const BoxCollider&>(c).size;
            return {std::bit_cast<uint32_t>(size.x), std::bit_cast<uint32_t>(size.y),
                    std::bit_cast<uint32_t>(size.z)};
        }
        case Collider::Kind::Sphere:
            return {std::bit_cast<uint32_t>(static_cast<const SphereCollider&>(c).radius), 0, 0};
        case Collider::Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            return {std::bit_cast<uint32_t>(capsule.radius), std::bit_cast<uint32_t>(capsule.height),
                    static_cast<uint32_t>(capsule.axis)};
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

    // Most colliders, every step: their transform not written, their fields (public, written directly)
    // as the shape was last made from, bit for bit (a collider of another kind makes its shape).
    static bool Unchanged(const Collider& c) {
        if (c.transform().poseVersion() != c.m_rt.poseVersion || c.isTrigger != c.m_rt.trigger) return false;
        if (c.m_kind == Collider::Kind::Other) return c.Shape(c.m_rt.scale) == c.m_rt.shape;
        return SameBits(c.center, c.m_rt.center) && FieldsOf(c) == c.m_rt.fields;
    }

    // The pose is looked at only when the transform was written since the last look.
    void TakeColliderChanges(Collider& c) {
        Transform& t = c.transform();
        Rigidbody* rb = c.m_rt.rigidbody;
        bool rebuild = c.isTrigger != c.m_rt.trigger;
        if (t.poseVersion() != c.m_rt.poseVersion) {
            Vector3 p;
            Quaternion q;
            t.GetWorldPose(p, q, c.m_rt.scale);
            c.m_rt.poseVersion = t.poseVersion();
            if (rb && &rb->gameObject() != &c.gameObject() &&
                (t.localPosition() != c.m_rt.localPosition || !(t.localRotation() == c.m_rt.localRotation)))
                rebuild = true;
            // Static colliders follow their transform.
            if (!rb && (p != c.m_rt.position || !(q == c.m_rt.rotation))) {
                c.m_rt.body->SetTransform(ToB2(p), -plane::Yaw(q));
                c.m_rt.position = p;
                c.m_rt.rotation = q;
                MarkMoved(c);
            }
        }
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
        if (b->GetType() != b2_dynamicBody || !b->IsAwake()) return;
        Transform& t = rb.transform();
        b2Vec2 p = b->GetPosition();
        Vector3 now = t.position();
        Vector3 next{p.x, now.y, p.y};
        if (next != now) t.SetPosition(next);
        Quaternion q = t.rotation();
        float turn = std::remainder(-b->GetAngle() - YawOf(rb, q), kTwoPi);
        if (std::fabs(turn) > 1e-6f) t.SetRotation(plane::TurnedBy(q, turn));
        rb.m_rt.position = t.position();
        rb.m_rt.rotation = t.rotation();
        rb.m_rt.poseVersion = t.poseVersion(); // its own write, already in the body
    }

    void Step() {
        for (Rigidbody* rb : bodies) {
            if (!rb->m_rt.active) continue;
            TakeBodyFields(*rb);
            SyncPose(*rb);
        }
        for (Collider* c : colliders)
            if (!Unchanged(*c)) TakeColliderChanges(*c);

        world.Step(Time::fixedDeltaTime, kVelocityIterations, kPositionIterations);

        for (Rigidbody* rb : bodies) {
            if (!rb->m_rt.active) continue;
            WriteBack(*rb);
            NoteBodyMove(*rb);
        }
        FindTriggerPairs();
        SendTriggerMessages();
        SendCollisionMessages();
    }

    // --- Messages -----------------------------------------------------------------------------------

    // Every collider that moved looks again; a known pair with a side that moved and that nobody
    // found touching is an exit, a new one an enter, the rest stay. Only the enters are sorted.
    void FindTriggerPairs() {
        ++stepCount;
        enters.clear();
        for (Collider* c : moved)
            if (c->m_rt.triggerProxy != -1 &&
                triggers.MoveProxy(c->m_rt.triggerProxy, BoundsOf(c->m_rt.fixture), b2Vec2(0, 0)))
                triggerStamp = NewStamp();
        for (Collider* c : moved) {
            b2Fixture* f = c->m_rt.fixture;
            if (!f || !f->GetBody()->IsEnabled()) continue;
            querying = c;
            // A trigger pairs with anything; a solid collider only with triggers.
            if (f->IsSensor())
                world.QueryAABB(this, f->GetAABB(0));
            else
                QueryTriggers(*c, f->GetAABB(0));
        }
        querying = nullptr;
        std::sort(enters.begin(), enters.end(), ByKey);

        exits.clear();
        stays.clear();
        merged.clear();
        size_t j = 0;
        for (const TriggerPair& p : pairs) {
            if ((p.colliderA->m_rt.moved || p.colliderB->m_rt.moved) && p.seen != stepCount) {
                exits.push_back(p);
                continue;
            }
            for (; j < enters.size() && enters[j].key < p.key; ++j)
                merged.push_back(enters[j]);
            merged.push_back(p);
            stays.push_back(p);
        }
        merged.insert(merged.end(), enters.begin() + static_cast<std::ptrdiff_t>(j), enters.end());
        pairs.swap(merged);
        for (Collider* c : moved)
            c->m_rt.moved = false;
        moved.clear();
    }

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

    template <class F>
    void SendPairs(const std::vector<TriggerPair>& list, uint32_t bit, const char* what, F&& call) {
        for (const TriggerPair& p : list) {
            Collider* a = Live(p.a, p.serialA);
            Collider* b = Live(p.b, p.serialB);
            if (!a || !b) continue;
            // Most pairs that stay have nobody listening on either side (a walker in a way-point node).
            if (!a->gameObject().mayOverride(bit) && !b->gameObject().mayOverride(bit)) continue;
            Send(a->gameObject(), bit, what, [&](Component& comp) { call(comp, *b); });
            a = Live(p.a, p.serialA);
            b = Live(p.b, p.serialB);
            if (!a || !b) continue;
            Send(b->gameObject(), bit, what, [&](Component& comp) { call(comp, *a); });
        }
    }

    void SendTriggerMessages() {
        // Lists are swapped out so that a handler that changes the world (disables a collider, which
        // purges `pairs`) does not disturb the walk.
        SendPairs(exits, kCallsOnTriggerExit, "OnTriggerExit",
                  [](Component& c, Collider& other) { c.OnTriggerExit(other); });
        SendPairs(enters, kCallsOnTriggerEnter, "OnTriggerEnter",
                  [](Component& c, Collider& other) { c.OnTriggerEnter(other); });
        SendPairs(stays, kCallsOnTriggerStay, "OnTriggerStay",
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
        c->m_rt.triggerProxy = -1;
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
    return m_impl->pairs.size();
}

b2World& PhysicsWorld::box2dWorld() {
    return m_impl->world;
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
        rb.m_rt.index = w.bodies.size();
        w.bodies.push_back(&rb);
    } else {
        rb.m_rt.body->SetEnabled(true);
        w.SyncPose(rb);
        w.MarkBodyMoved(rb.m_rt.body);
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
    w.MarkBodyMoved(rb.m_rt.body);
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
    Rigidbody* rb = Impl::ResolveBody(c);
    w.Attach(c, rb);
    if (rb) ApplyMass(*rb);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& w = *m_impl;
    if (!c.inWorld()) return;
    uint32_t serial = c.m_rt.serial;
    // Leaving the world ends its pairs without an exit message.
    std::erase_if(w.pairs,
                  [serial](const TriggerPair& p) { return p.serialA == serial || p.serialB == serial; });
    if (c.m_rt.moved) std::erase(w.moved, &c);
    c.m_rt.moved = false;
    Rigidbody* rb = c.m_rt.rigidbody;
    w.Detach(c);
    if (rb && rb->m_rt.body) ApplyMass(*rb);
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
