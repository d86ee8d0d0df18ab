#pragma once
// Which trigger pairs touch, looked at again only where something moved. Every collider with a fixture
// has a box in one of four trees (static or on a body, trigger or solid): its own box widened by a
// margin and by where its last motion takes it. Two colliders that may pair (one a trigger, not both
// static, not parts of one body) and whose boxes overlap are a candidate; candidates are found when a
// box is placed again (its collider moved out of it, or was built) and dropped when their boxes part.
// A pass tests the candidates of the colliders that moved, with the same exact test as ever, so its
// cost follows what moved, not the size of the world. (Platform code of the physics world.)

#include <cstddef>
#include <cstdint>
#include <vector>

#include <box2d/b2_dynamic_tree.h>

#include "platform/core/Object.h"
#include "platform/physics/Collider.h"

class b2Fixture;

namespace tk {

class TriggerPairs {
public:
    /// A touching pair, ordered by the colliders' serials so that the messages of a pass go out in the
    /// same order on every run. The colliders are valid while the pair is in the touching list.
    struct Pair {
        uint64_t key = 0;
        ObjectId a, b;
        uint32_t serialA = 0, serialB = 0;
        Collider* colliderA = nullptr;
        Collider* colliderB = nullptr;
        uint32_t candidate = 0;
    };

    TriggerPairs() = default;
    TriggerPairs(const TriggerPairs&) = delete;
    TriggerPairs& operator=(const TriggerPairs&) = delete;

    /// The collider's fixture was built: it takes a box and looks for pairs at the next pass.
    void AddProxy(Collider& c);
    /// Its fixture is going; its candidates and pairs stay, for the fixture built in its place.
    void RemoveProxy(Collider& c);
    /// It leaves the world: its pairs end without messages.
    void Forget(Collider& c);
    /// Its pairs may have changed: it moved, or was built. Inline: the world's step calls it for
    /// every collider of every body that moved.
    void MarkMoved(Collider& c) {
        if (c.m_rt.moved) return;
        c.m_rt.moved = true;
        m_moved.push_back(&c);
    }
    /// Its body was switched on or off: no answer found before holds.
    void MarkSwitched(Collider& c);

    /// Tests the candidates of every collider marked since the last pass and fills the lists below.
    void Pass();
    /// Of the last pass, by key: pairs that stopped touching, that started, and that touch still.
    [[nodiscard]] const std::vector<Pair>& exits() const { return m_exits; }
    [[nodiscard]] const std::vector<Pair>& enters() const { return m_enters; }
    [[nodiscard]] const std::vector<Pair>& stays() const { return m_staysAll ? m_pairs : m_stays; }
    /// Moves on whenever the pairs that stays() holds may be others than at the last look: a pass with
    /// enters or exits, the pass after it, a collider leaving.
    [[nodiscard]] uint64_t staysVersion() const { return m_staysVersion; }
    [[nodiscard]] size_t touchingCount() const { return m_pairs.size(); }
    /// Moves on whenever a collider leaves (Forget): while it has not, the colliders of the lists above
    /// are all still in the world.
    [[nodiscard]] uint64_t departures() const { return m_departures; }

private:
    // Two colliders whose boxes overlap. Its last answer holds while the two have travelled less than
    // `slack` in all since that test (their `travel` then: travelA, travelB). `dueA` (`dueB`): while the
    // other side is static and has not moved since, a's (b's) travel below it keeps the answer for sure,
    // so that a pass need not look at the pair; -infinity where that is not known.
    struct Candidate {
        Collider* a = nullptr; ///< the lower serial
        Collider* b = nullptr;
        uint32_t tested = 0; ///< the pass that last looked at it
        bool touching = false;
        float slack = 0;
        double travelA = 0, travelB = 0;
        double dueA = 0, dueB = 0;
    };

    void NoteTravel(Collider& c, b2Fixture& f);
    void ForgetDues(Collider& c);
    void PlaceBox(Collider& c);
    void LookForPairs(Collider& c);
    void Test(uint32_t index);
    void AddCandidate(Collider& x, Collider& y);
    void RemoveCandidate(uint32_t index);
    void PruneCandidates(Collider& c);
    void MergeEnters();

    b2DynamicTree m_trees[4]; // by Tree(): static solid, static trigger, body solid, body trigger
    std::vector<Candidate> m_candidates;
    std::vector<uint32_t> m_freeCandidates;
    std::vector<Pair> m_pairs, m_merged, m_exits, m_enters, m_stays;
    std::vector<Collider*> m_moved, m_placed;
    uint32_t m_pass = 0;
    uint32_t m_mark = 0;
    uint64_t m_departures = 0;
    uint64_t m_staysVersion = 0;
    bool m_staysAll = false; ///< every touching pair stays (the pass had no enter or exit)
    bool m_anyExit = false;  ///< a test of this pass found a touching pair apart
};

} // namespace tk
