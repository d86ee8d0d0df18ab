#pragma once
// The game's bot player: what the driving bot (platform/bot/Bot.h) asks of the game. It knows the
// stations and the order a level needs them in, the HUD's station buttons and panels, the tutorial and
// guidance buttons, the truck's load as the player counts it, and the menus between levels; it plays
// toward a goal (BotGoal.h) and, with `throughMenus`, level after level from the menu (MenuRun.h).
//
// What it chooses, for `complete`: while a delivery station is open, a full tank goes to the delivery
// nearest by road, else the truck fills at the nearest pickup; with oil left and an open emptying
// point it empties; with an empty tank and an open mechanic it gets repaired; a level whose next
// station opens only once the truck has left the one it stands on is driven off the pad, toward a
// junction. A drive-through pad counts as a pickup that fills the truck standing on it.
//
// For a bot that drives as a new player (Bot::novice), it reads the HUD as a player does instead: it
// drives to the station the goal line points to, along the route the HUD draws, taps the Reset the
// game offers a stuck truck, and keeps the player's steering assist (the bot's own play drives
// without it).

#include <memory>
#include <optional>
#include <string_view>

#include "game/bot/BotGoal.h"
#include "game/bot/LevelSight.h"
#include "game/bot/MenuRun.h"
#include "platform/bot/BotPlayer.h"

namespace tk {

class Engine;
class GoalGuide;
class RouteGuide;

class TankerPlayer : public BotPlayer {
public:
    TankerPlayer(Engine& engine, BotGoal goal, bool throughMenus);

    void Look(BotSight& sight, bool newScene) override;
    void TapBesidesDriving(Bot& bot) override;
    [[nodiscard]] std::string_view Outcome() override;
    bool ReadyToDrive(Bot& bot) override;
    [[nodiscard]] bool VehicleHeld() override;
    void HeldAt(PlanePoint at) override;
    void Released(std::string_view button) override;
    [[nodiscard]] bool Hunting() const override { return m_goal == BotGoal::Pedestrian; }
    [[nodiscard]] float SpeedLimit(PlanePoint at) const override;
    void Obstacles(std::vector<BotObstacle>& out) override { m_sight.Cars(out); }
    void Next(const Bot& bot, std::vector<BotOrder>& orders) override;
    bool Guidance(int place, BotGuidance& out) override;
    void LevelEnded(std::string_view result) override;
    [[nodiscard]] bool Over(bool levelEnded, std::string_view result) const override;
    [[nodiscard]] std::string_view aim() const override;

    /// The truck's load as the player counts it (full after a fill, less a delivery, empty after
    /// emptying), gallons.
    [[nodiscard]] float load() const { return m_load; }

private:
    /// The open station that serves `kind` nearest by road (closed ones too with `closedToo`), or -1.
    [[nodiscard]] int Nearest(const Bot& bot, StationKind kind, bool closedToo = false) const;
    /// True while the truck stands on the pad of an open station.
    [[nodiscard]] bool OnAnOpenPad(PlanePoint at) const;
    void NextForComplete(const Bot& bot, std::vector<BotOrder>& orders) const;
    /// A new player's choice: the station the goal line points to, else what the line says.
    void NextAsTheGoalLineSays(const Bot& bot, std::vector<BotOrder>& orders);
    /// The HUD's goal line and route, found once per scene.
    void FindGuides();
    /// What to do when nothing else is: off the pad, give up after a minute with nothing to do, park.
    void Otherwise(const Bot& bot, std::vector<BotOrder>& orders) const;

    Engine& m_engine;
    BotGoal m_goal;
    std::optional<MenuRun> m_menus;
    LevelSight m_sight;
    double m_nextTap = 0;
    float m_load = 0;
    bool m_filled = false;
    int m_lastStation = -1;      // the station that last held the truck
    std::vector<bool> m_wasOpen; // each station's open state at the last look
    Ref<GoalGuide> m_goalGuide;
    Ref<RouteGuide> m_routeGuide;
    bool m_guidesLooked = false;
    bool m_assistSet = false; // the truck's steering assist has been set for this scene's play
};

/// The game's player for the bot, playing toward the goal named `goal` ("" for complete); null for a
/// name BotGoalNames() does not hold.
[[nodiscard]] std::unique_ptr<BotPlayer> MakeTankerPlayer(Engine& engine, std::string_view goal,
                                                          bool throughMenus);

} // namespace tk
