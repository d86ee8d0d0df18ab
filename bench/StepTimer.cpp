#include "StepTimer.h"

#include <algorithm>

namespace tk::bench {

// Runs just before the physics world's fixed step.
class StepTimer::Start final : public EngineService {
public:
    explicit Start(Engine&) {}
    StepTimer* timer = nullptr;
    void FixedStep() override { timer->m_stepStarted = Clock::now(); }
};

// Runs just after it.
class StepTimer::Stop final : public EngineService {
public:
    explicit Stop(Engine&) {}
    StepTimer* timer = nullptr;
    void FixedStep() override {
        timer->m_times.step += std::chrono::duration<double>(Clock::now() - timer->m_stepStarted).count();
        ++timer->m_times.steps;
    }
};

bool StepTimer::Install(Engine& engine) {
    if (engine.findService<PhysicsWorld>()) return false;
    engine.service<Start>().timer = this;
    engine.service<PhysicsWorld>().SetStepProbe(this);
    engine.service<Stop>().timer = this;
    return true;
}

// Between two reads lies about one read's time: the outer interval holds the two reads of the probe
// and one more, the inner one.
StepTimes StepTimer::times() const {
    static const double read = ClockReadSeconds();
    StepTimes t = m_times;
    auto n = static_cast<double>(t.steps);
    t.step = std::max(0.0, t.step - 3 * read * n);
    t.box2d = std::max(0.0, t.box2d - read * n);
    return t;
}

double ClockReadSeconds() {
    constexpr int kReads = 200000;
    double best = 1;
    for (int round = 0; round < 5; ++round) {
        Clock::time_point begin = Clock::now();
        Clock::time_point last = begin;
        for (int i = 0; i < kReads; ++i)
            last = Clock::now();
        best = std::min(best, std::chrono::duration<double>(last - begin).count() / kReads);
    }
    return best;
}

} // namespace tk::bench
