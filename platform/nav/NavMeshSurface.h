#pragma once
// Marks walkable ground for the navigation mesh: a box in the object's local space (scaled, turned and
// placed by its transform) whose faces no steeper than the agents' slope limit can be walked on.

#include "platform/core/Component.h"
#include "platform/values/Vector3.h"

namespace tk {

class NavMeshSurface : public Component {
public:
    Vector3 center;        ///< centre of the box, local units
    Vector3 size{1, 1, 1}; ///< extent of the box, local units; a y of 0 is a flat plane

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace tk
