#pragma once
// The sight volume, a trigger carried by the truck. Way-point nodes that enter it get a pedestrian
// from the pool; living pedestrians that leave it go back to the pool. Characters tagged "Enemy" wake
// up inside it and freeze where they stand outside it.

#include "platform/core/Component.h"

namespace tk {

class PedestrianManager;

class enemyInSight : public Component {
public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Ref<PedestrianManager> pm;
    static void SetAwake(GameObject& character, bool awake);
};

} // namespace tk
