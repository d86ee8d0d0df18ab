#pragma once
// Cars on the road graph, without objects: each keeps to its lane at its speed, slows for bends and for
// what is ahead on its way (the car in front, at a safe gap; a walker on the road; the truck, where it
// is and where it is heading), stops at the end of its lane until the node's rule lets it through
// (RightOfWay; a car already in the junction goes first, and one that has waited long at its line goes
// when all it waits for stand too), picks its way at each node at random, and when it has stood still
// for long behind something that does not move, turns round onto the lane the other way (and before the
// truck with no room to turn, backs away a little first). A car knocked
// out of its lane is left to its body and later finds its way back onto the nearest lane.
//
// Deterministic: the same graph, cars, obstacles and random numbers give the same cars. Traffic.h puts
// it in a level; tests drive it by hand.

#include <cstdint>
#include <deque>
#include <vector>

#include "game/traffic/TrafficLanes.h"
#include "platform/core/Random.h"

namespace tk {

/// Something on or near the road that cars must not run into: a disc that moves.
struct TrafficObstacle {
    PlanePoint position;
    PlanePoint velocity; ///< units/s
    float radius = 0.5f;
    PlanePoint forward{0, 1}; ///< the way it faces (a vehicle's)
};

/// What the cars see besides each other, each step.
struct TrafficObstacles {
    /// The truck (and its trailer): discs along its length. Cars also mind where it heads.
    std::vector<TrafficObstacle> truck;
    /// People on foot.
    std::vector<TrafficObstacle> walkers;
    /// Where the trailer may swing, while the truck is in a station's hands and just after (the station
    /// sets the truck down on its pad, facing its own way, and the trailer swings round after it): a
    /// disc round the hitch, kept clear of like the truck itself. Radius 0: none.
    TrafficObstacle swing{{}, {}, 0};
};

/// One car as the simulation has it.
struct SimCar {
    enum class Mode {
        Lane,    ///< on `lane`, at `s`
        Turn,    ///< through the node at the end of `lane`, along movement `move`, at `s`
        Own,     ///< on its own way (a turn round, back onto a lane), at `s`; then `lane` at `joinS`
        Knocked, ///< out of the simulation's hands: its body moves it (SetKnockedPose)
    };
    float length = 4.2f, width = 1.8f; ///< units
    float cruise = 1;                  ///< share of each lane's limit it drives at
    Mode mode = Mode::Lane;
    int lane = -1;
    float s = 0;
    int move = -1;  ///< the movement at the end of `lane`
    int after = -1; ///< the movement at the end of move's lane
    float joinS = 0;
    Way own;
    float speed = 0;         ///< units/s, along its way
    bool committed = false;  ///< it may go through the node ahead and has reached its line
    float standing = 0;      ///< seconds at a standstill
    float waitingAtLine = 0; ///< seconds standing at its line, let through by nobody
    /// It means to stand before it has gone this far (at its line, or for what is ahead), units.
    float stopsWithin = INFINITY;
    float backing = 0;        ///< units it still backs along its lane, away from the truck
    PlanePoint position;      ///< its centre
    PlanePoint forward{0, 1}; ///< unit
    std::deque<int> route;    ///< lanes to take next (tests); picked at random when empty
};

class TrafficSim {
public:
    /// Seconds a car stands behind something that stays before it turns round, where it can; sooner
    /// behind the truck, which may stand for long (at a station) or wait for the car to go.
    static constexpr float kTurnRoundAfter = 8, kTurnFromTruckAfter = 3;
    /// Seconds a car stands at its line before it may go while all it gives way to stand too.
    static constexpr float kWaitedLong = 4;
    /// Gap kept to the car or thing ahead at a standstill, units.
    static constexpr float kStandingGap = 2.5f;
    /// Seconds of gap kept to the car ahead on the move.
    static constexpr float kTimeGap = 1.2f;
    /// The comfortable braking the speed plan uses, and the hardest brake, units/s².
    static constexpr float kComfortBrake = 3, kHardBrake = 8;
    static constexpr float kAccel = 2.2f; ///< units/s²

    /// Prepares the graph; removes every car. `graph` must outlive this.
    void Build(const RoadGraph& graph);
    [[nodiscard]] const TrafficLanes& lanes() const { return m_lanes; }

    /// Adds a car of `length` x `width` on `lane` at `s` (its centre), standing, driving at `cruise` x
    /// each lane's limit; returns its index.
    int AddCar(int lane, float s, float length, float width, float cruise, Random& random);
    /// Places up to `count` cars of the sizes `sizes` (length, width pairs, taken in turn) on lanes
    /// picked at random by length, none nearer than `clear` to `keepAway` nor to a node's end of its
    /// lane, and a car's length apart; returns how many it placed.
    int Place(int count, const std::vector<PlanePoint>& sizes, PlanePoint keepAway, float clear,
              Random& random);

    /// Advances every car by `dt` seconds (random picks from `random`).
    void Step(float dt, const TrafficObstacles& obstacles, Random& random);

    [[nodiscard]] const std::vector<SimCar>& cars() const { return m_cars; }
    /// The lanes car `car` will take next, in order (a test's script); the rest are picked at random.
    void SetRoute(int car, std::vector<int> lanes);

    /// Hands car `car` to its body: it stays where the body puts it until Rejoin.
    void Knock(int car);
    /// The pose of a knocked car's body.
    void SetKnockedPose(int car, PlanePoint position, PlanePoint forward);
    /// A knocked car drives back onto the lane nearest to it that runs its way.
    void Rejoin(int car, Random& random);

    /// The discs a car of `length` x `width` at `position` heading `forward` covers (one per width).
    static void Discs(PlanePoint position, PlanePoint forward, float length, float width,
                      std::vector<TrafficObstacle>& out, PlanePoint velocity = {});

private:
    struct Ahead; // the car's way ahead, as stretches of polylines
    struct Blocker {
        float gap = INFINITY;     ///< units from the car's front to it
        float speed = 0;          ///< its speed along the car's way
        bool car = false;         ///< another car (else the truck, a walker or a knocked car)
        bool truck = false;       ///< the truck (or its trailer)
        int owner = -3;           ///< the car it is; -1 the truck, -2 a walker
        float caution = INFINITY; ///< units to where the car passes close to the truck
    };

    void Prepare(const TrafficObstacles& obstacles);
    void Choose(SimCar& car, Random& random);
    [[nodiscard]] int Pick(int lane, std::deque<int>& route, Random& random) const;
    void FindAhead(const SimCar& car, float reach, Ahead& ahead) const;
    [[nodiscard]] Blocker NearestAhead(size_t self, const Ahead& ahead) const;
    [[nodiscard]] float FreeSpeed(const SimCar& car, const Ahead& ahead) const;
    [[nodiscard]] bool MayEnter(size_t self) const;
    /// True when the truck is, or heads within two seconds, within `tolerance` of `way` (from..to);
    /// where a truck behind `car` heads does not count.
    [[nodiscard]] bool TruckNear(const SimCar& car, const Way& way, float from, float to,
                                 float tolerance) const;
    [[nodiscard]] float FrontToLine(const SimCar& car) const;
    /// True while `car` can still stop at its line at the comfortable rate.
    [[nodiscard]] bool CanStop(const SimCar& car) const;
    bool TurnRound(size_t self, Random& random);
    void Advance(SimCar& car, float dt, Random& random);
    void Pose(SimCar& car) const;
    void EnterLane(SimCar& car, int lane, float s, Random& random);

    TrafficLanes m_lanes;
    std::vector<SimCar> m_cars;
    // Per step: every car's and obstacle's discs, and the cars at each node.
    std::vector<TrafficObstacle> m_discs; // cars' discs, then the truck's, then walkers'
    std::vector<int> m_discOwner;         // car index, or -1 for the truck, -2 for a walker
    size_t m_truckFrom = 0, m_walkersFrom = 0;
    PlanePoint m_walkersLow, m_walkersHigh; // the box round every walker
    int m_cellsX = 0, m_cellsY = 0;         // the walkers' cells over the box round them
    std::vector<int> m_cellStart;           // per cell, where its walkers begin in m_cellWalkers
    std::vector<int> m_cellWalkers;         // disc indices of the walkers, by cell
    std::vector<int> m_cellFill;
    mutable std::vector<int> m_nearWalkers; // the walkers near the way of the car being looked at
    std::vector<std::vector<int>> m_atNode; // cars whose movement goes through each node
    std::vector<int> m_touchedNodes;
};

} // namespace tk
