#pragma once
// The solid boxes that a camera must not see through or end up inside: every static, solid
// BoxCollider of the scene (the town's buildings and walls), and the bounds of tall, thick props drawn
// without a collider (silos, tanks, trees), collected once. A sight line from a
// target to a camera is clear up to the first of them it meets.
//
// The boxes stand still (no Rigidbody on them or above them), so each one's world bounds are kept
// from the collection in a grid over the ground plane: a sight line looks only at the boxes of the
// cells its own bounds cover, and tests those exactly in their current pose.

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/values/Vector3.h"

namespace tk {

class BoxCollider;
class MeshRenderer;
class Engine;

class ViewBlockers {
public:
    /// Collects the boxes of the scene now in `engine`: solid (not triggers), with no Rigidbody.
    /// `cellSize` is the grid's cell edge in world units (at least 8, larger for very wide scenes).
    void Collect(const Engine& engine, float cellSize = 8);
    /// The share of the segment from `from` to `to` (0..1) that is clear of every box; 1 when
    /// nothing is in the way. A start inside a box counts as clear, so that a target standing
    /// against a wall does not pull the camera into it.
    [[nodiscard]] float ClearFraction(Vector3 from, Vector3 to) const;
    [[nodiscard]] size_t count() const { return m_boxes.size(); }

private:
    struct Blocker {
        Ref<BoxCollider> box;   ///< a building or wall, tested exactly in its pose ...
        Ref<MeshRenderer> prop; ///< ... or a tall prop without a collider, tested by its bounds
        Vector3 lo, hi;         ///< world bounds at the collection, padded a little
        mutable uint32_t lastLook =
            0; ///< the look that last tested it, so a box in many cells is tested once
    };
    struct CellRange {
        int x0, x1, z0, z1;
    };
    [[nodiscard]] CellRange CellsCovering(Vector3 lo, Vector3 hi) const;

    std::vector<Blocker> m_boxes;
    std::vector<std::vector<uint32_t>> m_cells; ///< indices into m_boxes, row by row (z) of columns (x)
    float m_originX = 0, m_originZ = 0, m_cellSize = 8;
    int m_columns = 0, m_rows = 0;
    mutable uint32_t m_look = 0;
};

} // namespace tk
