#pragma once
// The game's side of the driving bot (Bot.h). The bot drives, taps and holds with the player's inputs;
// a BotPlayer, which the game implements, tells it what the player knows of the game: which object is
// the vehicle, the places to drive to and the walkers to mind, what to tap besides driving, which
// buttons to hold, where to go next and when the play is over. The game reads its own components for
// it; the bot knows none of them. Other vehicles reach it as plain moving obstacles.
//
// The bot calls the player at fixed points of its frame, in the order listed below. Only Look and
// VehicleHeld serve scripted tasks; the rest serve the bot's own play (Bot::Play).

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/roads/RoadGraph.h"

namespace tk {

class Bot;
class GameObject;

/// A place the bot drives to. Its routes keep off the open places they do not go to (driving over one
/// would let it take the vehicle in); a drive to a place ends when the place holds the vehicle.
struct BotPlace {
    std::string name;    ///< the object's name: the trace's target, and how scripted drives name it
    PlanePoint position; ///< world x/z
    bool open = false;   ///< there to be served now
};

/// Someone on foot: the bot stops for walkers in its way.
struct BotWalker {
    Ref<GameObject> object;
    bool marked = false; ///< running it over is what a hunting play is after
};

/// Something that moves on the road (another vehicle): the bot follows it, waits for it and
/// overtakes it, and never runs into it.
struct BotObstacle {
    PlanePoint position;      ///< its centre, world x/z
    PlanePoint forward{0, 1}; ///< unit
    float speed = 0;          ///< along `forward`, units/s
    float halfLength = 2, halfWidth = 1;
    float stopsWithin =
        INFINITY; ///< it will stand before it has gone this far (it gives way at a line), units
};

/// What the player sees of the scene.
struct BotSight {
    Ref<GameObject> vehicle;        ///< the vehicle to drive; null when there is none to drive
    std::vector<BotPlace> places;   ///< in a fixed order: BotOrder names them by index
    std::vector<BotWalker> walkers; ///< active or not (inactive ones are not minded)
    /// What the player holds while a place holds the vehicle: the first of them showing.
    std::vector<Ref<GameObject>> buttons;
};

/// The way to the goal as the game shows it to a player (the route drawn on the road and the map), for
/// a bot that drives as a player does rather than by its own plan.
struct BotGuidance {
    std::vector<PlanePoint> points; ///< world x/z, from where the route was planned to the goal
    int version = 0;                ///< moves on each time the game draws a new route
};

/// One thing the bot can do next. BotPlayer::Next hands a list, tried in turn until one is carried
/// out: a DriveTo with a route there, a Roam or a Tour with a junction to go to, a Park.
struct BotOrder {
    enum class Kind {
        DriveTo, ///< drive to `place`; not carried out when it is -1 or no route leads there
        Roam,    ///< drive to a junction at least 30 units away; not carried out without a road graph
        Tour,   ///< drive to the junction driven to least so far (the nearest of those): in time, all of them
        Park,   ///< stand with the hand brake on, and ask again in half a second
        GiveUp, ///< end the play, given up for `reason`, and go on to the next order
    };
    Kind kind = Kind::Park;
    int place = -1;
    std::string reason;

    static BotOrder DriveTo(int place) { return {Kind::DriveTo, place, {}}; }
    static BotOrder Roam() { return {Kind::Roam, -1, {}}; }
    static BotOrder Tour() { return {Kind::Tour, -1, {}}; }
    static BotOrder Park() { return {Kind::Park, -1, {}}; }
    static BotOrder GiveUp(std::string reason) { return {Kind::GiveUp, -1, std::move(reason)}; }
};

class BotPlayer {
public:
    virtual ~BotPlayer() = default;

    /// Fills `sight` with what the player sees now: after each scene load (`newScene`), when the bot
    /// chooses where to go, and twice a second while it has work.
    virtual void Look(BotSight& sight, bool newScene) = 0;
    /// Each frame of the bot's own play, first of all: the taps a player makes outside the level's
    /// play (menus, ads, the end of a level), through Bot::Tap.
    virtual void TapBesidesDriving(Bot& /*bot*/) {}
    /// "complete" or "failed" once the level shows its end; empty while it goes on.
    [[nodiscard]] virtual std::string_view Outcome() = 0;
    /// Taps what stands before driving (a tutorial, a guidance line); false while the bot must wait.
    virtual bool ReadyToDrive(Bot& /*bot*/) { return true; }
    /// True while the game holds the vehicle (a place took it in): the bot lets go of the pedals and
    /// holds the first of BotSight::buttons that shows. A kinematic vehicle is held in any case.
    [[nodiscard]] virtual bool VehicleHeld() = 0;
    /// Each frame the vehicle is held, at `at` (world x/z).
    virtual void HeldAt(PlanePoint /*at*/) {}
    /// The bot let go of `button`, its job done (it hid, or the place let the vehicle go).
    virtual void Released(std::string_view /*button*/) {}
    /// True when the play runs marked walkers down instead of waiting for walkers.
    [[nodiscard]] virtual bool Hunting() const { return false; }
    /// The most the bot should drive at `at` (world x/z), units/s.
    [[nodiscard]] virtual float SpeedLimit(PlanePoint /*at*/) const { return INFINITY; }
    /// Each frame of driving: the vehicles on the road now, into `out` (cleared before). None by default.
    virtual void Obstacles(std::vector<BotObstacle>& /*out*/) {}
    /// With nothing to do: what to do next, in the order to try (Bot::RouteCost tells how far a place
    /// is by road).
    virtual void Next(const Bot& bot, std::vector<BotOrder>& orders) = 0;
    /// The route the game shows the player to `place` now: fills `out` when its version differs from
    /// `out.version` (else leaves it as it is); false when it shows none (a novice then heads straight
    /// for the place, as a player follows the goal's arrow).
    virtual bool Guidance(int /*place*/, BotGuidance& /*out*/) { return false; }
    /// The level ended with `result`: "complete", "failed" or "gave_up".
    virtual void LevelEnded(std::string_view /*result*/) {}
    /// True once the whole play is over, given whether the level has ended and how.
    [[nodiscard]] virtual bool Over(bool levelEnded, std::string_view /*result*/) const { return levelEnded; }
    /// The result the play aims at: "complete", or "failed" for a failure route; empty for a play with
    /// no end of its own (a tour of the roads), whose run ends when the runner stops it.
    [[nodiscard]] virtual std::string_view aim() const { return "complete"; }
};

} // namespace tk
