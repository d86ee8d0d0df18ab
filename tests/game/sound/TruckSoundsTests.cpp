/*
 * Drives a truck built in code through a physics fixture and checks what its audio sources and the
 * event trace show: engine pitch and volume, the reversing beep, the tyre squeal and the knock of
 * an impact. Each test makes a PhysicsTest first and then a Truck, whose constructor wires the
 * sound parts to one VehiclePhysics and runs a step. The test then sets throttle, brake, steering,
 * body velocity or time scale, steps on, and reads the AudioSource beside the component or the
 * captured events. Tests that loop over cases build a fresh fixture for each, so no speed or sound
 * carries over.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/sound/CuePlayer.h"
#include "game/sound/EngineSound.h"
#include "game/sound/ImpactKnock.h"
#include "game/sound/ReverseBeeper.h"
#include "game/sound/TyreSqueal.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "support/PhysicsFixture.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::PhysicsTest;

// The result of Find is dereferenced unchecked, so the name must be one that Find knows.
AudioClip Clip(const char* name) {
    return *AudioClip::Find(name);
}

// The truck as its prefab builds it: a body driven by VehiclePhysics, with the engine, the reversing
// beeper and the tyre squeal on children of their own, and a knock for impacts; a level's CuePlayer
// beside it.
struct Truck {
    // The order matters: `vehicle` has to be set before the Part calls, because Part hands that
    // pointer to each component it makes.
    explicit Truck(PhysicsTest& test) : t(test), truck(test.Object("OilTruck", {0, 1, 0})) {
        truck.tag = "OilTruck";
        body = &t.Body(truck, false, 9000);
        t.Box(truck, {2.5f, 3, 7});
        vehicle = &truck.AddComponent<VehiclePhysics>();
        truck.AddComponent<ImpactKnock>();
        engine = &Part<EngineSound>("EngineSound", "engine_idle");
        beeper = &Part<ReverseBeeper>("ReverseBeeper", "reverse_beep");
        squeal = &Part<TyreSqueal>("TyreSqueal", "tyre_squeal");
        GameObject& sounds = t.Make("LevelSounds");
        sounds.AddComponent<AudioSource>();
        cues = &sounds.AddComponent<CuePlayer>();
        // The impact test picks its knocks out of the trace by this clip's name, so the two must
        // stay the same.
        cues->impact = Clip("impact_knock");
        t.Steps(1);
    }
    // Hangs a child object under the truck with an AudioSource and a T on it. T needs a `vehicle`
    // member that takes a VehiclePhysics pointer. Because source and component share one object,
    // Source can later find the one from the other.
    template <class T>
    T& Part(const char* name, const char* clip) {
        GameObject& o = t.Make(name, &truck);
        AudioSource& source = o.AddComponent<AudioSource>();
        source.clip = Clip(clip);
        T& part = o.AddComponent<T>();
        part.vehicle = vehicle;
        sources.push_back(&source);
        return part;
    }
    [[nodiscard]] AudioSource& Source(const Component& part) const {
        return *part.GetComponent<AudioSource>();
    }

    // The fixture must outlive the Truck, which is why the tests declare their PhysicsTest first.
    PhysicsTest& t;
    GameObject& truck;
    Rigidbody* body = nullptr;
    VehiclePhysics* vehicle = nullptr;
    EngineSound* engine = nullptr;
    ReverseBeeper* beeper = nullptr;
    TyreSqueal* squeal = nullptr;
    CuePlayer* cues = nullptr;
    // In the order of the Part calls: engine, beeper, squeal. The source on LevelSounds is not
    // among them.
    std::vector<AudioSource*> sources;
};

TEST(EngineSound, ThePitchRisesWithSpeedAtFullThrottleDropsOnlyAtAGearChangeAndFallsBackAtIdle) {
    PhysicsTest t;
    // Made before the truck, so that sound events from its construction and first step are
    // captured too.
    test::TraceCapture trace(t.engine);
    Truck truck(t);
    t.StepSeconds(1);
    // A reference, so later reads give the current pitch and volume; `idleVolume` below is a copy
    // that keeps the value at rest.
    const AudioSource& sound = truck.Source(*truck.engine);
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_NEAR(sound.pitch, 1, 0.01) << "idle at rest";
    float idleVolume = sound.volume;

    struct Sample {
        float speed, pitch;
        int gear;
    };
    std::vector<Sample> run;
    truck.vehicle->SetAccelerator(1);
    // At 50 steps a second the cap is 60 s. Leaving the loop by speed puts the last sample within
    // 0.3 of the top speed, so the 0.5 asserted below fails only when the cap ended the run.
    for (int i = 0; i < 60 * 50 && truck.vehicle->forwardSpeed() < truck.vehicle->topSpeed - 0.3f; ++i) {
        t.Steps(1);
        run.push_back({truck.vehicle->forwardSpeed(), sound.pitch, truck.engine->gear()});
    }
    ASSERT_GT(run.back().speed, truck.vehicle->topSpeed - 0.5f) << "the run reaches the top speed";
    std::vector<size_t> changes; // the steps at which the gear changed
    for (size_t i = 1; i < run.size(); ++i) {
        ASSERT_GE(run[i].speed, run[i - 1].speed - 1e-3f)
            << "step " << i << ": a full-throttle run only gains";
        if (run[i].gear != run[i - 1].gear) {
            EXPECT_EQ(run[i].gear, run[i - 1].gear + 1) << "step " << i << ": up one gear at a time";
            changes.push_back(i);
        }
        // The step of the change itself counts, with a difference of 0, so a change at step 100
        // excuses steps 100 to 124. The test for empty has to come first, as back() needs an
        // element.
        bool justChanged = !changes.empty() && i - changes.back() < 25; // half a second
        if (!justChanged) {
            EXPECT_GE(run[i].pitch, run[i - 1].pitch - 1e-4f)
                << "step " << i << " at " << run[i].speed << " units/s: the note falls only at a gear change";
        }
    }
    // Each shift point separates two gears, so a climb through all of them changes gear once per
    // point.
    EXPECT_EQ(changes.size(), truck.engine->shiftPoints.size()) << "from first gear to the top one";
    float highest = 0;
    for (const Sample& s : run)
        highest = std::max(highest, s.pitch);
    EXPECT_GT(run.back().pitch, 2.8f) << "flat out, the engine revs near the top of its range";
    EXPECT_NEAR(run.back().pitch, highest, 0.05f) << "and no earlier moment of the run was higher";
    EXPECT_GT(sound.volume, idleVolume * 1.6f) << "and it is louder than at idle";

    truck.vehicle->SetAccelerator(0);
    truck.vehicle->SetBrake(1);
    // The brake is let go near standstill, since holding it longer would make the truck back up.
    for (int i = 0; i < 60 * 20 && truck.vehicle->forwardSpeed() > 0.05f; ++i)
        t.Steps(1);
    truck.vehicle->SetBrake(0);
    t.StepSeconds(2);
    EXPECT_NEAR(sound.pitch, 1, 0.03) << "back at idle";
    EXPECT_EQ(truck.engine->gear(), 1);
    EXPECT_NEAR(sound.volume, idleVolume, 0.02f);

    // The trace follows the note in steps of more than 5 %, not every frame.
    std::vector<double> traced;
    // Events without a numeric pitch are left out, as a NaN would fail every comparison below.
    for (const TraceEvent& e : trace.Of("sound"))
        if (test::FieldStr(e, "clip") == "engine_idle" && !std::isnan(test::FieldNumber(e, "pitch")))
            traced.push_back(test::FieldNumber(e, "pitch"));
    ASSERT_GT(traced.size(), 10u);
    EXPECT_LT(traced.size(), run.size() / 4);
    // Rounding moves a value by up to 0.0005, so near pitch 1 a ratio can be off by about 0.001;
    // the 0.002 taken from the threshold covers that.
    for (size_t i = 1; i < traced.size(); ++i) // the trace writes three decimals
        EXPECT_GT(std::abs(traced[i] / traced[i - 1] - 1), AudioSystem::kTracedPitchStep - 0.002) << i;
}

TEST(EngineSound, IsQuietWhileGameTimeStandsStill) {
    PhysicsTest t;
    Truck truck(t);
    const AudioSource& sound = truck.Source(*truck.engine);
    t.engine.time().SetTimeScale(0);
    t.Frames(2);
    EXPECT_EQ(sound.volume, 0);
    t.engine.time().SetTimeScale(1);
    t.Steps(2);
    EXPECT_GT(sound.volume, 0.3f);
}

TEST(ReverseBeeper, BeepsWhileTheTruckBacksUpAndOnlyThen) {
    PhysicsTest t;
    Truck truck(t);
    const AudioSource& beep = truck.Source(*truck.beeper);
    truck.vehicle->SetAccelerator(1);
    t.StepSeconds(2);
    EXPECT_FALSE(beep.isPlaying()) << "forward";
    truck.vehicle->SetAccelerator(0);
    truck.vehicle->SetBrake(1); // brakes to a stop, then backs up
    t.StepSeconds(4);
    // Proves that the truck really is backing up before the beep is judged.
    ASSERT_LT(truck.vehicle->forwardSpeed(), -1);
    EXPECT_TRUE(beep.isPlaying()) << "backing up";
    truck.vehicle->SetBrake(0);
    truck.vehicle->SetAccelerator(1);
    t.StepSeconds(4);
    ASSERT_GT(truck.vehicle->forwardSpeed(), 1);
    EXPECT_FALSE(beep.isPlaying()) << "forward again";
}

TEST(TyreSqueal, SquealsOnHardBrakingAtSpeedAndInSharpTurnsButNotWhenCruising) {
    struct Case {
        const char* what;
        float speed, brake, steer;
        bool squeals;
    };
    // The same brake or steering input appears at 20 and at a low speed, so that speed alone
    // decides between those cases.
    const Case cases[] = {
        {"cruising straight", 20, 0, 0, false},         {"a hard brake at speed", 20, 1, 0, true},
        {"a light brake at speed", 20, 0.3f, 0, false}, {"a hard brake at a crawl", 5, 1, 0, false},
        {"full lock at speed", 20, 0, 1, true},         {"a gentle bend at speed", 20, 0, 0.1f, false},
        {"full lock at a crawl", 3, 0, 1, false},
    };
    for (const Case& c : cases) {
        PhysicsTest t;
        Truck truck(t);
        truck.vehicle->SetAccelerator(1);
        for (int i = 0; i < 1500 && truck.vehicle->forwardSpeed() < c.speed; ++i)
            t.Steps(1);
        // Cases without a brake keep some throttle to hold their speed; braking cases get none, so
        // the two inputs never work against each other.
        truck.vehicle->SetAccelerator(c.brake > 0 ? 0 : 0.4f);
        truck.vehicle->SetBrake(c.brake);
        truck.vehicle->SetSteering(c.steer);
        bool heard = false;
        for (int i = 0; i < 40; ++i) {
            t.Steps(1);
            // Once heard it stays true: a squeal that ends within the 40 steps, as the truck
            // slows, still counts.
            heard = heard || truck.Source(*truck.squeal).isPlaying();
        }
        EXPECT_EQ(heard, c.squeals) << c.what;
    }
}

TEST(ImpactKnock, AHitKnocksAndPulsesAsHardAsItWasFastAndPedestriansAreNotKnocked) {
    struct Case {
        const char* what;
        float speed;
        const char* tag;
        bool knocks;
    };
    const Case cases[] = {
        {"a touch", 1, "Untagged", false},
        {"a bump", 6, "Untagged", true},
        {"a crash", 20, "Untagged", true},
        {"a pedestrian", 20, "Pedestrian", false},
        {"a car (the traffic cues its hits)", 20, "Traffic", false},
    };
    std::vector<double> strengths;
    for (const Case& c : cases) {
        PhysicsTest t;
        test::TraceCapture trace(t.engine);
        Truck truck(t);
        GameObject& wall = t.Object("Wall", {0, 1, 12});
        wall.tag = c.tag;
        t.Box(wall, {20, 2, 1});
        truck.body->SetVelocity({0, 0, c.speed});
        t.StepSeconds(2);
        std::vector<TraceEvent> knocks;
        // The engine writes sound events as well, so only those with the impact clip are counted.
        for (const TraceEvent& e : trace.Of("sound"))
            if (test::FieldStr(e, "clip") == "impact_knock") knocks.push_back(e);
        std::vector<TraceEvent> pulses = trace.Of("haptic");
        EXPECT_EQ(knocks.size(), c.knocks ? 1u : 0u) << c.what << ": one knock, not a rattle";
        // Fatal, because `pulses[0]` is read next.
        ASSERT_EQ(pulses.size(), c.knocks ? 1u : 0u) << c.what;
        if (c.knocks) strengths.push_back(test::FieldNumber(pulses[0], "strength"));
    }
    // Only the cases that knock add a strength, in table order: the bump is at 0 and the crash at
    // 1.
    ASSERT_EQ(strengths.size(), 2u);
    EXPECT_LT(strengths[0], strengths[1]) << "the crash pulses harder than the bump";
    EXPECT_LE(strengths[1], 1.0);
}

} // namespace
} // namespace tk
