#pragma once
// How a new player's hands differ from the bot's: they act on what they saw a moment ago (a reaction
// of 0.3 to 0.6 s), the wheel overshoots what they meant and comes back, the accelerator goes in
// bursts (floored, let go, floored again) rather than dosed, and each turn is started a few units early
// or late. The traits are drawn once from the run's seed, the turns' errors as they come, so the same
// seed drives the same way.

#include <cstdint>
#include <deque>

#include "platform/bot/PathFollower.h"
#include "platform/core/Random.h"

namespace tk {

class NoviceHands {
public:
    static constexpr float kMostTurnError = 4; ///< units early or late a turn may be started

    /// Draws the driver's traits from `seed`, and forgets what the hands were doing.
    void Begin(uint64_t seed);
    /// What the hands do at `now` (real seconds), `dt` after the last call, for a careful driver's
    /// `wanted` inputs; `speed` is the vehicle's (units/s) and `wantedSpeed` what the route asks.
    DriveInput Drive(const DriveInput& wanted, float speed, float wantedSpeed, double now, float dt);
    /// A new turn's error: units early (positive) or late (negative).
    float NextTurnError();
    /// Lets go of everything at once (a station took the vehicle, the drive ended).
    void Release();

    [[nodiscard]] float reaction() const { return m_reaction; }

private:
    void Throttle(const DriveInput& seen, float speed, float wantedSpeed, double now, DriveInput& out);

    Random m_random;
    float m_reaction = 0.45f;               ///< seconds between seeing and acting
    float m_wheelRate = 8;                  ///< 1/s: how briskly the wheel moves toward what is meant
    float m_damping = 0.4f;                 ///< below 1 the wheel overshoots and comes back
    float m_burstOn = 1, m_burstOff = 0.5f; ///< a burst's mean seconds on and off
    struct Seen {
        double at;
        DriveInput input;
    };
    std::deque<Seen> m_seen;
    float m_wheel = 0, m_wheelSpeed = 0;
    bool m_pressing = false;
    double m_burstUntil = 0;
};

} // namespace tk
