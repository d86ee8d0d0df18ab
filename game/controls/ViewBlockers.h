#pragma once
// The solid boxes that a camera must not see through or end up inside: every static, solid
// BoxCollider of the scene (the town's buildings and walls), collected once. A sight line from a
// target to a camera is clear up to the first of them it meets.

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace tk {

class BoxCollider;
class Engine;

class ViewBlockers {
public:
    /// Collects the boxes of the scene now in `engine`: solid (not triggers), with no Rigidbody.
    void Collect(const Engine& engine);
    /// The share of the segment from `from` to `to` (0..1) that is clear of every box; 1 when
    /// nothing is in the way. A start inside a box counts as clear, so that a target standing
    /// against a wall does not pull the camera into it.
    [[nodiscard]] float ClearFraction(Vector3 from, Vector3 to) const;
    [[nodiscard]] size_t count() const { return m_boxes.size(); }

private:
    std::vector<Ref<BoxCollider>> m_boxes;
};

} // namespace tk
