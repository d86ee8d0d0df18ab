#pragma once
// What the game's bot player sees of a level, as a player would: the truck (tag "OilTruck"), the
// stations (their kind, whether they are switched on to serve, what a delivery takes), the pedestrians
// (tagged "Pedestrian" or "Enemy", marked when running them over fails the level), the HUD's panels,
// station buttons and driving controls, the tutorial's and guidance's buttons, and the cars of the
// level's traffic. It reads the game's
// own components, found once per scene (walkers again when objects come and go), and changes nothing.

#include <string>
#include <vector>

#include "game/hud/StationKind.h"
#include "platform/bot/BotPlayer.h"

namespace tk {

class Death;
class Engine;
class OilStation;
class Traffic;
class UIController;

/// A station as the player sees it, in scene order (the index of its BotPlace).
struct StationSight {
    Ref<OilStation> station;
    StationKind kind = StationKind::Pickup;
    PlanePoint position;
    bool open = false;     ///< switched on: there to be served
    float requiredOil = 0; ///< gallons a delivery takes
};

class LevelSight {
public:
    explicit LevelSight(Engine& engine) : m_engine(engine) {}

    /// Looks again (after a scene load, `newScene`, first finds the stations, the HUD and the
    /// buttons), and fills what the bot sees.
    void Look(BotSight& sight, bool newScene);

    [[nodiscard]] const std::vector<StationSight>& stations() const { return m_stations; }
    /// The player's truck as last seen (null when there is none).
    [[nodiscard]] GameObject* truck() const;
    /// The HUD's panels: complete, failed, tutorial (null when the scene has no HUD).
    [[nodiscard]] const UIController* hud() const;
    /// True while the on-screen driving controls show (a station hides them while it has the truck).
    [[nodiscard]] bool ControlsShowing() const;
    /// The station buttons by what they do: fill, deliver, empty, repair (null where the level has none).
    struct Buttons {
        Ref<GameObject> fill, deliver, empty, repair;
    };
    [[nodiscard]] const Buttons& buttons() const { return m_buttons; }
    /// The first of the tutorial's close button and the guidance's Next that shows, or null.
    [[nodiscard]] const GameObject* GuidanceButton() const;
    /// The level's traffic as the player sees it: every car where it is, heading and speed.
    void Cars(std::vector<BotObstacle>& out) const;

private:
    void FindStations();
    void FindWalkers();

    struct Walker {
        Ref<GameObject> object;
        Ref<Death> death;
    };
    Engine& m_engine;
    std::vector<StationSight> m_stations;
    std::vector<Walker> m_walkers; // tagged pedestrians and enemies, active or pooled
    size_t m_objectCount = 0;      // the scene's object count when the walkers were found
    Ref<UIController> m_hud;
    Ref<Traffic> m_traffic;
    Ref<GameObject> m_controls;
    Buttons m_buttons;
    Ref<GameObject> m_truck;
    std::vector<Ref<GameObject>> m_closeTutorial, m_next; // by name, in creation order
};

} // namespace tk
