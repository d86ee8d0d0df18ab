#pragma once
// The way to the goal along the roads, beside the goal line (GoalGuide on the same object, which
// calls it each frame): the route to the goal's station planned on the level's road graph with the
// planner the bot uses, drawn as chevrons on the road ahead of the truck and as a line on the
// mini-map, and read as the next turn ("Turn left in 40 m"). On the last stretch, or with no road
// graph, the goal line's straight arrow leads. A goal beside the truck that it cannot turn into
// (inside its turning circle) is reached round the block: the line says "Go round the block".
//
// The route is planned again only when the goal changes or the truck leaves it; each frame it only
// finds the truck's place along it, and the chevrons and the map line move only when that passes
// one of their marks. While the truck and the station stand still on the route, a frame reads the
// hint of the last one.

#include <string>
#include <vector>

#include "platform/bot/Route.h"
#include "platform/bot/RouteTurns.h"
#include "platform/core/Component.h"
#include "platform/values/Color.h"

namespace tk {

class GoalGuide;
class Text;
class Transform;

class RouteGuide : public Component {
public:
    Ref<Text> turnText;                     ///< the goal line's second row: the next turn, or empty
    Color chevronColour{1, 0.78f, 0.1f, 1}; ///< the chevrons on the road
    Color mapColour{1, 0.6f, 0.1f, 1};      ///< the route on the mini-map
    int chevronCount = 6;                   ///< chevrons on the road ahead
    float chevronSpacing = 6;               ///< world units from one chevron to the next
    float chevronsFrom = 6;                 ///< the first chevron at least this far ahead of the truck
    float mapHeight = 41;                   ///< the mini-map line's height (its camera sees the Radar layer)
    float mapWidth = 2.2f;                  ///< the mini-map line's width, world units
    float offRoute = 8;                     ///< world units from the route: planned again
    float lastStretch = 30;                 ///< the straight arrow within this of the goal along the route

    /// What the goal line shows of the route.
    struct Hint {
        bool routed = false;    ///< a route leads to the goal (else the straight arrow and distance)
        bool turnAhead = false; ///< not yet on the last stretch: the arrow follows the road
        float bearing = 0;      ///< clockwise screen degrees from the truck's heading along the road ahead
        float remaining = 0;    ///< along the route to the goal, world units
        std::string line;       ///< "Turn left in 40 m", "Go round the block", or empty
    };

    void Start() override;
    /// Leads the truck (`truck`) to `station`; null hides the route. Called by GoalGuide each frame.
    Hint Guide(const GameObject* station, const Transform& truck);
    /// Hides the route (the goal has no station, or the level ended).
    void Hide();
    /// Plans the route again at the next Guide, from wherever the truck is then facing (it was put
    /// somewhere else: a reset onto a lane may turn it round within the route's reach).
    void Replan();

    /// The route as drawn (empty when none): what a player sees, for the novice bot too.
    [[nodiscard]] const Route& route() const { return m_route; }
    /// The station the route leads to (null when none).
    [[nodiscard]] const GameObject* station() const { return m_route.empty() ? nullptr : m_station; }
    /// The truck's place along route(), world units.
    [[nodiscard]] float progress() const { return m_progress; }
    /// Plans drawn since the level started (a test's count of replans).
    [[nodiscard]] int plans() const { return m_plans; }

    /// The line for a bend `distance` ahead that swings `angle` degrees (positive right).
    [[nodiscard]] static std::string TurnLine(float angle, float distance);
    /// The line for a roundabout `distance` ahead whose way through swings `angle` degrees in all.
    [[nodiscard]] static std::string RoundaboutLine(float angle, float distance);
    /// The way through a roundabout that `turn` lies on, read as one turn: from where the route comes
    /// within reach of the roundabout's nodes to where it leaves them, with the swing from the heading
    /// before to the heading after (the swing right onto the ring and the sweep round it are one turn
    /// to the left, say). `turn` itself, and false, when no roundabout node is near it.
    [[nodiscard]] static bool AcrossRoundabout(const Route& route, const RoadGraph& graph, RouteTurn& turn);

private:
    void Plan(const GameObject& station, const Transform& truck);
    void Follow(const Transform& truck);
    void DrawChevrons();
    void DrawMap();
    void MakeMarks();
    void SetShown(bool shown);
    [[nodiscard]] Hint Read(const Transform& truck, const GameObject& station);
    /// True when the last frame's hint holds: the same station, route and settings, and neither the
    /// truck nor the station moved since a frame that found the truck on the route.
    [[nodiscard]] bool Unmoved(const GameObject& station, const Transform& truck) const;

    Ref<GoalGuide> m_guide;
    const GameObject* m_station = nullptr;
    Route m_route;
    float m_progress = 0;
    double m_plannedAt = -1;
    int m_plans = 0;
    bool m_shown = false;
    // The last frame's hint and what it was read from (poses as versions; `m_held` while it holds).
    bool m_held = false;
    Hint m_hint;
    RouteTurn m_turn;         ///< the next turn, as last looked for
    bool m_turnRound = false; ///< m_turn is the way through a roundabout
    float m_turnFrom = -1;    ///< the progress it was looked for from; < 0: not looked for on this route
    ObjectId m_heldStation, m_heldTruck;
    uint64_t m_stationVersion = 0, m_truckVersion = 0;
    int m_heldPlans = 0;
    float m_heldSettings[3] = {}; ///< lastStretch, chevronSpacing, chevronsFrom
    int m_chevronMark = -1;       ///< the chevrons' first mark along the route, as last drawn
    int m_mapMark = -1;           ///< the first map segment shown, as last drawn
    std::vector<Ref<GameObject>> m_chevrons;
    std::vector<Ref<GameObject>> m_segments;
    std::vector<float> m_segmentEnds; ///< arc length where each map segment ends
};

} // namespace tk
