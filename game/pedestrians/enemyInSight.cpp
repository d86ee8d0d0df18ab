/*
 * Reacts by tag to objects crossing the edge of the sight volume. Nodes that enter are passed to
 * the pool's Shoot, pedestrians that leave are switched off, and "Enemy" characters go through
 * SetAwake both ways. The pool is looked up once in Start, so its object must exist by then.
 */
#include "game/pedestrians/enemyInSight.h"

#include "game/pedestrians/PedestrianBehaviour.h"
#include "game/pedestrians/PedestrianManager.h"
#include "game/pedestrians/PedestrianTrace.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "platform/nav/AIWalker.h"
#include "platform/nav/CharacterMotion.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tk {

TK_COMPONENT(enemyInSight) {
}

void enemyInSight::Start() {
    GameObject* manager = Find("PedestrianManager");
    pm = manager ? manager->GetComponent<PedestrianManager>() : Ref<PedestrianManager>();
    pm.Label("pm", id());
}

void enemyInSight::SetAwake(GameObject& character, bool awake) {
    character.GetComponent<Animator>()->SetEnabled(awake);
    character.GetComponent<NavMeshAgent>()->SetEnabled(awake);
    character.GetComponent<CharacterMotion>()->SetEnabled(awake);
    character.GetComponent<AIWalker>()->SetEnabled(awake);
    // Kinematic is the reverse of awake: forces and collisions do not move a sleeping character's
    // body.
    character.GetComponent<Rigidbody>()->isKinematic = !awake;
}

void enemyInSight::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Enemy")) SetAwake(o, true);
    if (o.CompareTag("PedestrianNode")) pm->Shoot(&o);
}

void enemyInSight::OnTriggerExit(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Enemy")) SetAwake(o, false);
    // A killed pedestrian has lost this tag in Death::GetHit, so its body is left lying.
    if (o.CompareTag("Pedestrian")) {
        // Being inactive is what makes the pedestrian available to GetPooledObject again.
        o.SetActive(false);
        PedestrianBehaviour& p = *o.GetComponent<PedestrianBehaviour>();
        p.ParentNode = nullptr;
        p.currentTargetNode = nullptr;
        TracePedestrian(engine(), o, "returned");
    }
}

} // namespace tk
