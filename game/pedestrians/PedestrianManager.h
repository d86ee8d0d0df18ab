#pragma once
// The level's pedestrian pool, on the scene object "PedestrianManager". At start it makes a fixed
// number of switched-off copies of its templates, as its own children; a node entering the sight
// volume gets one available (switched-off) pedestrian, placed on it and switched on. The pool never
// grows or shrinks.

#include <vector>

#include "platform/core/Component.h"

namespace tk {

class PedestrianManager : public Component {
public:
    std::vector<Ref<GameObject>> pedsToPool;    ///< the pedestrian templates
    int noOfPeds = 0;                           ///< how many pedestrians the pool makes at start
    std::vector<Ref<GameObject>> pooledObjects; ///< the pooled pedestrians, in creation order

    void Start() override;

    /// A uniformly random available pedestrian, or none when every one is walking or dead.
    Ref<GameObject> GetPooledObject();
    /// Places an available pedestrian on `node` and switches it on; nothing when none is available.
    void Shoot(Ref<GameObject> node);
    /// Kept for the scene; does nothing.
    void AddExtraPed() {}
};

} // namespace tk
