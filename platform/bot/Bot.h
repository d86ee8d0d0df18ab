#pragma once
// The driving bot: plays a level with the player's inputs only. It drives through the gamepad's axes
// (steering, accelerator, brake, hand brake) as a player's pad would, presses the HUD's station
// buttons and taps the tutorial and guidance buttons through pointer events, and reads only what a
// player sees (LevelView). It plans on the map's road graph (RoutePlanner), follows the route
// (PathFollower), waits for pedestrians in its way and reverses out when it is stuck.
//
// Two uses: Play(goal) plays the whole level (the stations in the order the level needs, or a
// failure route), and Command() queues scripted tasks (drive to an object, stop at it, hold a
// button), run one after the other. It traces kind "bot" events: planned, arrived, stuck, gave_up (with a
// reason), finished.

#include <deque>
#include <string>

#include "platform/bot/LevelView.h"
#include "platform/bot/PathFollower.h"
#include "platform/bot/RoutePlanner.h"
#include "platform/core/EngineService.h"
#include "platform/roads/RoadNetwork.h"

namespace tk {

enum class BotGoal { Complete, Explode, Dry, Clock, Pedestrian };

/// The goal named `name` ("complete", "explode", "dry", "clock", "pedestrian"); false if unknown.
bool ParseBotGoal(const std::string& name, BotGoal& out);
const char* BotGoalName(BotGoal goal);

/// One scripted task for the bot.
struct BotTask {
    enum class Kind { DriveTo, StopAt, Hold };
    Kind kind = Kind::DriveTo;
    std::string target; ///< an object name ("" with `hasPoint`)
    bool hasPoint = false;
    PlanePoint point;    ///< world x/z, when `hasPoint`
    double holdFor = -1; ///< hold: seconds, or < 0 until the button hides or the truck is let go
};

class Bot : public EngineService {
public:
    explicit Bot(Engine& engine);

    /// Plays every level scene from now on toward `goal`.
    void Play(BotGoal goal);
    /// Plays levels 1 to 10 in a row from the menu with the player's taps (the consent answer, the
    /// start-up video and ads closed, Play, the next level's button, Next on the level-complete
    /// panel). finished() holds once the last level is complete or a level has failed.
    void PlayAllLevels();
    /// Queues a scripted task; it starts once the tasks queued before it are done (a drive arrived,
    /// a hold let go).
    void Command(const BotTask& task);

    /// True once the level ended (completed or failed) or the bot gave up; in a menu run, once it is
    /// back in the level selection after the last level, or a level did not end complete.
    [[nodiscard]] bool finished() const {
        return m_allLevels ? m_allDone || (m_finished && m_result != "complete") : m_finished;
    }
    /// "complete", "failed" or "gave_up"; empty before the end.
    [[nodiscard]] const std::string& result() const { return m_result; }
    /// True when the end is what the goal asked for.
    [[nodiscard]] bool reachedGoal() const;

    void BeginFrame() override;
    void SceneLoaded() override;

private:
    enum class Mode { Idle, Driving, Parked, Reversing };
    struct Drive {
        std::string target; ///< what for the trace
        PlanePoint goal;
        bool stop = false;   ///< stop on the goal (else a station takes over)
        bool chase = false;  ///< replan toward a moving target
        bool passBy = false; ///< a way-point: done on the lane into it, before the junction it is
        int station = -1;    ///< the station driven to, or -1
    };

    void StartTask(const BotTask& task);
    void Emit(const char* event, const std::string& target, const std::string& reason = {});
    void Finish(const std::string& result);
    /// The drive reached its target: says so, stops driving and ends a scripted task.
    void Arrive();
    void TapGuidance();
    bool HandleStationButtons(bool autonomous);
    void ChooseNext();
    bool StartDrive(Drive drive);
    void DriveFrame(float& speedCap);
    float PedestrianCap(const TruckState& truck) const;
    void Apply(const DriveInput& in);
    void Release();
    /// The road graph of the level (empty when its map has none).
    [[nodiscard]] const RoadGraph& graph() const { return m_roads.graph(); }
    [[nodiscard]] std::vector<PlanePoint> StationsToAvoid(int target) const;
    /// The open station of `kind` nearest by road (closed ones too with `closedToo`), or -1.
    [[nodiscard]] int Nearest(StationKind kind, bool closedToo = false) const;
    /// Drives to a junction at least 30 away (the nearest, a little shuffled); false when none.
    bool DriveToAJunction();
    /// True while the truck stands on the pad of an open station.
    [[nodiscard]] bool OnAnOpenPad() const;
    bool PlanChase(PlanRequest req, Route& out) const;

    Engine& m_engine;
    LevelView m_view;
    RoadNetwork& m_roads;
    PathFollower m_follower;

    bool m_playing = false; // autonomous
    static constexpr int kLastLevel = 10;
    bool m_allLevels = false; // PlayAllLevels: through the menu, one level after another
    int m_nextLevel = 1;      // the level whose button the menu run taps next
    bool m_allDone = false;   // back in the menu after the last level
    bool m_consentGiven = false;
    double m_nextMenuTap = 0;
    void TapThroughMenus();
    /// A full-screen ad covers the screen (the player sees it and closes it).
    [[nodiscard]] bool AdShowing() const;
    BotGoal m_goal = BotGoal::Complete;
    bool m_finished = false;
    std::string m_result;
    bool m_inLevel = false;

    Mode m_mode = Mode::Idle;
    Drive m_drive;
    bool m_scriptDrive = false;
    std::deque<BotTask> m_tasks;
    bool m_taskRunning = false;
    bool m_holdIsTask = false;
    // Station button in hand.
    std::string m_holding;
    double m_holdSince = 0;
    double m_holdFor = -1;
    bool m_holdSawFrozen = false;
    std::string m_spent;      // the button last let go, until it hides
    std::string m_holdWanted; // a scripted hold waiting for its button
    double m_holdWantedFor = -1;
    // What the bot knows of its load (it filled, delivered, emptied), gallons.
    float m_load = 0;
    bool m_filled = false;
    int m_lastStation = -1;

    double m_now = 0;
    double m_nextTap = 0;
    double m_nextRefresh = 0;
    double m_nextChoice = 0;
    double m_stuckSince = -1;
    double m_waitSince = -1;
    double m_reverseUntil = 0;
    float m_reverseSteer = 0;
    int m_stuckCount = 0;
    double m_idleSince = 0;
    double m_lastReplan = 0;
    DriveInput m_last;
};

} // namespace tk
