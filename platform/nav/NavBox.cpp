// The world-space corners of a box component (surface or obstacle): what every build of the
// navigation mesh, and its bake key, starts from. Apart from Recast, so that the browser build has it.
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshBuilder.h"

namespace tk {

NavBox MakeNavBox(const Transform& transform, Vector3 center, Vector3 size) {
    NavBox box;
    Vector3 half = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        Vector3 local{center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                      center.z + ((i & 4) ? half.z : -half.z)};
        box.corners[static_cast<size_t>(i)] = transform.TransformPoint(local);
    }
    return box;
}

} // namespace tk
