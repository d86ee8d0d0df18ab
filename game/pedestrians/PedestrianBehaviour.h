#pragma once
// A pooled pedestrian's way-point choice. Each node trigger it walks into gives its AI walker a new
// target, a random connection of that node (no memory: it may turn back). On its first start it takes
// its own walking speed; the pool sets 0.5 on every later placing. When its agent cannot get by
// (a side-step did not help: someone stands on the way or walks into it), it picks another way: another
// connection of the node it last walked through, or back to that node.

#include "platform/core/Component.h"

namespace tk {

class AIWalker;
class NavMeshAgent;

class PedestrianBehaviour : public Component {
public:
    Ref<GameObject> ParentNode;        ///< the node the pool placed it on; none while pooled
    Ref<GameObject> currentTargetNode; ///< the node chosen last; none while pooled
    float speed = 1;                   ///< walking speed, world units per second, set at first start
    Ref<NavMeshAgent> nma;
    Ref<AIWalker> aicc;
    float nmaStoppingDistance = 0; ///< the agent's stopping distance as the scene set it; not read
    bool allowMovement = false;    ///< follows the component's enabled state; not read

    void Start() override;
    void OnEnable() override { allowMovement = true; }
    void OnDisable() override { allowMovement = false; }
    void OnTriggerEnter(Collider& other) override;

    /// Records a first target among the connections of `ParentNode`; the walker is not touched.
    void Select_Target_Node();
    /// Walks to another connection of the node last walked through than the one it is blocked on
    /// its way to, or back to that node when it has no other.
    void PickAnotherWay();

private:
    Ref<GameObject> m_lastNode; // the node whose connections the current target came from
};

} // namespace tk
