#pragma once
// The on-screen steering wheel: a finger that goes down on it turns it by dragging around its centre,
// up to `maxAngle` either way; let go, it springs back to straight. It turns its own image on screen
// (RectTransform::rotation) and reports value() in -1..1, positive when turned clockwise.

#include "platform/core/CachedComponent.h"
#include "platform/ui/Selectable.h"
#include "platform/values/Vector3.h"

namespace tk {

class RectTransform;

class SteeringWheel : public Selectable {
public:
    float maxAngle = 180;    ///< the furthest turn either way, degrees
    float returnSpeed = 540; ///< how fast it springs back once let go, degrees per second of real time

    /// The turned angle divided by `maxAngle`: -1 (full left) .. 1 (full right).
    [[nodiscard]] float value() const { return maxAngle > 0 ? m_angle / maxAngle : 0.0f; }
    /// The turned angle in degrees, clockwise positive.
    [[nodiscard]] float angle() const { return m_angle; }

    /// Turns the wheel from another device (a gamepad stick, the arrow keys), -1..1: while no finger
    /// holds it, it turns toward value x maxAngle at returnSpeed; 0 lets it spring back as usual.
    void SetDeviceValue(float value);

    void OnPointerDown(Vector2 position) override;
    void OnPointerUp(Vector2 position, bool over) override;
    /// Follows the held finger, or springs back; writes the angle to the RectTransform.
    void Update() override;
    /// Straight again when switched off, so a hidden wheel does not keep steering.
    void OnDisable() override;

private:
    /// Clockwise screen angle of `p` around the wheel's centre, degrees (0 straight up).
    [[nodiscard]] float AngleAround(Vector2 p) const;
    void Apply();

    CachedComponent<RectTransform> m_rect;
    float m_angle = 0;
    bool m_held = false;
    Vector2 m_finger;        ///< where the finger was last seen, reference pixels
    float m_fingerAngle = 0; ///< its angle around the centre then
    float m_device = 0;      ///< the other device's value, -1..1
};

} // namespace tk
