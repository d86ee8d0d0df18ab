#pragma once
// Walks its object over the navigation mesh toward a destination at `speed`, along the corners of a
// Detour path, and stops `stoppingDistance` short of it (distances on the ground plane). The object's
// height follows the mesh. Moves in the frame update by scaled time, so it stands still at time scale
// 0. With an enabled AIWalker on the same object it walks to the walker's target; with a
// CharacterMotion it walks only while that component is enabled.
// Re-plans only when the destination moves, the mesh is rebuilt, the agent is enabled again or
// someone else moves the object off its path.
// An agent that presses on without getting anywhere (a body stands in its way, another walker walks
// into it head-on) steps aside: after kBlockedWindows short watches that found it blocked it walks
// to a point beside its way, to its right first (two walkers meeting head-on both keep right), then
// on; blocked again before it has walked on freely, it tells `onBlocked` at once, so that its owner
// can pick another way, and steps to the other side.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshService.h"
#include "platform/values/Vector3.h"

namespace tk {

class AIWalker;
class CharacterMotion;

class NavMeshAgent : public Component {
public:
    NavMeshAgent() = default;
    /// A copy (Instantiate) takes the settings, not the destination or the path.
    NavMeshAgent(const NavMeshAgent& other);

    float speed = 3.5f;            ///< walking speed, world units per second of scaled game time
    float stoppingDistance = 0.0f; ///< stops when the rest of the path is this short (world units)
    bool isStopped = false;        ///< true holds the agent where it is; its path is kept

    /// Walks to `destination` (world position). Plans at once when it differs from the destination of
    /// the current plan by more than a tenth of a world unit; a smaller change keeps the plan.
    void SetDestination(Vector3 destination);
    /// Drops the destination and the path; the agent stands.
    void ResetPath();

    /// True while the agent has a destination with a path to walk (it may already have arrived).
    [[nodiscard]] bool hasPath() const { return m_hasDestination && m_status != NavPathStatus::Invalid; }
    /// The destination last set; meaningful while hasDestination().
    [[nodiscard]] Vector3 destination() const { return m_destination; }
    /// True from SetDestination until ResetPath.
    [[nodiscard]] bool hasDestination() const { return m_hasDestination; }
    [[nodiscard]] NavPathStatus pathStatus() const { return m_status; }
    /// World units left along the path from the object's position: 0 without a destination,
    /// infinity when the destination cannot be planned to.
    [[nodiscard]] float remainingDistance() const;
    /// The agent's own movement in its last frame update, world units per second.
    [[nodiscard]] Vector3 velocity() const { return m_velocity; }
    /// The corners of the current path, first the mesh point at the start, last the path's end.
    [[nodiscard]] const std::vector<Vector3>& pathCorners() const { return m_corners; }
    /// Side-steps taken since the agent last got going (0 while it walks freely).
    [[nodiscard]] int sideSteps() const { return m_sideSteps; }

    /// Called (in the frame update) when a side-step did not get the agent going: its owner may give
    /// it another destination. Not copied by Instantiate.
    std::function<void()> onBlocked;

    /// Seconds of walking one watch for being blocked lasts.
    static constexpr float kWatchSeconds = 0.4f;
    /// Blocked watches in a row before the first side-step.
    static constexpr int kBlockedWindows = 2;

    void Start() override;
    void OnDisable() override;
    void Update() override;

private:
    NavMeshService& Nav();
    void Plan(Vector3 position);
    [[nodiscard]] bool OffPath(Vector3 position) const;
    [[nodiscard]] float RemainingFrom(Vector3 position) const;
    [[nodiscard]] bool MotionAllowed() const;
    /// Watches how far the agent gets for what it tries; steps aside when it is blocked.
    void WatchProgress(Vector3 position, float dt);
    /// Puts a corner beside the way ahead, to the right (or the left) of the walking direction;
    /// false when neither side is on the mesh.
    bool StepAside(Vector3 position, bool right);

    NavMeshService* m_nav = nullptr;
    Ref<AIWalker> m_walker;
    Ref<CharacterMotion> m_motion;
    Vector3 m_destination;
    bool m_hasDestination = false;
    bool m_replan = false;
    bool m_warnedInvalid = false;
    Vector3 m_plannedDestination;
    uint32_t m_planVersion = 0;
    NavPathStatus m_status = NavPathStatus::Invalid;
    std::vector<Vector3> m_corners;
    std::vector<float> m_lengthAfter; ///< path length from each corner to the end
    size_t m_next = 0;                ///< corner walked toward
    Vector3 m_legStart;               ///< where the leg toward m_next began
    Vector3 m_velocity;
    // The watch for being blocked: where it began, the walking time and the distance tried since.
    Vector3 m_watchFrom;
    float m_watchSeconds = 0;
    float m_tried = 0;
    int m_blockedWatches = 0;
    int m_sideSteps = 0;
    float m_freeWalk = 0; // walked unhindered since the last blocked watch
};

} // namespace tk
