/*
 * Turns a fast enough collision with the truck into a pedestrian's death. OnCollisionEnter filters
 * by tag and speed, raises CollisionCheck and calls GetHit, which stops the truck and may fail the
 * level before it plays the hit and shuts the pedestrian down. An animation event enters at GetHit
 * directly, without the flag. The truck is reached through gm, so Start must have found the game
 * manager before a hit arrives.
 */
#include "game/pedestrians/Death.h"

#include "game/hud/FailureNote.h"
#include "game/hud/UIController.h"
#include "game/level/GameManager.h"
#include "game/level/PlayerTruck.h"
#include "game/pedestrians/PedestrianTrace.h"
#include "game/sound/Cue.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/nav/AIWalker.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/TrailerHitch.h"

namespace tk {

TK_COMPONENT(Death) {
    r.field("levelFailIfKilled", &Death::levelFailIfKilled);
    r.field("isDead", &Death::isDead);
    r.field("CollisionCheck", &Death::CollisionCheck);
    r.field("getHitAudio", &Death::getHitAudio);
    r.field("gm", &Death::gm); // found on "GameManager" at start
    r.field("nma", &Death::nma);
    r.op("GetHit", &Death::GetHit);
    r.op("CallGetHitFromAnimator", &Death::CallGetHitFromAnimator);
}

void Death::Start() {
    GameObject* level = Find("GameManager");
    gm = level ? level->GetComponent<GameManager>() : Ref<GameManager>();
}

float Death::TruckSpeed() const {
    return gm->Truck->GetComponent<Rigidbody>()->velocity().magnitude();
}

// CollisionCheck has to be raised before GetHit, which reads it to decide whether the level fails.
void Death::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject().CompareTag(kTruckTag)) return;
    if (TruckSpeed() < kHitSpeed) return; // a slow touch hurts no one
    CollisionCheck = true;
    GetHit(0);
}

void Death::GetHit(int /*damage*/) {
    TracePedestrian(engine(), gameObject(), "hit");
    // The speed is tested before the truck is stopped below; a further hit on the halted truck
    // skips this block.
    if (levelFailIfKilled && TruckSpeed() >= kHitSpeed) {
        Rigidbody& truck = *gm->Truck->GetComponent<Rigidbody>();
        truck.SetVelocity({0, 0, 0});
        // The trailer stops with it: left moving, it pushed the truck on into more pedestrians.
        for (TrailerHitch* hitch : engine().FindObjectsOfType<TrailerHitch>())
            if (hitch->truck.get() == &truck)
                if (Rigidbody* trailer = hitch->trailerBody()) trailer->SetVelocity({0, 0, 0});
        gm->UI->PedestrainText->SetActive(true);
        // Without the flag, as from the animation event, the truck stops and the text shows but
        // the level goes on. Clearing it keeps one collision from failing the level twice.
        if (CollisionCheck) {
            CollisionCheck = false;
            FailureNote::NoteOn(*gm->UI, FailureNote::Cause::Pedestrian);
            gm->Lev_failed(1.0f);
        }
    }
    Ref<Animator> own = GetComponent<Animator>();
    own->SetTrigger("GetHit");
    // The trigger above fires again on a dead pedestrian, but the shutdown, the second trace and
    // the sound belong to the first death.
    if (isDead) return;
    isDead = true;
    gameObject().tag = "Untagged";
    own->SetBool("Dead", true);
    if (Ref<AIWalker> walker = GetComponent<AIWalker>()) walker->SetEnabled(false);
    if (nma) nma->speed = 0;
    if (Ref<CapsuleCollider> capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    if (Ref<Rigidbody> body = GetComponent<Rigidbody>()) body->isKinematic = true;
    // Fetched from the object itself, so the agent is switched off even when nma was left empty.
    GetComponent<NavMeshAgent>()->SetEnabled(false);
    TracePedestrian(engine(), gameObject(), "died");
    // One of the pedestrian's own hit sounds, in turn: no draw from the game's random numbers.
    const AudioClip* cry = getHitAudio.empty() ? nullptr : &getHitAudio[m_cries++ % getHitAudio.size()];
    SendCue(engine(), Cue::PedestrianHit, 1, cry);
}

} // namespace tk
