#pragma once
// The player's current goal, always on screen: one line that says what to do next ("Drive to the
// pickup station", "Fill the tank" once on its pad, "Drive off the pad" where the next station opens
// only then, "Deliver the oil: 1 of 2 points", "Empty the tank", "Get the truck repaired"),
// an arrow that points from the truck's heading to the station serving that goal, and the distance
// to it. The goal is worked out from the level state, the truck's load and the stations that are
// switched on, so it follows any level: stations that appear only after others are done, levels that
// end at the mechanic, deliveries in any number. A frame looks at what the goal is made from and works
// it out again only when some of it changed; the arrow and the distance follow the truck and the
// goal's station only when one of them moved.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/values/Vector3.h"

namespace tk {

class GameManager;
class OilStation;
class RectTransform;
class RouteGuide;
class Text;
class UIController;

/// What the player should do next, and where.
struct Goal {
    enum class Task { None, Pickup, Deliver, Empty, Repair };
    Task task = Task::None;
    std::string text;              ///< the goal line; empty with Task::None
    GameObject* station = nullptr; ///< the station that serves it; null when none is switched on
};

class GoalGuide : public Component {
public:
    Ref<UIController> ui;        ///< the HUD: its level state, oil gauge and truck
    Ref<GameObject> goalPanel;   ///< shown while there is a goal
    Ref<Text> goalText;          ///< the goal line
    Ref<RectTransform> arrow;    ///< turned toward the goal's station, straight up is straight ahead
    Ref<GameObject> arrowHolder; ///< shown while the goal has a station
    Ref<Text> distanceText;      ///< "120 m"

    /// Collects the level's stations, switched on or not, and finds the RouteGuide beside it.
    void Start() override;
    /// Works out the goal and writes the line, the arrow and the distance.
    void LateUpdate() override;

    /// The goal as of the last frame.
    [[nodiscard]] const Goal& goal() const { return m_goal; }
    /// The level's stations in scene order, switched on or not (those not destroyed).
    [[nodiscard]] const std::vector<OilStation*>& stations() const;

    /// The goal for a level state, a load in gallons (0..1000) and the level's stations in scene
    /// order (only those switched on count), with the level ended or not.
    [[nodiscard]] static Goal Decide(const GameManager& level, bool levelEnded, float gallons,
                                     const std::vector<OilStation*>& stations);
    /// Clockwise screen degrees from the truck's heading (`forward`) to `target`, seen from `at`.
    [[nodiscard]] static float Bearing(Vector3 at, Vector3 forward, Vector3 target);
    /// The distance as the HUD writes it, rounded to 5 m: "120 m".
    [[nodiscard]] static std::string DistanceLabel(float metres);

private:
    // What the goal is made from: the level state, the load and each station's part, in order.
    struct StationPart {
        ObjectId station;
        bool active = false, truckIn = false, drivesThrough = false;
        int type = 0;
        float required = 0;
        bool operator==(const StationPart&) const = default;
    };
    struct Inputs {
        bool levelEnded = false, allComplete = false;
        int served = 0, needed = 0;
        float gallons = 0, requireGallons = 0;
        std::vector<StationPart> stations;
        bool operator==(const Inputs&) const = default;
    };
    void ReadInputs(const UIController& hud, float gallons, Inputs& out) const;
    // The arrow and distance of the way along the roads: the road's bearing until the last stretch,
    // the length along the route when there is one.
    struct Along {
        bool turnAhead = false, routed = false;
        float bearing = 0, remaining = 0;
    };
    void Point(const UIController& hud, const Along& road);

    std::vector<Ref<OilStation>> m_stations;
    mutable std::vector<OilStation*> m_live; // stations(): the live ones, made again at each call
    Ref<RouteGuide> m_route; // the way along the roads, on the same object when the HUD has one
    Goal m_goal;
    Inputs m_inputs, m_reading;
    bool m_decided = false;
    // What the arrow and the distance were last worked out for: the truck's and the station's poses
    // (as versions) and which station; the whole metres shown.
    ObjectId m_pointedAt, m_truck;
    uint64_t m_truckVersion = 0, m_stationVersion = 0;
    float m_straightBearing = 0, m_straightMetres = 0; // straight at the station
    long m_shownMetres = -1;
    std::string m_distance;
};

} // namespace tk
