#include "game/traffic/RightOfWay.h"

#include <cmath>

#include "game/traffic/PlaneGeometry.h"

namespace tk {

namespace {
constexpr float kQuarter = 0.7853982f * 2; // radians
constexpr float kLeftTurn = -0.5f;         // radians: turning further left than this is a left turn
} // namespace

FirstToGo WhoGoesFirst(RightOfWay rule, const Approach& me, const Approach& other) {
    if (rule == RightOfWay::Priority && me.yields != other.yields)
        return me.yields ? FirstToGo::Other : FirstToGo::Me;
    // Among equals. Traffic from my right travels to my left: its direction is mine turned left.
    float from = plane2::TurnAngle(me.direction, other.direction);
    if (from < -kQuarter / 2 && from > -kQuarter * 1.5f) return FirstToGo::Other;
    if (from > kQuarter / 2 && from < kQuarter * 1.5f) return FirstToGo::Me;
    if (std::fabs(from) >= kQuarter * 1.5f) {
        // Face to face: whoever turns left across the other's way waits.
        bool myLeft = me.turn < kLeftTurn, otherLeft = other.turn < kLeftTurn;
        if (myLeft != otherLeft) return myLeft ? FirstToGo::Other : FirstToGo::Me;
    }
    return FirstToGo::Neither;
}

} // namespace tk
