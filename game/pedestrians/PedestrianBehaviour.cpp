/*
 * Steers a pedestrian from node to node by handing its AI walker one target after another.
 * Entering a node's trigger picks the next connection, and the agent's blocked callback picks a
 * different one from the same node. Both rely on m_lastNode, the node whose connections are on
 * offer, and on currentTargetNode, the one being walked to.
 */
#include "game/pedestrians/PedestrianBehaviour.h"

#include "game/pedestrians/Nodes.h"
#include "platform/core/Random.h"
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

// The scene's stopping distance is saved before it is overwritten. The callback checks that this
// component still exists and is enabled, since the agent may call it later.
void PedestrianBehaviour::Start() {
    nma->speed = speed;
    nmaStoppingDistance = nma->stoppingDistance;
    nma->stoppingDistance = 0.3f;
    Ref<PedestrianBehaviour> self(this);
    nma->onBlocked = [self] {
        if (PedestrianBehaviour* walker = self.get(); walker && walker->enabled()) walker->PickAnotherWay();
    };
}

// m_lastNode is set even when no connection is found, so a blocked pedestrian has a node to choose
// from before it enters its first trigger.
void PedestrianBehaviour::Select_Target_Node() {
    m_lastNode = ParentNode;
    if (Ref<GameObject> next = ParentNode->GetComponent<Nodes>()->PickConnection()) currentTargetNode = next;
}

void PedestrianBehaviour::PickAnotherWay() {
    GameObject* from = m_lastNode.get();
    if (!from) return;
    const Nodes* nodes = from->GetComponent<Nodes>().get();
    if (!nodes) return;
    std::vector<Ref<GameObject>> others;
    // Blocked on the way to B with connections A, B and C, it chooses between A and C; with B
    // alone it turns back to m_lastNode.
    for (const Ref<GameObject>& n : nodes->connect_Nodes)
        if (n && n != currentTargetNode) others.push_back(n);
    Ref<GameObject> next =
        others.empty() ? m_lastNode
                       : others[static_cast<size_t>(random().Range(0, static_cast<int>(others.size())))];
    currentTargetNode = next;
    aicc->SetTarget(next);
}

void PedestrianBehaviour::OnTriggerEnter(Collider& other) {
    GameObject& node = other.gameObject();
    if (!node.CompareTag("PedestrianNode") || !enabled()) return;
    Ref<GameObject> next = node.GetComponent<Nodes>()->PickConnection();
    // At a node without connections the old target and m_lastNode both stay as they were.
    if (!next) return;
    m_lastNode = &node;
    currentTargetNode = next;
    aicc->SetTarget(next);
}

} // namespace tk
