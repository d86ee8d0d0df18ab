#pragma once
// Marks an obstacle (a building) for the navigation mesh: a box in the object's local space (scaled,
// turned and placed by its transform). Agents keep their radius away from its footprint on every
// floor where a standing agent would reach into it.

#include "platform/core/Component.h"
#include "platform/values/Vector3.h"

namespace tk {

class NavMeshObstacle : public Component {
public:
    Vector3 center;        ///< centre of the box, local units
    Vector3 size{1, 1, 1}; ///< extent of the box, local units

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace tk
