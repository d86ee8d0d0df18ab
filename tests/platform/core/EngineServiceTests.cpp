#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace tk {
namespace {

struct LateService : EngineService {
    explicit LateService(Engine&) {}
    int steps = 0;
    void FixedStep() override { ++steps; }
};

// Creates another service from inside its own hook, as a physics step does when a trigger handler
// is the first to use some service.
struct EarlyService : EngineService {
    explicit EarlyService(Engine& e) : engine(e) {}
    Engine& engine;
    void FixedStep() override {
        for (int i = 0; i < 3; ++i)
            engine.service<LateService>();
    }
};

TEST(EngineService, AHookMayCreateAnotherServiceWhileTheEngineWalksThem) {
    test::TestEngine t;
    t.engine.service<EarlyService>();
    t.Frames(3, 0.02);
    ASSERT_NE(t.engine.findService<LateService>(), nullptr);
    EXPECT_EQ(t.engine.findService<LateService>()->steps, 3) << "stepped from its first step on";
}

} // namespace
} // namespace tk
