#pragma once
// Keeps the main camera behind and above its target (the truck) and looking a little ahead of it.
// The camera's place and the heading it follows trail the target with an exponential lag in scaled
// time, so the view stands still while the game is paused; the first frame (and Snap) puts the
// camera straight into place. Where a building stands between the target and the camera's place, the
// camera pulls in along that sight line to just in front of it, so that the view (also the one behind
// the level's end panels) never ends inside a building, a tall prop or behind a wall. It follows the
// cab's heading, not the trailer's, briskly, and in a turn swings ahead of the cab by the turn it is
// making (`turnLead`), so the view looks into the turn.
//
// What the player picks (the CAMERA button, the C key, the settings) is one of three views, each a
// parameter set of this one camera (ChaseView): the chase view (the fields `distance` .. `lookHeight`),
// a close chase and a high top-down view. Switching views glides from one set to the other. Each
// frame runs the same steps on the view in use: the followed heading (FollowHeading), where the view
// wants the camera (PlaceFor) and what it looks at (AimFor), the lag toward that place, and the pull-in
// before buildings (PullIn).

#include "game/controls/ViewBlockers.h"
#include "platform/core/Component.h"
#include "platform/values/Vector3.h"

namespace tk {

/// One way of following the target: where the camera sits and what it looks at. World units.
struct ChaseView {
    float distance = 19;     ///< behind the target, along the followed heading
    float height = 8;        ///< above the target
    float lookAhead = 8;     ///< the camera looks at a point this far ahead of the target ...
    float lookHeight = 1.5f; ///< ... and this high above it
    bool operator==(const ChaseView&) const = default;
};

class ChaseCamera : public Component {
public:
    /// The views a player cycles through, in the order of the `cameraView` setting.
    enum class View : int { Chase = 0, Close = 1, TopDown = 2 };
    static constexpr int kViewCount = 3;

    Ref<GameObject> target;      ///< the object followed; only its heading (yaw) turns the camera
    float distance = 19;         ///< the chase view: behind the target, along its heading, world units
    float height = 8;            ///< ... above the target
    float lookAhead = 8;         ///< ... the camera looks at this far ahead of the target
    float lookHeight = 1.5f;     ///< ... and this high above it
    float positionSmoothing = 5; ///< 1/s: how fast the camera closes on its place; 0 follows rigidly
    float headingSmoothing = 5;  ///< 1/s: how fast the followed heading turns after the target's
    float turnLead = 0.6f;   ///< seconds: in a turn the camera heads where the cab will head this much later
    float mostLead = 35;     ///< degrees: the most it swings ahead of the cab
    float wallMargin = 0.6f; ///< how far in front of a blocking building a pulled-in camera stays
    ChaseView closeView{15.5f, 5.2f, 10, 2.2f}; ///< the close chase: lower and nearer, over the trailer
    ChaseView topView{6, 38, 6, 0};             ///< high above, looking down with the heading up the screen
    int view = 0;                               ///< the view in use, 0..2 (View)
    float viewBlend = 3; ///< 1/s: how fast a switch of view glides to the new one; 0 jumps

    void LateUpdate() override;
    /// Puts the camera straight into place behind the target at the next frame (after a teleport).
    void Snap() { m_placed = false; }
    /// Switches to view `index` (wrapped into 0..2); the camera glides there.
    void SetView(int index);
    /// The parameters of view `index` (wrapped into 0..2).
    [[nodiscard]] ChaseView ViewAt(int index) const;

    /// Where the view in use puts the camera for a target at `at` heading `yawDegrees` (no lag).
    [[nodiscard]] Vector3 PlaceFor(Vector3 at, float yawDegrees) const;
    /// The heading the camera follows now, degrees.
    [[nodiscard]] float followedYaw() const { return m_yaw; }
    /// The view's parameters as they are now (between two views while gliding from one to the other).
    [[nodiscard]] const ChaseView& currentView() const { return m_current; }

private:
    /// Turns the followed heading after the target's (the short way round), in scaled time.
    void FollowHeading(float targetYaw, float dt);
    /// Moves the parameters in use toward the chosen view's.
    void BlendView(float dt);
    [[nodiscard]] static Vector3 PlaceFor(const ChaseView& shape, Vector3 at, float yawDegrees);
    [[nodiscard]] static Vector3 AimFor(const ChaseView& shape, Vector3 at, float yawDegrees);
    /// `place` pulled in toward `pivot` to just before the first building between them.
    [[nodiscard]] Vector3 PullIn(Vector3 pivot, Vector3 place);

    bool m_placed = false;
    float m_yaw = 0;
    float m_lastTargetYaw = 0;
    float m_turnRate = 0; ///< the cab's turn, degrees per second, smoothed
    ChaseView m_current;
    bool m_blockersCollected = false;
    ViewBlockers m_blockers;
};

} // namespace tk
