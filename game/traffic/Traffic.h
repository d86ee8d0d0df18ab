#pragma once
// A level's traffic: `cars` copies of its vehicle templates (cars, vans) that drive the level's road
// graph (TrafficSim), made when the level starts and placed at random from the run's seed, clear of
// the truck. Each physics step it tells the cars where the truck and its trailer are and where they
// head, and where the walkers are, steps them, and moves their objects. Cars near the truck have
// bodies (driven by their velocity, so that a hit is a physics contact that shoves them); the others
// are moved as plain objects, with no physics at all.
//
// The truck or trailer running into a car at `hitSpeed` or more is a hit: the car is knocked out of
// its lane (its body free for a moment, the car rocking), the knock sounds, the player's device pulses
// (when vibration is on), the level's score loses `coinsPerHit` coins, and the trace gets
// `trafficHit` (car, speed). A hit never fails the level. A knocked car then drives back onto its lane.

#include <vector>

#include "game/traffic/TrafficSim.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"

namespace tk {

class AudioSource;
class BoxCollider;
class LevelScore;
class NavMeshAgent;
class PedestrianManager;
class Rigidbody;
class TrafficCar;
class TrailerHitch;

class Traffic : public Component {
public:
    int cars = 0;                           ///< how many vehicles the level's traffic has
    std::vector<Ref<GameObject>> templates; ///< the vehicles copied, in turn; each with a BoxCollider
    Ref<GameObject> truck;     ///< the player's truck (its trailer is the object tagged "Trailer")
    Ref<LevelScore> score;     ///< the level's score, which each hit costs coins
    Ref<GameObject> controls;  ///< the player's driving controls: hidden while a station has the truck
    int coinsPerHit = 10;      ///< coins a hit takes off the level's earnings
    float hitSpeed = 1.5f;     ///< units/s of closing speed from which a touch is a hit
    float knockSeconds = 1.5f; ///< a knocked car is left to its body this long
    float bodyRadius = 45;     ///< cars nearer the truck than this have bodies, units
    AudioClip hitSound;        ///< played on a hit, louder the harder it was

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    /// The truck or trailer met car `index` at `speed` units/s (TrafficCar calls this).
    void Hit(int index, float speed);

    /// The cars as the simulation has them, in the order of `carObjects`.
    [[nodiscard]] const std::vector<SimCar>& simCars() const { return m_sim.cars(); }
    /// The cars' objects.
    [[nodiscard]] const std::vector<Ref<GameObject>>& carObjects() const { return m_objects; }
    /// Hits so far in this level.
    [[nodiscard]] int hits() const { return m_hits; }

private:
    struct Car {
        Ref<Rigidbody> body;
        Ref<BoxCollider> collider;
        Ref<GameObject> look; ///< the child that rocks when the car is knocked
        bool hasBody = false; ///< near the truck: its body and collider are on
        float knocked = -1;   ///< seconds since it was knocked; < 0 while it drives
    };
    struct Walker {
        Ref<GameObject> object;
        Ref<NavMeshAgent> agent;
    };

    void MakeCars();
    void FindWalkers();
    void SeeObstacles();
    void UseBody(size_t i, bool on);
    void Drive(size_t i, float dt);

    TrafficSim m_sim;
    Random m_random;
    std::vector<Ref<GameObject>> m_objects;
    std::vector<Car> m_cars;
    TrafficObstacles m_obstacles;
    Ref<Rigidbody> m_truckBody;
    Ref<GameObject> m_trailer;
    Ref<Rigidbody> m_trailerBody;
    PlanePoint m_truckSize{7, 2.5f}, m_trailerSize{9, 2.5f}; // length, width
    Ref<TrailerHitch> m_hitch;
    float m_swingRadius = 0; // from the hitch to the trailer's far corner
    double m_swingUntil = -1;
    Ref<PedestrianManager> m_pool;
    size_t m_pooled = 0; // the pool's size when its walkers were taken
    bool m_walkersStale = true;
    std::vector<Walker> m_walkers;
    Ref<AudioSource> m_speaker;
    int m_hits = 0;
};

} // namespace tk
