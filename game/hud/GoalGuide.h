#pragma once
// The player's current goal, always on screen: one line that says what to do next ("Drive to the
// pickup station", "Fill the tank" once on its pad, "Drive off the pad" where the next station opens
// only then, "Deliver the oil: 1 of 2 points", "Empty the tank", "Get the truck repaired"),
// an arrow that points from the truck's heading to the station serving that goal, and the distance
// to it. The goal is worked out every frame from the level state, the truck's load and the stations
// that are switched on, so it follows any level: stations that appear only after others are done,
// levels that end at the mechanic, deliveries in any number.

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
    [[nodiscard]] std::vector<OilStation*> stations() const;

    /// The goal for a level state, a load in gallons (0..1000) and the level's stations in scene
    /// order (only those switched on count), with the level ended or not.
    [[nodiscard]] static Goal Decide(const GameManager& level, bool levelEnded, float gallons,
                                     const std::vector<OilStation*>& stations);
    /// Clockwise screen degrees from the truck's heading (`forward`) to `target`, seen from `at`.
    [[nodiscard]] static float Bearing(Vector3 at, Vector3 forward, Vector3 target);
    /// The distance as the HUD writes it, rounded to 5 m: "120 m".
    [[nodiscard]] static std::string DistanceLabel(float metres);

private:
    std::vector<Ref<OilStation>> m_stations;
    Ref<RouteGuide> m_route; // the way along the roads, on the same object when the HUD has one
    Goal m_goal;
};

} // namespace tk
