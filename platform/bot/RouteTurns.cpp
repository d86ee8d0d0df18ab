#include "platform/bot/RouteTurns.h"

#include <cmath>
#include <numbers>

namespace tk {

namespace {
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kStep = 1;       // units between samples
constexpr float kChord = 3;      // the heading at s is that of the chord to s + kChord
constexpr float kBendStarts = 2; // degrees per step: a bend tighter than about a 30-unit radius
constexpr float kBendGoesOn = 0.4f;
constexpr int kStraightSteps = 4; // this many straight steps end a bend
constexpr float kLongestBend = 60;
} // namespace

float RouteHeading(const Route& route, float s) {
    PlanePoint a = route.PointAt(s), b = route.PointAt(s + kChord);
    if (std::hypot(b.x - a.x, b.y - a.y) < 1e-3f) {
        a = route.PointAt(s - kChord);
        b = route.PointAt(s);
    }
    return std::atan2(b.x - a.x, b.y - a.y) * kDegrees;
}

RouteTurn NextTurn(const Route& route, float from, float minDegrees, float reach, float endSkip) {
    float end = std::min(from + reach, route.length() - endSkip - kChord);
    float heading = RouteHeading(route, from);
    for (float s = from; s < end; s += kStep) {
        float next = RouteHeading(route, s + kStep);
        float change = std::remainder(next - heading, 360.0f);
        heading = next;
        if (std::fabs(change) < kBendStarts) continue;
        // A bend: follow it while it goes on bending the same way.
        RouteTurn turn{s, change, kStep};
        int straight = 0;
        for (float t = s + kStep; t < s + kLongestBend && straight < kStraightSteps; t += kStep) {
            float h = RouteHeading(route, t + kStep);
            float c = std::remainder(h - heading, 360.0f);
            heading = h;
            if (std::fabs(c) < kBendGoesOn || c * turn.angle < 0) {
                ++straight;
                continue;
            }
            straight = 0;
            turn.angle += c;
            turn.length = t + kStep - s;
        }
        if (std::fabs(turn.angle) >= minDegrees) return turn;
        s += turn.length;
        heading = RouteHeading(route, s + kStep);
    }
    return {};
}

} // namespace tk
