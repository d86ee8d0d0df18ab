// The time scale and the stops that hold game time at 0 while something is shown over the game.

#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Time.h"

namespace tk {
namespace {

struct Watched {
    Time time;
    std::vector<float> changes; ///< what onTimeScaleChanged heard
    Watched() {
        time.onTimeScaleChanged = [this](float v) { changes.push_back(v); };
    }
};

TEST(Time, OverlappingStopsHoldGameTimeUntilTheLastEndsInAnyOrder) {
    int video = 0, prompt = 0;
    for (bool videoEndsFirst : {true, false}) {
        SCOPED_TRACE(videoEndsFirst);
        Watched w;
        w.time.BeginStop(&video);
        w.time.BeginStop(&prompt);
        w.time.BeginStop(&prompt); // a second begin of one holder is one stop
        EXPECT_EQ(w.time.timeScale(), 0);
        w.time.EndStop(videoEndsFirst ? &video : &prompt);
        EXPECT_EQ(w.time.timeScale(), 0) << "the other stop still holds";
        w.time.EndStop(videoEndsFirst ? &prompt : &video);
        EXPECT_EQ(w.time.timeScale(), 1);
        EXPECT_EQ(w.changes, (std::vector<float>{0, 1})) << "one change each way";
    }
}

TEST(Time, AFactorSetUnderAStopComesIntoForceWhenTheStopEnds) {
    int holder = 0;
    Watched w;
    w.time.BeginStop(&holder);
    w.time.SetTimeScale(0.5f); // a panel or a scene's start under the prompt
    EXPECT_EQ(w.time.timeScale(), 0);
    EXPECT_EQ(w.time.timeScaleSetting(), 0.5f);
    w.time.BeginFrame(0.1);
    EXPECT_EQ(w.time.deltaTime(), 0) << "no game time passes under a stop";
    EXPECT_FALSE(w.time.NextFixedStep());
    w.time.EndStop(&holder);
    EXPECT_EQ(w.time.timeScale(), 0.5f);

    // A game that stopped time itself stays stopped when the stop ends; ending a stop nobody holds
    // changes nothing.
    w.time.SetTimeScale(0);
    w.time.BeginStop(&holder);
    w.time.EndStop(&holder);
    w.time.EndStop(&holder);
    EXPECT_EQ(w.time.timeScale(), 0);
    EXPECT_EQ(w.changes, (std::vector<float>{0, 0.5f, 0}));
}

} // namespace
} // namespace tk
