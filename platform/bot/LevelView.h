#pragma once
// What the bot sees of a level, as a player would: where the truck is and how it moves, the stations
// (their kind from their component's `TYpe`, whether they are there to serve), the pedestrians and
// which interface elements are showing. It reads scene objects through names, tags and reflection,
// never through the game's own classes, and changes nothing.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bot/PathFollower.h"
#include "platform/core/Ref.h"

namespace tk {

class Engine;
class GameObject;

enum class StationKind { Mechanic, Delivery, Pickup, Emptying };

struct StationView {
    std::string name;
    StationKind kind = StationKind::Pickup;
    PlanePoint position;
    bool active = false;       ///< there to be served
    bool driveThrough = false; ///< a station that never takes the truck in (a variant component)
    float requiredOil = 300;   ///< gallons a delivery takes
};

struct PedestrianView {
    std::string name;
    PlanePoint position;
    bool marked = false; ///< running it over fails the level
};

class LevelView {
public:
    explicit LevelView(Engine& engine) : m_engine(engine) {}

    /// Finds the truck and the stations of the loaded scene again; false without a truck.
    bool Refresh();
    [[nodiscard]] bool hasTruck() const;
    [[nodiscard]] TruckState truck() const;
    [[nodiscard]] TruckLimits limits() const;
    /// True while physics does not move the truck (a station holds it).
    [[nodiscard]] bool truckFrozen() const;
    [[nodiscard]] const std::vector<StationView>& stations() const { return m_stations; }
    /// The active pedestrians and enemies now.
    [[nodiscard]] std::vector<PedestrianView> Pedestrians() const;
    /// True when an active object of this name is showing.
    [[nodiscard]] bool Showing(std::string_view objectName) const;
    /// The text of the active object of this name, or "" when it shows none.
    [[nodiscard]] std::string TextOf(std::string_view objectName) const;
    /// Where the object of this name is, world x/z, an active one first (an inactive one is a place
    /// that opens later); false when there is none.
    bool PositionOf(std::string_view objectName, PlanePoint& out) const;

private:
    Engine& m_engine;
    /// The objects of this name, active or not, looked up once per Refresh.
    const std::vector<Ref<GameObject>>& Named(std::string_view objectName) const;
    [[nodiscard]] GameObject* FirstActive(std::string_view objectName) const;

    struct Walker {
        Ref<GameObject> object;
        bool marked = false;
    };
    Ref<GameObject> m_truck;
    std::vector<StationView> m_stations;
    std::vector<Walker> m_walkers; // tagged pedestrians and enemies, active or pooled
    mutable std::map<std::string, std::vector<Ref<GameObject>>, std::less<>> m_named;
};

[[nodiscard]] const char* StationKindName(StationKind kind);

} // namespace tk
