/*
 * Checks that audio sources keep track of what is playing as time passes, and that the audio
 * system passes the right calls to a sound device once it has one. The first tests set no backend:
 * they step a test engine through seconds or frames and ask the source whether it still plays. One
 * test covers how clip names in scene files are looked up and reported. The last two give the
 * system a recording backend and compare the whole log, so an extra call fails them as surely as a
 * missing one. Voice numbers in that log follow the order of the Play calls.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene_io/SceneFile.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::TestEngine;

// Dereferences the lookup at once, so the name must be in the clip table. Returns a copy that the
// tests can assign or compare.
AudioClip Clip(const char* name) {
    return *AudioClip::Find(name);
}

TEST(AudioSource, PlaysSilentlyForTheClipsLengthInRealTime) {
    TestEngine t;
    AudioSource& source = t.Make("Horn").AddComponent<AudioSource>();
    source.clip = Clip("horn");      // 1.2 s
    t.engine.time().SetTimeScale(0); // sounds do not stop with game time
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // 1.15 s falls just short of the 1.2 s clip and the next 0.1 s brings the total to 1.25 s, so
    // the two checks close in on its end from both sides.
    t.Seconds(1.15);
    EXPECT_TRUE(source.isPlaying());
    t.Seconds(0.1);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, OneShotsLoopsAndStop) {
    TestEngine t;
    AudioSource& source = t.Make("Hud").AddComponent<AudioSource>();
    source.PlayOneShot(Clip("button_click")); // 0.2 s
    EXPECT_TRUE(source.isPlaying()) << "a one-shot counts as playing";
    t.Seconds(0.25);
    EXPECT_FALSE(source.isPlaying());

    source.clip = Clip("engine_idle");
    source.loop = true;
    source.Play();
    t.Seconds(5);
    EXPECT_TRUE(source.isPlaying()) << "a looping clip plays until stopped";
    // Started over the running loop, so that Stop has both kinds of sound to end.
    source.PlayOneShot(Clip("horn"));
    source.Stop();
    EXPECT_FALSE(source.isPlaying()) << "Stop ends the clip and the one-shots";
}

TEST(AudioSource, SwitchingTheObjectOffStopsItAndPlayOnAwakeStartsItAgain) {
    TestEngine t;
    GameObject& o = t.Make("Radio");
    // Switched off first, so that the component does not wake until SetActive(true), when clip and
    // playOnAwake are already set.
    o.SetActive(false);
    AudioSource& source = o.AddComponent<AudioSource>();
    source.clip = Clip("oil_pour");
    source.playOnAwake = true;
    o.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    o.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, EveryStartIsRecordedAndTraced) {
    TestEngine t;
    test::TraceCapture trace(t.engine);
    AudioSource& source = t.Make("UIController").AddComponent<AudioSource>();
    source.PlayOneShot(Clip("button_click"));
    source.PlayOneShot(AudioClip{}); // no clip: nothing
    source.clip = Clip("horn");
    source.Play();
    const auto& played = t.engine.service<AudioSystem>().played();
    // Of the three calls above, the one with the empty clip leaves no entry. The size must hold
    // before played[0] and played[1] are read, hence ASSERT.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "button_click");
    EXPECT_TRUE(played[0].oneShot);
    EXPECT_EQ(played[1].clip, "horn");
    auto events = trace.Of("sound");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(test::FieldStr(events[0], "object"), "UIController");
    EXPECT_TRUE(test::FieldBool(events[0], "oneShot"));
}

TEST(AudioClip, SceneFilesNameClipsFromTheTable) {
    test::TempDir dir;
    std::string good = dir.Write("good.json", R"({"objects": [{"id": "a", "name": "A", "components": [
        {"type": "AudioSource", "fields": {"clip": "welding"}}]}]})");
    // A misspelt name and a value of the wrong type get different messages, and both are reported,
    // so checking does not end at the first problem.
    std::string bad = dir.Write("bad.json", R"({"objects": [{"id": "a", "components": [
        {"type": "AudioSource", "fields": {"clip": "weldign"}}, {"type": "AudioSource", "fields": {"clip": 3}}]}]})");
    EXPECT_TRUE(CheckSceneFile(good, dir.path()).empty());
    auto problems = CheckSceneFile(bad, dir.path());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].path, "objects[0].components[0].fields.clip");
    EXPECT_EQ(problems[0].message, "unknown audio clip \"weldign\"");
    EXPECT_EQ(problems[1].message, "expected an audio clip name, found a number");

    TestEngine t;
    // The builder runs inside LoadSceneNow, so good and dir, captured by reference, must still
    // exist then. A failed ASSERT leaves the lambda, not the test.
    t.engine.scenes().AddCodeScene(0, "good", [&](Engine& e) {
        std::vector<SceneProblem> p;
        ASSERT_TRUE(BuildSceneFile(e, good, dir.path(), p));
    });
    t.engine.LoadSceneNow(0);
    Ref<AudioSource> source = t.engine.Find("A")->GetComponent<AudioSource>();
    EXPECT_EQ(source->clip, Clip("welding"));
    EXPECT_FLOAT_EQ(source->clip.length, 2.0f);
}

// Records what the audio system asks of a sound device.
class RecordingBackend : public AudioBackend {
public:
    // The float and the bool are left out of the log, so tests compare clip names and voice
    // numbers.
    void Play(uint64_t voice, const AudioClip& clip, float, bool) override {
        log.push_back("play " + clip.name + " " + std::to_string(voice));
    }
    void Stop(uint64_t voice) override { log.push_back("stop " + std::to_string(voice)); }
    void SetPaused(bool paused) override { log.push_back(paused ? "pause" : "resume"); }
    // A reference to the test's own list, because the backend itself is moved into the audio
    // system and the test keeps no pointer to it.
    std::vector<std::string>& log;
    explicit RecordingBackend(std::vector<std::string>& l) : log(l) {}
};

TEST(AudioSystem, LosingTheFocusPausesTheDeviceAndNothingElse) {
    TestEngine t;
    std::vector<std::string> log;
    t.engine.service<AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(log));
    AudioSource& source = t.Make("Welder").AddComponent<AudioSource>();
    source.clip = Clip("welding");
    source.loop = true;
    source.Play();
    t.Frames(2);
    EXPECT_EQ(log, std::vector<std::string>{"play welding 1"}) << "nothing changes while focused";

    double before = t.engine.time().time();
    t.engine.input().SetFocus(false);
    // 30 frames of 1/60 s make 0.5 s of game time, enough to pass the 0.4 s asked for below. The
    // log gains a single pause over all of them, so it is not sent once per frame.
    t.Frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"play welding 1", "pause"})) << "paused once";
    EXPECT_GT(t.engine.time().time(), before + 0.4) << "game time goes on";
    EXPECT_TRUE(source.isPlaying()) << "the source still plays, only quietly";

    t.engine.input().SetFocus(true);
    t.Frames(1);
    source.Stop();
    EXPECT_EQ(log, (std::vector<std::string>{"play welding 1", "pause", "resume", "stop 1"}));
}

// The window opens its sound device after the first frame: what was started before it comes.
TEST(AudioSystem, LoopsStartedBeforeTheDeviceOpensStartOnItAndNothingElseDoes) {
    TestEngine t;
    auto source = [&t](const char* name, const char* clip, bool loop) -> AudioSource& {
        AudioSource& s = t.Make(name).AddComponent<AudioSource>();
        s.clip = Clip(clip);
        s.loop = loop;
        return s;
    };
    AudioSource& engineHum = source("Engine", "welding", true);
    AudioSource& stoppedHum = source("Pump", "welding", true);
    AudioSource& click = source("Button", "welding", false);
    AudioSource& gone = source("Horn", "welding", true);
    engineHum.Play();  // voice 1
    stoppedHum.Play(); // voice 2
    click.Play();      // voice 3: a one-shot, nearly over when the device comes
    gone.Play();       // voice 4, its object then destroyed: its source stops it
    stoppedHum.Stop();
    // Destroy waits for the end of the frame, so the frame that follows is needed for the source
    // to be gone before the device comes.
    t.engine.Destroy(gone.gameObject());
    t.Frames(1);

    std::vector<std::string> log;
    // Voice 2 was stopped, voice 3 does not loop and voice 4 went with its object, which leaves
    // voice 1 to be started, under its old number.
    t.engine.service<AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(log));
    EXPECT_EQ(log, std::vector<std::string>{"play welding 1"});
    engineHum.Stop();
    EXPECT_EQ(log, (std::vector<std::string>{"play welding 1", "stop 1"}));

    // A second device (none, then one again) starts nothing twice.
    t.engine.service<AudioSystem>().SetBackend(nullptr);
    std::vector<std::string> second;
    // Voice 1 has been stopped too by now, so no loop is left to take up. A separate list keeps
    // the first device's calls out of the check.
    t.engine.service<AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(second));
    EXPECT_TRUE(second.empty());
}

} // namespace
} // namespace tk
