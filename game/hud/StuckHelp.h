#pragma once
// A way out for a truck held against something. Pressing on (accelerator or reverse) while the truck
// stands still for `hintAfter` seconds of game time shows what to do: "Back up: hold S" (or the way
// forward when it was backing), naming the key on a desktop and the on-screen pedal on touch, which
// then flashes; a driver who switches pedals and still does not move is told the other way, after the
// same wait. After `resetAfter` seconds a "Reset" button shows: it puts the truck and
// its trailer back on the nearest lane of the road graph that runs the truck's way (a lane against it
// only when it is much nearer), facing along it, for a small penalty: seconds off the level's clock
// where the level has one, else coins. Traced as kind `truckReset`.

#include <string>

#include "game/controls/ControlMode.h"
#include "platform/core/Component.h"
#include "platform/values/Color.h"
#include "platform/values/Vector3.h"

namespace tk {

class Image;
class Text;
class UIController;

class StuckHelp : public Component {
public:
    Ref<UIController> ui;        ///< the HUD: its truck and its driving input
    Ref<GameObject> controls;    ///< the driving controls: a station that takes the truck hides them
    Ref<GameObject> hint;        ///< the hint's panel
    Ref<Text> hintText;          ///< "Back up: hold S"
    Ref<GameObject> resetButton; ///< "Reset": its click calls ResetTruck
    Ref<Image> brakePedal;       ///< flashed on touch while the hint says to back up
    Ref<Image> accelPedal;       ///< flashed on touch while the hint says to drive on
    float hintAfter = 2;         ///< game seconds pressing on without moving before the hint
    float resetAfter = 6;        ///< ... before the Reset button
    float penaltySeconds = 10;   ///< taken off the level's clock by a reset
    int penaltyCoins = 10;       ///< taken from the player's coins by a reset in a level without a clock
    Color flashColour{1, 1, 0.55f, 1};

    void Update() override;
    /// Puts the truck and trailer on the nearest lane running its way, facing along it, and takes the
    /// penalty.
    void ResetTruck();

    /// Seconds the truck has been held so far (0 when it moves).
    [[nodiscard]] float heldSeconds() const { return m_held; }
    /// The hint for the way out of a truck blocked forward (else backward), naming the controls of `kind`.
    [[nodiscard]] static std::string HintFor(bool forwardBlocked, ControlKind kind);
    /// Where a reset puts a truck that stands at `at` (world x/z) facing `forward`, and its heading
    /// (degrees): the nearest lane point with room behind it for the trailer, a lane that runs against
    /// `forward` counting as farther (so on a two-way road the truck keeps its way); false without a
    /// road graph.
    [[nodiscard]] bool LanePlace(Vector3 at, Vector3 forward, Vector3& place, float& yawDegrees);

private:
    void ShowHint(bool shown);
    void Flash(bool on);
    void Restore();
    [[nodiscard]] std::string TakePenalty();

    ControlMode m_mode;
    float m_held = 0;       ///< game seconds of the spell so far, whichever pedal: the Reset button's wait
    float m_pressedFor = 0; ///< game seconds of the pedal pressed now: the hint's wait
    bool m_forwardBlocked = true;
    bool m_hintShown = false;
    float m_flashClock = 0;
    Ref<Image> m_flashing;
    Color m_flashingWas;
    float m_noteFor = 0; ///< real seconds the penalty note stays up after a reset
};

} // namespace tk
