#pragma once
// The road graph as cars drive it, made once per map: each lane's bends with the speed they allow,
// its opposite lane, and the movements through each node, from the end of one lane onto the start of
// the next (a curve through a junction, a U-turn before a dead end), with the speed of their curve and
// which movements of the same node cross or merge. Lanes from which no drive goes on for ever (a
// one-way street into a dead end) are marked, so that no car is sent down one.

#include <cstdint>
#include <vector>

#include "platform/roads/RoadGraph.h"

namespace tk {

/// A polyline with its arc lengths, for whatever drives along it.
struct Way {
    std::vector<PlanePoint> points; ///< two or more
    std::vector<float> along;       ///< arc length at each point, world units
    /// Appends a point (points closer than a centimetre to the last one merge).
    void Add(PlanePoint p);
    [[nodiscard]] float length() const { return along.empty() ? 0 : along.back(); }
    /// The point `s` along (clamped to the ends).
    [[nodiscard]] PlanePoint PointAt(float s) const;
};

/// From the end of one lane onto the start of the next, through their node.
struct Movement {
    int in = -1, out = -1; ///< lanes
    int node = -1;
    int slot = 0; ///< its index among the movements through `node`
    /// Along `in`, where it begins: the lane's end; short of a dead end for a U-turn, and short of a
    /// junction where a vehicle standing at the end would stand in another lane's way.
    float leaveS = 0;
    float joinS = 0;  ///< along `out`, where it ends
    Way way;          ///< from leaveS on `in` to joinS on `out`
    float speed = 0;  ///< the most its curve allows, units/s
    float radius = 0; ///< of its curve, units; infinite for straight on
    float turn = 0;   ///< radians, positive to the right (a U-turn: minus a half turn)
    bool uTurn = false;
};

/// A point of a lane where it bends, and the speed its bend allows.
struct LaneBend {
    float s = 0;
    float speed = 0;
};

class TrafficLanes {
public:
    /// Lateral acceleration a bend is driven at, units/s²: a bend of radius R allows sqrt(a R).
    static constexpr float kLateralAccel = 2.5f;
    /// The limit of a lane whose map gives none, units/s.
    static constexpr float kDefaultSpeed = 13;
    /// The longest and the widest vehicle that drives the lanes, units: what a movement's sweep is
    /// measured for.
    static constexpr float kLongest = 5.4f, kWidest = 2.0f;
    /// Kept between the sweeps of two movements that neither cross nor merge, units.
    static constexpr float kConflictMargin = 0.3f;

    /// Prepares `graph`, which must outlive this.
    void Build(const RoadGraph& graph);

    [[nodiscard]] const RoadGraph& graph() const { return *m_graph; }
    [[nodiscard]] bool empty() const { return !m_graph || m_graph->lanes.empty(); }
    [[nodiscard]] const std::vector<Movement>& movements() const { return m_moves; }
    [[nodiscard]] const Movement& movement(int m) const { return m_moves[static_cast<size_t>(m)]; }
    /// The movements off the end of `lane`: movements()[first .. first + count).
    [[nodiscard]] int FirstMovement(int lane) const { return m_firstMove[static_cast<size_t>(lane)]; }
    [[nodiscard]] int MovementCount(int lane) const {
        return m_firstMove[static_cast<size_t>(lane) + 1] - m_firstMove[static_cast<size_t>(lane)];
    }
    /// The lane of the same road the other way, or -1.
    [[nodiscard]] int Opposite(int lane) const { return m_opposite[static_cast<size_t>(lane)]; }
    /// The lane's bends, in order along it.
    [[nodiscard]] const std::vector<LaneBend>& Bends(int lane) const {
        return m_bends[static_cast<size_t>(lane)];
    }
    /// The lane's limit, units/s.
    [[nodiscard]] float Limit(int lane) const;
    /// False for a lane from which no drive goes on for ever.
    [[nodiscard]] bool Through(int lane) const { return m_through[static_cast<size_t>(lane)] != 0; }
    /// True when movements `a` and `b` (of one node) cross or merge: what a vehicle sweeps through
    /// one (its body, a little wider than its way on a curve, and reaching half its length beyond each
    /// end) comes near the other's. Movements off one lane never do.
    [[nodiscard]] bool Conflict(int a, int b) const;

private:
    void AddMovement(int in, int out);
    void HoldShort();
    void FindConflicts();
    void FindThroughLanes();

    const RoadGraph* m_graph = nullptr;
    std::vector<Movement> m_moves;
    std::vector<int> m_firstMove; // per lane, and one past the last
    std::vector<int> m_opposite;
    std::vector<std::vector<LaneBend>> m_bends;
    std::vector<uint8_t> m_through;
    std::vector<int> m_nodeCount;                // movements through each node
    std::vector<std::vector<uint8_t>> m_crosses; // per node, count x count
};

} // namespace tk
