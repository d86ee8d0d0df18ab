#pragma once
// Times the physics step of an engine and, inside it, Box2D's own step (b2World::Step): two services
// placed on either side of the physics world in the engine's service list, and the world's step probe.
// Install it before anything creates the physics world. The clock's own cost (four reads a step) is
// measured once and taken off, so that the ratio of the two is the world's work against the library's.

#include <chrono>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace tk::bench {

using Clock = std::chrono::steady_clock;

struct StepTimes {
    double step = 0;  ///< seconds in PhysicsWorld::FixedStep, b2World::Step included
    double box2d = 0; ///< seconds in b2World::Step
    long steps = 0;
};

class StepTimer final : public PhysicsStepProbe {
public:
    /// Places the timer around the engine's physics world; false when the world exists already.
    bool Install(Engine& engine);
    void Reset() { m_times = {}; }
    /// The times since the last Reset, the clock's cost taken off.
    [[nodiscard]] StepTimes times() const;

    void Box2dStepBegins() override { m_box2dStarted = Clock::now(); }
    void Box2dStepEnded() override {
        m_times.box2d += std::chrono::duration<double>(Clock::now() - m_box2dStarted).count();
    }

private:
    class Start;
    class Stop;
    friend class Start;
    friend class Stop;
    Clock::time_point m_stepStarted, m_box2dStarted;
    StepTimes m_times;
};

/// Seconds one read of the clock takes, measured over many reads.
double ClockReadSeconds();

} // namespace tk::bench
