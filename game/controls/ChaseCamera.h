#pragma once
// Keeps the main camera behind and above its target (the truck) and looking a little ahead of it.
// The camera's place and the heading it follows trail the target with an exponential lag in scaled
// time, so the view stands still while the game is paused; the first frame (and Snap) puts the
// camera straight into place. Where a building stands between the target and the camera's place, the
// camera pulls in along that sight line to just in front of it, so that the view (also the one behind
// the level's end panels) never ends inside a building or behind its wall.

#include "game/controls/ViewBlockers.h"
#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

namespace tk {

class ChaseCamera : public Component {
public:
    Ref<GameObject> target;      ///< the object followed; only its heading (yaw) turns the camera
    float distance = 19;         ///< behind the target, along its heading, world units
    float height = 8;            ///< above the target
    float lookAhead = 8;         ///< the camera looks at this far ahead of the target
    float lookHeight = 1.5f;     ///< ... and this high above it
    float positionSmoothing = 5; ///< 1/s: how fast the camera closes on its place; 0 follows rigidly
    float headingSmoothing = 3;  ///< 1/s: how fast the followed heading turns after the target's
    float wallMargin = 0.6f;     ///< how far in front of a blocking building a pulled-in camera stays

    void LateUpdate() override;
    /// Puts the camera straight into place behind the target at the next frame (after a teleport).
    void Snap() { m_placed = false; }

    /// Where the camera belongs for a target at `at` heading `yawDegrees` (no lag).
    [[nodiscard]] Vector3 PlaceFor(Vector3 at, float yawDegrees) const;
    /// The heading the camera follows now, degrees.
    [[nodiscard]] float followedYaw() const { return m_yaw; }

private:
    /// `place` pulled in toward `pivot` to just before the first building between them.
    [[nodiscard]] Vector3 PullIn(Vector3 pivot, Vector3 place);

    bool m_placed = false;
    float m_yaw = 0;
    bool m_blockersCollected = false;
    ViewBlockers m_blockers;
};

} // namespace tk
