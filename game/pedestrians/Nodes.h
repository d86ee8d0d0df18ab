#pragma once
// A way-point of the pedestrians' walking graph, on an object tagged "PedestrianNode" with a trigger
// volume. Its list names the nodes a pedestrian standing here may walk to next (directed edges).
// With the node-graph overlay switched on, each edge is drawn as a blue line; play is unaffected.

#include <vector>

#include "platform/core/Component.h"

namespace tk {

class Nodes : public Component {
public:
    std::vector<Ref<GameObject>> connect_Nodes; ///< outgoing edges; each must be a way-point node

    void LateUpdate() override;

    /// A uniformly random entry of `connect_Nodes`, or none (with a warning) when the list is empty.
    [[nodiscard]] Ref<GameObject> PickConnection() const;
};

} // namespace tk
