/*
 * Steers one pedestrian along the node graph. Start sets up the agent; after that, each node
 * trigger the pedestrian enters is asked for a connection, which is recorded and handed to the
 * walker. The pool calls Select_Target_Node before it switches the pedestrian on, and ParentNode
 * must be set by then.
 */
#include "game/pedestrians/PedestrianBehaviour.h"

#include "game/pedestrians/Nodes.h"
#include "platform/core/Reflect.h"
#include "platform/nav/AIWalker.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

namespace tk {

TK_COMPONENT(PedestrianBehaviour) {
    r.field("ParentNode", &PedestrianBehaviour::ParentNode);
    r.field("currentTargetNode", &PedestrianBehaviour::currentTargetNode);
    r.field("speed", &PedestrianBehaviour::speed);
    r.required("nma", &PedestrianBehaviour::nma);
    r.required("aicc", &PedestrianBehaviour::aicc);
    r.field("nmaStoppingDistance", &PedestrianBehaviour::nmaStoppingDistance);
    r.field("allowMovement", &PedestrianBehaviour::allowMovement);
    r.op("Select_Target_Node", &PedestrianBehaviour::Select_Target_Node);
}

void PedestrianBehaviour::Start() {
    nma->speed = speed;
    // Saved before the next line overwrites it with 0.3.
    nmaStoppingDistance = nma->stoppingDistance;
    nma->stoppingDistance = 0.3f;
}

void PedestrianBehaviour::Select_Target_Node() {
    if (Ref<GameObject> next = ParentNode->GetComponent<Nodes>()->PickConnection()) currentTargetNode = next;
}

void PedestrianBehaviour::OnTriggerEnter(Collider& other) {
    GameObject& node = other.gameObject();
    if (!node.CompareTag("PedestrianNode") || !enabled()) return;
    Ref<GameObject> next = node.GetComponent<Nodes>()->PickConnection();
    // With no connection to follow, both the recorded target and the walker's own target stay as
    // they were.
    if (!next) return;
    currentTargetNode = next;
    aicc->SetTarget(next);
}

} // namespace tk
