#include "platform/physics/TriggerPairs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <box2d/box2d.h>

#include "platform/core/Assert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ShapeOverlap.h"

namespace tk {

namespace {

// Room around a collider's box (world units): it looks for pairs again once its own box leaves it.
constexpr float kMargin = 0.5f;
// A moving box reaches this many of its last steps ahead, so that it is placed again every few steps
// rather than every step; no farther than kMaxAhead (a teleport does not stretch it across the town).
constexpr float kStepsAhead = 24;
constexpr float kMaxAhead = 4;
// A shape built again has travelled this far: no answer found for the old one holds for it.
constexpr double kRebuilt = 1e9;
// Added to every look at how far a shape moved, for the rounding of the products that tell it.
constexpr float kTravelRounding = 1e-4f;
// A side's due that is not known: the pair is looked at whenever that side moves.
constexpr double kNotDue = -std::numeric_limits<double>::infinity();
// Taken off a due (and that many parts of the travel it starts from, whose double steps grow with it:
// about 1e-7 near 1e9), so that a travel below it is below the slack after the rounding of the sums
// that tell both.
constexpr double kDueRounding = 1e-5;
constexpr double kDueRoundingPart = 1e-14;

double DueAfter(double travel, float slack) {
    return slack > 0 ? travel + (slack - kDueRounding - travel * kDueRoundingPart) : kNotDue;
}

// The farthest point of the fixture's shape from its body's origin.
float ReachOf(const b2Shape& s) {
    if (s.GetType() == b2Shape::e_circle) {
        const auto& circle = static_cast<const b2CircleShape&>(s);
        return circle.m_p.Length() + circle.m_radius;
    }
    if (s.GetType() != b2Shape::e_polygon) return 0;
    const auto& polygon = static_cast<const b2PolygonShape&>(s);
    float reach = 0;
    for (int32 i = 0; i < polygon.m_count; ++i)
        reach = std::max(reach, polygon.m_vertices[i].Length());
    return reach + polygon.m_radius;
}

void KeepPose(float (&pose)[4], const b2Transform& xf) {
    pose[0] = xf.p.x;
    pose[1] = xf.p.y;
    pose[2] = xf.q.c;
    pose[3] = xf.q.s;
}

bool IsStatic(const Collider& c) {
    return c.attachedRigidbody() == nullptr;
}

// The tree of a collider with a fixture: static or on a body, trigger or solid.
int Tree(const Collider& c, bool trigger) {
    return (IsStatic(c) ? 0 : 2) + (trigger ? 1 : 0);
}

// A fixture that takes part: built, on an enabled body.
b2Fixture* Usable(b2Fixture* f) {
    return f && f->GetBody()->IsEnabled() ? f : nullptr;
}

uint64_t KeyOf(uint32_t a, uint32_t b) {
    return (uint64_t{a} << 32) | b;
}

bool ByKey(const TriggerPairs::Pair& x, const TriggerPairs::Pair& y) {
    return x.key < y.key;
}

bool Inside(const b2AABB& box, const float (&outer)[4]) {
    return box.lowerBound.x >= outer[0] && box.lowerBound.y >= outer[1] && box.upperBound.x <= outer[2] &&
           box.upperBound.y <= outer[3];
}

bool Overlap(b2Fixture* trigger, b2Fixture* other, float& slack) {
    return ShapesOverlap(*trigger->GetShape(), trigger->GetBody()->GetTransform(), *other->GetShape(),
                         other->GetBody()->GetTransform(), slack);
}

// The rules of a pair: one side a trigger, not both static, not two parts of one body.
bool MayPair(const Collider& x, b2Fixture* fx, const Collider& y, b2Fixture* fy) {
    if (fx->GetBody() == fy->GetBody()) return false;
    if (!fx->IsSensor() && !fy->IsSensor()) return false;
    return !(IsStatic(x) && IsStatic(y));
}

} // namespace

void TriggerPairs::AddProxy(Collider& c) {
    Collider::Runtime& rt = c.m_rt;
    rt.tree = static_cast<uint8_t>(Tree(c, rt.fixture->IsSensor()));
    b2AABB box;
    rt.fixture->GetShape()->ComputeAABB(&box, rt.fixture->GetBody()->GetTransform(), 0);
    rt.proxy = m_trees[rt.tree].CreateProxy(box, &c);
    rt.lookAgain = true;
    rt.lastMovedPass = 0;
    rt.reach = ReachOf(*rt.fixture->GetShape());
    rt.travel += kRebuilt;
    KeepPose(rt.lastPose, rt.fixture->GetBody()->GetTransform());
    ForgetDues(c);
    MarkMoved(c);
}

void TriggerPairs::RemoveProxy(Collider& c) {
    Collider::Runtime& rt = c.m_rt;
    if (rt.proxy == -1) return;
    m_trees[rt.tree].DestroyProxy(rt.proxy);
    rt.proxy = -1;
}

void TriggerPairs::Forget(Collider& c) {
    ++m_departures;
    ++m_staysVersion;
    RemoveProxy(c);
    Collider::Runtime& rt = c.m_rt;
    while (!rt.candidates.empty())
        RemoveCandidate(rt.candidates.back());
    std::erase_if(m_pairs, [&c](const Pair& p) { return p.colliderA == &c || p.colliderB == &c; });
    if (rt.moved) std::erase(m_moved, &c);
    rt.moved = false;
}

// How far the points of the collider's shape may have moved since the last look: its body's move, and
// its turn (the chord of the turn) times the shape's reach.
void TriggerPairs::NoteTravel(Collider& c, b2Fixture& f) {
    Collider::Runtime& rt = c.m_rt;
    const b2Transform& xf = f.GetBody()->GetTransform();
    float moved = b2Vec2(xf.p.x - rt.lastPose[0], xf.p.y - rt.lastPose[1]).Length();
    bool sameTurn = xf.q.c == rt.lastPose[2] && xf.q.s == rt.lastPose[3]; // most moves do not turn
    float turned = sameTurn ? 0.0f : b2Vec2(xf.q.c - rt.lastPose[2], xf.q.s - rt.lastPose[3]).Length();
    float travel = moved + turned * rt.reach + kTravelRounding;
    rt.travel += std::isfinite(travel) ? travel : kRebuilt;
    KeepPose(rt.lastPose, xf);
    if (IsStatic(c)) ForgetDues(c);
}

// The collider's travel moved on other than by its body's motion, or it is static and moved: the dues
// of the other sides of its pairs, which counted on it standing still, no longer hold.
void TriggerPairs::ForgetDues(Collider& c) {
    for (uint32_t index : c.m_rt.candidates) {
        Candidate& k = m_candidates[index];
        (k.a == &c ? k.dueB : k.dueA) = kNotDue;
    }
}

void TriggerPairs::MarkSwitched(Collider& c) {
    c.m_rt.travel += kRebuilt;
    ForgetDues(c);
    MarkMoved(c);
}

// The collider's own box left the box it was placed with (or it was built): it is placed again,
// widened by the margin and ahead of its motion.
void TriggerPairs::PlaceBox(Collider& c) {
    Collider::Runtime& rt = c.m_rt;
    b2Fixture* f = Usable(rt.fixture);
    if (!f || rt.proxy == -1) return;
    NoteTravel(c, *f);
    const b2AABB& box = f->GetAABB(0);
    b2Vec2 centre = box.GetCenter();
    b2Vec2 last(rt.lastCentre[0], rt.lastCentre[1]);
    bool movedLastPass = rt.lastMovedPass + 1 == m_pass;
    rt.lastCentre[0] = centre.x;
    rt.lastCentre[1] = centre.y;
    rt.lastMovedPass = m_pass;
    if (!rt.lookAgain && Inside(box, rt.box)) return; // most moves stay inside
    b2Vec2 ahead(0, 0);
    if (movedLastPass) {
        ahead = kStepsAhead * (centre - last);
        ahead.x = std::clamp(ahead.x, -kMaxAhead, kMaxAhead);
        ahead.y = std::clamp(ahead.y, -kMaxAhead, kMaxAhead);
        if (!ahead.IsValid()) ahead.SetZero();
    }
    rt.box[0] = box.lowerBound.x - kMargin + std::min(ahead.x, 0.0f);
    rt.box[1] = box.lowerBound.y - kMargin + std::min(ahead.y, 0.0f);
    rt.box[2] = box.upperBound.x + kMargin + std::max(ahead.x, 0.0f);
    rt.box[3] = box.upperBound.y + kMargin + std::max(ahead.y, 0.0f);
    b2AABB wide;
    wide.lowerBound.Set(rt.box[0], rt.box[1]);
    wide.upperBound.Set(rt.box[2], rt.box[3]);
    m_trees[rt.tree].MoveProxy(rt.proxy, wide, b2Vec2(0, 0));
    rt.lookAgain = false;
    m_placed.push_back(&c);
}

// Every collider whose box reaches the newly placed one and that may pair with it becomes a candidate.
void TriggerPairs::LookForPairs(Collider& c) {
    Collider::Runtime& rt = c.m_rt;
    if (rt.proxy == -1) return;
    ++m_mark;
    for (uint32_t k : rt.candidates) {
        const Candidate& cand = m_candidates[k];
        (cand.a == &c ? cand.b : cand.a)->m_rt.mark = m_mark;
    }
    // Which trees hold what `c` may pair with: a solid only with triggers, nothing static with static.
    static constexpr uint8_t kLooksIn[4] = {
        0b1000, // static solid: triggers on bodies
        0b1100, // static trigger: anything on a body
        0b1010, // solid on a body: triggers
        0b1111, // trigger on a body: anything
    };
    const b2AABB& box = m_trees[rt.tree].GetFatAABB(rt.proxy);
    struct Finder {
        TriggerPairs& pairs;
        Collider& self;
        const b2DynamicTree& tree;
        bool QueryCallback(int32 proxy) {
            auto* other = static_cast<Collider*>(tree.GetUserData(proxy));
            if (other == &self || other->m_rt.mark == pairs.m_mark) return true;
            other->m_rt.mark = pairs.m_mark;
            if (MayPair(self, self.m_rt.fixture, *other, other->m_rt.fixture))
                pairs.AddCandidate(self, *other);
            return true;
        }
    };
    for (int t = 0; t < 4; ++t) {
        if (!(kLooksIn[rt.tree] & (1 << t))) continue;
        Finder finder{*this, c, m_trees[t]};
        m_trees[t].Query(&finder, box);
    }
}

void TriggerPairs::AddCandidate(Collider& x, Collider& y) {
    uint32_t index;
    if (!m_freeCandidates.empty()) {
        index = m_freeCandidates.back();
        m_freeCandidates.pop_back();
    } else {
        index = static_cast<uint32_t>(m_candidates.size());
        m_candidates.emplace_back();
    }
    Candidate& k = m_candidates[index];
    bool xFirst = x.m_rt.serial < y.m_rt.serial;
    k.a = xFirst ? &x : &y;
    k.b = xFirst ? &y : &x;
    k.tested = 0;
    k.touching = false;
    k.slack = 0;
    k.dueA = k.dueB = kNotDue;
    x.m_rt.candidates.push_back(index);
    y.m_rt.candidates.push_back(index);
}

void TriggerPairs::RemoveCandidate(uint32_t index) {
    Candidate& k = m_candidates[index];
    for (Collider* side : {k.a, k.b}) {
        std::vector<uint32_t>& list = side->m_rt.candidates;
        auto at = std::find(list.begin(), list.end(), index);
        TK_ASSERT(at != list.end(), "a candidate is on both of its colliders' lists");
        *at = list.back();
        list.pop_back();
    }
    k = Candidate{};
    m_freeCandidates.push_back(index);
}

// A candidate whose boxes parted, or whose sides may no longer pair (a trigger made solid, a collider
// moved onto another body), goes once it does not touch.
void TriggerPairs::PruneCandidates(Collider& c) {
    if (c.m_rt.proxy == -1) return;
    std::vector<uint32_t>& list = c.m_rt.candidates;
    for (size_t i = list.size(); i-- > 0;) {
        uint32_t index = list[i];
        const Candidate& k = m_candidates[index];
        if (k.touching) continue;
        Collider& other = k.a == &c ? *k.b : *k.a;
        if (other.m_rt.proxy == -1) continue;
        bool apart = !b2TestOverlap(m_trees[c.m_rt.tree].GetFatAABB(c.m_rt.proxy),
                                    m_trees[other.m_rt.tree].GetFatAABB(other.m_rt.proxy));
        if (apart || !MayPair(c, c.m_rt.fixture, other, other.m_rt.fixture)) RemoveCandidate(index);
    }
}

// The exact test, as the trigger sees it; two triggers, from either side (the pass keeps, without
// calling it, an answer that holds for as far as the two have travelled since).
void TriggerPairs::Test(uint32_t index) {
    Candidate& k = m_candidates[index];
    k.tested = m_pass;
    b2Fixture* fa = Usable(k.a->m_rt.fixture);
    b2Fixture* fb = Usable(k.b->m_rt.fixture);
    bool touching = false;
    if (fa && fb && MayPair(*k.a, fa, *k.b, fb)) {
        float slack = 0;
        if (!fa->IsSensor()) {
            touching = Overlap(fb, fa, slack);
        } else {
            touching = Overlap(fa, fb, slack);
            if (!touching && fb->IsSensor()) {
                float second = 0;
                touching = Overlap(fb, fa, second);
                slack = touching ? second : std::min(slack, second);
            }
        }
        k.slack = slack;
        k.travelA = k.a->m_rt.travel;
        k.travelB = k.b->m_rt.travel;
        // Against a static side that stays where it is, the moving side alone uses up the slack.
        k.dueA = IsStatic(*k.b) ? DueAfter(k.travelA, slack) : kNotDue;
        k.dueB = IsStatic(*k.a) ? DueAfter(k.travelB, slack) : kNotDue;
    } else {
        k.slack = 0;
        k.dueA = k.dueB = kNotDue;
    }
    if (touching == k.touching) return;
    k.touching = touching;
    if (!touching) m_anyExit = true;
    if (touching) {
        uint32_t sa = k.a->m_rt.serial, sb = k.b->m_rt.serial;
        m_enters.push_back({KeyOf(sa, sb), k.a->id(), k.b->id(), sa, sb, k.a, k.b, index});
    }
}

void TriggerPairs::Pass() {
    ++m_pass;
    m_enters.clear();
    m_anyExit = false;
    m_placed.clear();
    for (Collider* c : m_moved)
        PlaceBox(*c);
    for (Collider* c : m_placed)
        LookForPairs(*c);
    for (Collider* c : m_moved) {
        // By index: a test adds nothing to the list, but the list is another collider's as well. A pair
        // whose due is still ahead of this side's travel would keep its answer: it is passed over.
        const std::vector<uint32_t>& list = c->m_rt.candidates;
        double travel = c->m_rt.travel;
        for (size_t i = 0; i < list.size(); ++i) {
            const Candidate& k = m_candidates[list[i]];
            if (travel < (k.a == c ? k.dueA : k.dueB) || k.tested == m_pass) continue;
            // What could change the answer besides travel (a shape built again, a body switched)
            // counts as a long way.
            if ((k.a->m_rt.travel - k.travelA) + (k.b->m_rt.travel - k.travelB) < k.slack) continue;
            Test(list[i]);
        }
    }
    for (Collider* c : m_placed)
        PruneCandidates(*c);
    MergeEnters();
    for (Collider* c : m_moved)
        c->m_rt.moved = false;
    m_moved.clear();
}

// A known pair that no longer touches is an exit, every other one stays; the new ones (sorted, usually
// none or a few) join the list in key order in one pass.
void TriggerPairs::MergeEnters() {
    m_exits.clear();
    if (m_enters.empty() && !m_anyExit) { // most passes: every pair stays, the list is the pairs'
        if (!m_staysAll) ++m_staysVersion;
        m_staysAll = true;
        return;
    }
    ++m_staysVersion;
    m_staysAll = false;
    std::sort(m_enters.begin(), m_enters.end(), ByKey);
    m_stays.clear();
    m_merged.clear();
    size_t j = 0;
    for (const Pair& p : m_pairs) {
        if (!m_candidates[p.candidate].touching) {
            m_exits.push_back(p);
            continue;
        }
        for (; j < m_enters.size() && m_enters[j].key < p.key; ++j)
            m_merged.push_back(m_enters[j]);
        m_merged.push_back(p);
        m_stays.push_back(p);
    }
    m_merged.insert(m_merged.end(), m_enters.begin() + static_cast<std::ptrdiff_t>(j), m_enters.end());
    m_pairs.swap(m_merged);
}

} // namespace tk
