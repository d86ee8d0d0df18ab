// The driving bot with a player of the test's own, on a flat ground without roads: it drives the
// vehicle to the place its player names and arrives there, lets go of the pedals and holds the
// player's button while the vehicle is held, lets go once the button hides, and ends the play with the
// outcome its player reports. Without a player it does nothing.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/bot/Bot.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "support/PhysicsFixture.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using namespace test;

// Feeds the bot's axes to the vehicle, as a game's driving input would.
class Pedals : public Component {
public:
    void FixedUpdate() override {
        Ref<VehiclePhysics> v = GetComponent<VehiclePhysics>();
        v->SetAccelerator(input().axis("Accelerate"));
        v->SetBrake(input().axis("Brake"));
        v->SetHandBrake(input().axis("HandBrake"));
        v->SetSteering(input().axis("Horizontal"));
    }
};

class DepotPlayer : public BotPlayer {
public:
    Ref<GameObject> vehicle, lever;
    bool held = false;
    std::string outcome;
    std::vector<std::string> released;

    void Look(BotSight& sight, bool /*newScene*/) override {
        sight.vehicle = vehicle;
        sight.places = {{"Depot", {0, 40}, true}};
        sight.buttons = {lever};
    }
    std::string_view Outcome() override { return outcome; }
    bool VehicleHeld() override { return held; }
    void Released(std::string_view button) override { released.emplace_back(button); }
    void Next(const Bot& /*bot*/, std::vector<BotOrder>& orders) override {
        orders = {BotOrder::DriveTo(0), BotOrder::Park()};
    }
};

struct Yard : PhysicsTest {
    GameObject& car = Object("Car", {0, 1, 0});
    GameObject& lever = Object("Lever", {0, 0, 0});
    DepotPlayer* player = nullptr;
    Bot& bot = engine.service<Bot>();

    Yard() {
        Body(car, false, 10);
        Box(car, {2.5f, 3, 7});
        car.AddComponent<VehiclePhysics>();
        car.AddComponent<Pedals>();
        lever.SetActive(false);
        auto p = std::make_unique<DepotPlayer>();
        p->vehicle = &car;
        p->lever = &lever;
        player = p.get();
        bot.SetPlayer(std::move(p));
        bot.SceneLoaded();
    }
    [[nodiscard]] float ToDepot() const {
        Vector3 at = car.transform().position();
        return std::hypot(at.x, at.z - 40);
    }
    // Steps until `done` holds or `seconds` of game time pass; false when it never held.
    template <class F>
    bool StepUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            if (done()) return true;
            Steps(1);
        }
        return done();
    }
};

TEST(Bot, DrivesToThePlaceItsPlayerNamesAndArrivesThere) {
    Yard y;
    TraceCapture trace(y.engine);
    y.bot.Play();
    ASSERT_TRUE(y.StepUntil(
        [&] {
            return !trace.OfKind("bot").empty() && Field(trace.OfKind("bot").back(), "event") == "arrived";
        },
        30))
        << "still " << y.ToDepot() << " from the depot";
    std::vector<TraceEvent> bot = trace.OfKind("bot");
    EXPECT_EQ(Field(bot.front(), "event"), "planned");
    EXPECT_EQ(Field(bot.front(), "target"), "Depot");
    EXPECT_EQ(Field(bot.back(), "target"), "Depot");
    EXPECT_LT(y.ToDepot(), 3.5f);
    EXPECT_FALSE(y.bot.finished());
}

TEST(Bot, WhileThePlayerHoldsTheVehicleItHoldsTheButtonUntilItHides) {
    Yard y;
    y.bot.Play();
    ASSERT_TRUE(y.StepUntil([&] { return y.ToDepot() < 3.5f; }, 30));
    y.player->held = true;
    y.lever.SetActive(true);
    y.Steps(10);
    EXPECT_EQ(y.engine.input().axis("Accelerate"), 0) << "hands off the pedals";
    EXPECT_TRUE(y.player->released.empty()) << "the button is held while it shows";
    y.lever.SetActive(false);
    y.Steps(2);
    EXPECT_EQ(y.player->released, std::vector<std::string>{"Lever"});
}

TEST(Bot, ThePlayEndsWithTheOutcomeThePlayerReports) {
    Yard y;
    TraceCapture trace(y.engine);
    y.bot.Play();
    y.Steps(20);
    y.player->outcome = "complete";
    y.Steps(1);
    EXPECT_TRUE(y.bot.finished());
    EXPECT_EQ(y.bot.result(), "complete");
    EXPECT_TRUE(y.bot.reachedGoal()) << "the default aim is completion";
    std::vector<TraceEvent> bot = trace.OfKind("bot");
    ASSERT_FALSE(bot.empty());
    EXPECT_EQ(Field(bot.back(), "event"), "finished");
    EXPECT_EQ(Field(bot.back(), "result"), "complete");
    EXPECT_EQ(y.engine.input().axis("Accelerate"), 0) << "it lets go of the pedals";
}

TEST(Bot, WithoutAPlayerItDrivesNothing) {
    PhysicsTest t;
    GameObject& car = t.Object("Car", {0, 1, 0});
    t.Body(car, false, 10);
    car.AddComponent<VehiclePhysics>();
    Bot& bot = t.engine.service<Bot>();
    bot.Play();
    bot.Command({BotTask::Kind::StopAt, "", true, {0, 40}, -1});
    t.Steps(100);
    EXPECT_EQ(t.engine.input().axis("Accelerate"), 0);
    EXPECT_FALSE(bot.finished());
}

} // namespace
} // namespace tk
