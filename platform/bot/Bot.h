#pragma once
// The driving bot: drives a vehicle with the player's inputs only. It steers, accelerates and brakes
// through the gamepad's axes as a player's pad would, and presses the interface's buttons through
// pointer events. It plans on the level's road graph (RoutePlanner, RoadNetwork), follows the route
// (PathFollower), stops for walkers in its way, keeps a safe gap behind the vehicles ahead on its route
// and waits for those that cross it (ObstacleWatch), and reverses out when it is stuck, unless a
// vehicle stands behind it. What it knows of
// the game (the vehicle, the places, what to press, where to go next) it asks the game's BotPlayer.
//
// Two uses: Play() lets the player's choices drive (a whole level, a failure route, levels through
// the menus), and Command() queues scripted tasks (drive to an object, stop at it, hold a button), run
// one after the other. It traces kind "bot" events: planned, arrived, stuck, gave_up (with a reason),
// finished.

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bot/BotPlayer.h"
#include "platform/bot/NamedObjects.h"
#include "platform/bot/NoviceHands.h"
#include "platform/bot/ObstacleWatch.h"
#include "platform/bot/PathFollower.h"
#include "platform/bot/RoutePlanner.h"
#include "platform/core/EngineService.h"
#include "platform/roads/RoadNetwork.h"

namespace tk {

class Rigidbody;
class TrailerHitch;
class TrailerHitch;
class VehiclePhysics;

/// One scripted task for the bot.
struct BotTask {
    enum class Kind { DriveTo, StopAt, Hold };
    Kind kind = Kind::DriveTo;
    std::string target; ///< an object name ("" with `hasPoint`)
    bool hasPoint = false;
    PlanePoint point;    ///< world x/z, when `hasPoint`
    double holdFor = -1; ///< hold: seconds, or < 0 until the button hides or the vehicle is let go
};

class Bot : public EngineService {
public:
    explicit Bot(Engine& engine);
    ~Bot() override;

    /// The game's side: what the bot asks about the game. Without one the bot does nothing.
    void SetPlayer(std::unique_ptr<BotPlayer> player);
    /// From now on the player's choices drive, in every scene the run enters.
    void Play();
    /// Drives like a new player from now on (`novice`), its traits drawn from `seed`: late hands, an
    /// overshooting wheel, the accelerator in bursts, turns started early or late, and the route the
    /// game shows (BotPlayer::Guidance) instead of its own plan.
    void SetNovice(bool novice, uint64_t seed);
    /// True when it drives like a new player.
    [[nodiscard]] bool novice() const { return m_novice; }
    /// Queues a scripted task; it starts once the tasks queued before it are done (a drive arrived,
    /// a hold let go).
    void Command(const BotTask& task);

    /// True once the play is over (BotPlayer::Over); without Play, once the level ended or the bot
    /// gave up.
    [[nodiscard]] bool finished() const;
    /// "complete", "failed" or "gave_up" once the level has ended; a scene without a vehicle keeps the
    /// last level's.
    [[nodiscard]] const std::string& result() const { return m_result; }
    /// True when the end is what the play aimed at (BotPlayer::aim); any end of an endless play.
    [[nodiscard]] bool reachedGoal() const;
    /// True for a play with no end of its own (BotPlayer::aim is empty): its run ends when stopped.
    [[nodiscard]] bool endless() const;

    // For the player.
    /// Real seconds since the start of the run, as of this frame.
    [[nodiscard]] double now() const { return m_now; }
    /// True in a scene with a vehicle to drive.
    [[nodiscard]] bool inLevel() const { return m_inLevel; }
    /// True once this level has ended (or the bot gave up in it).
    [[nodiscard]] bool levelEnded() const { return m_finished; }
    /// True while an active object named `name` shows.
    [[nodiscard]] bool Showing(std::string_view name) { return m_names.Showing(name); }
    /// Presses and releases the button named `name`, as a finger would.
    void Tap(const std::string& name);
    /// What the bot saw last.
    [[nodiscard]] const BotSight& sight() const { return m_sight; }
    /// The vehicle's place, heading and speed now.
    [[nodiscard]] VehicleState vehicle() const;
    /// What a route to place `place` would cost (its length, turns and places passed), infinite when
    /// there is none.
    [[nodiscard]] float RouteCost(int place) const;
    /// Seconds since the bot last arrived, was held or started looking for something to do.
    [[nodiscard]] double idleSeconds() const { return m_now - m_idleSince; }

    void BeginFrame() override;
    void SceneLoaded() override;

private:
    enum class Mode { Idle, Driving, Parked, Reversing };
    struct Drive {
        std::string target; ///< what for the trace
        PlanePoint goal;
        bool stop = false;   ///< stop on the goal (else a place takes over)
        bool chase = false;  ///< replan toward a moving target
        bool passBy = false; ///< a way-point: done on the lane into it, before the junction it is
        bool guided = false; ///< along the route the game shows (a novice's drive to a place)
        int place = -1;      ///< the place driven to, or -1
    };

    // The frame, step by step.
    void StartNextTask();
    [[nodiscard]] bool Busy() const;
    /// Ends the play when the level shows its end; true when it did.
    bool LevelOver();
    void LookWhenDue();
    /// Holds still while a place holds the vehicle or a button is in hand; true when it does.
    bool HoldStill();
    /// Runs down a marked walker in reach (a hunting play).
    void Hunt();
    /// The speed cap for walkers in the way, creeping on after a while.
    float WalkerCap();
    /// The speed cap for the vehicles ahead on the route (the player's obstacles, asked now).
    float TrafficCap();
    /// Passes the slow vehicle `ahead` on the route where the road allows; true when a pass begins.
    bool Overtake(const ObstacleAhead& ahead, const VehicleState& v);
    /// True when the bot has nothing to do, or has stood parked for a while.
    [[nodiscard]] bool ChoiceDue() const;
    void ChooseNext();
    bool Carry(const BotOrder& order);
    void DriveFrame(float speedCap);
    /// Backing out after being stuck; true while it does.
    bool ReverseFrame();
    [[nodiscard]] bool Arrived(const VehicleState& v) const;
    void WatchForStuck(const DriveInput& in, float speedCap, const VehicleState& v);

    // Buttons.
    /// A button by name, and the object when the player named it (looked up by name otherwise).
    struct Button {
        std::string name;
        Ref<GameObject> object;
    };
    [[nodiscard]] bool Showing(const Button& button);
    /// Lets go of the button in hand once its job is done; true while it is still held.
    bool KeepHolding();
    /// Presses the button to hold now, if one shows; true when it did.
    bool PressNextButton(bool autonomous);
    void Press(Button button);

    // Driving.
    /// Asks the player what it sees, and finds the vehicle's body and physics.
    void Look(bool newScene = false);
    void StartTask(const BotTask& task);
    bool StartDrive(Drive drive);
    bool PlanChase(PlanRequest req, Route& out) const;
    /// The route the game shows to the place driven to, with a new player's speeds; false with none.
    bool GuidedRoute(int place, Route& out);
    /// A novice's drive: the route shown anew when the game redraws it, and the next turn's error.
    void FollowGuidance();
    /// Drives to a junction at least 30 away (the nearest, a little shuffled); false when none.
    bool DriveToAJunction();
    /// Drives to the junction at least 30 away driven to least so far; false when none.
    bool TourTheJunctions();
    [[nodiscard]] std::vector<PlanePoint> PlacesToAvoid(int target) const;
    [[nodiscard]] VehicleLimits limits() const;
    /// True while physics does not move the vehicle (something holds it).
    [[nodiscard]] bool VehicleFrozen() const;
    void Apply(const DriveInput& in);
    void Release();
    void Arrive();
    void Park();
    void Emit(const char* event, const std::string& target, const std::string& reason = {});
    void Finish(const std::string& result);
    /// The road graph of the level (empty when its map has none).
    [[nodiscard]] const RoadGraph& graph() const { return m_roads.graph(); }

    Engine& m_engine;
    RoadNetwork& m_roads;
    std::unique_ptr<BotPlayer> m_player;
    NamedObjects m_names;
    BotSight m_sight;
    Ref<Rigidbody> m_body;                // the vehicle's, looked up when the vehicle changes
    Ref<VehiclePhysics> m_physics;        // the vehicle's
    VehicleSize m_size;                   // the vehicle's, with its trailer
    Ref<TrailerHitch> m_trailer;          // the trailer hitched to the vehicle, if any
    std::vector<BotObstacle> m_obstacles; // this frame's, kept to spare allocations
    PathFollower m_follower;
    std::vector<BotOrder> m_orders; // the player's last choice, kept to spare allocations

    bool m_playing = false; // the player's choices drive
    bool m_finished = false;
    std::string m_result;
    bool m_inLevel = false;

    Mode m_mode = Mode::Idle;
    Drive m_drive;
    bool m_scriptDrive = false;
    std::deque<BotTask> m_tasks;
    bool m_taskRunning = false;
    bool m_holdIsTask = false;
    // The button in hand.
    Button m_holding;
    double m_holdSince = 0;
    double m_holdFor = -1;
    bool m_holdSawFrozen = false;
    Button m_spent;           // the button last let go, until it hides
    std::string m_holdWanted; // a scripted hold waiting for its button
    double m_holdWantedFor = -1;

    double m_now = 0;
    double m_nextRefresh = 0;
    double m_nextChoice = 0;
    double m_stuckSince = -1;
    double m_waitSince = -1;
    double m_reverseUntil = 0;
    double m_trafficHeldSince = -1; // since when a standing vehicle holds this one, or -1
    std::vector<int> m_toured;      // drives to each junction in this scene (a tour's)
    double m_slowLeaderSince = -1;  // since when a slow vehicle leads this one, or -1
    double m_nextPassTry = 0;
    float m_passEnd = 0; // along the route, where the pass under way ends (0: none)
    float m_reverseSteer = 0;
    int m_stuckCount = 0;
    double m_idleSince = 0;
    double m_lastReplan = 0;
    DriveInput m_last;

    bool m_novice = false;
    NoviceHands m_hands;
    int m_guidanceVersion = -1;
    BotGuidance m_guidance;
    float m_turnEnd = -1;   // where (arc length) the turn whose error is in use ends
    PlanePoint m_turnPoint; // where that turn starts, world x/z
    double m_nextTurnLook = 0;
    float m_turnBias = 0; // units the coming turn is started early (+) or late (-)
    double m_lastFrame = 0;
};

} // namespace tk
