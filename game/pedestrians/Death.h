#pragma once
// What the truck does to a pedestrian. A collision with the truck at 3 world units per second or
// more kills the pedestrian; a marked one (`levelFailIfKilled`) also stops the truck dead, shows the
// pedestrian warning and fails the level one second of game time later. A death is heard and felt
// (the pedestrian-hit cue, with one of the pedestrian's own hit sounds).

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace tk {

class Animator;
class GameManager;
class NavMeshAgent;

class Death : public Component {
public:
    static constexpr float kHitSpeed = 3.0f; ///< truck speed that hurts, world units per second

    bool levelFailIfKilled = false;
    bool isDead = false;
    bool CollisionCheck = false; ///< set by a qualifying collision; only such a hit fails the level

private:
    Ref<Animator> animator; // never set or read: the hit uses the object's own animator

public:
    std::vector<AudioClip> getHitAudio; ///< one of them sounds when the pedestrian dies
    Ref<GameManager> gm;
    Ref<NavMeshAgent> nma; ///< may be left empty

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
    /// The hit; `damage` is not read. Sets "GetHit" on every call, also on a dead pedestrian.
    void GetHit(int damage);
    /// For an animation event: the same as GetHit.
    void CallGetHitFromAnimator() { GetHit(0); }

private:
    [[nodiscard]] float TruckSpeed() const;
    size_t m_cries = 0; ///< which of getHitAudio sounds next
};

} // namespace tk
