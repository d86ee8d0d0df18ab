/*
 * These tests play clips on sources in a test engine and follow each start along its way: the
 * source's isPlaying(), then the audio system's played() list and the "sound" trace events, and
 * last the calls made to a sound device. The device is a recorder handed over with SetBackend,
 * which writes calls as lines of text into a vector the test keeps. Tests compare those lines
 * exactly, so the order in which sources start matters: it decides the voice numbers in the text.
 * Two further tests cover naming clips in scene files and opening the device late.
 */
#include <cmath>
#include <cstdio>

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

// The name must be in the clip list: Find gives nullopt for an unknown one, and that must not be
// dereferenced.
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
    // 1.15 s is just short of the clip's 1.2 s and the next 0.1 s brings the total to 1.25 s, so
    // the end is caught between the two checks.
    t.Seconds(1.15);
    EXPECT_TRUE(source.isPlaying());
    t.Seconds(0.1);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, OneShotsLoopsAndStop) {
    TestEngine t;
    AudioSource& source = t.Make("Hud").AddComponent<AudioSource>();
    // The source has no clip of its own yet; a one-shot brings the clip it plays.
    source.PlayOneShot(Clip("button_click")); // 0.2 s
    EXPECT_TRUE(source.isPlaying()) << "a one-shot counts as playing";
    t.Seconds(0.25);
    EXPECT_FALSE(source.isPlaying());

    source.clip = Clip("engine_idle");
    source.loop = true;
    source.Play();
    t.Seconds(5);
    EXPECT_TRUE(source.isPlaying()) << "a looping clip plays until stopped";
    // The horn lasts 1.2 s and no time passes before Stop, so isPlaying() can turn false only if
    // the one-shot is ended along with the loop.
    source.PlayOneShot(Clip("horn"));
    source.Stop();
    EXPECT_FALSE(source.isPlaying()) << "Stop ends the clip and the one-shots";
}

TEST(AudioSource, SwitchingTheObjectOffStopsItAndPlayOnAwakeStartsItAgain) {
    TestEngine t;
    GameObject& o = t.Make("Radio");
    // The object is off while its source is set up, so switching it on with the clip and
    // playOnAwake in place is what starts the sound; Play is not called here.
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
    // Three starts are asked for but two are recorded: the empty clip leaves no entry, so the horn
    // follows the click directly.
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
    // The first name is misspelt on purpose and the second value has the wrong type. Both sit in
    // one file to show that checking goes on after the first problem.
    std::string bad = dir.Write("bad.json", R"({"objects": [{"id": "a", "components": [
        {"type": "AudioSource", "fields": {"clip": "weldign"}}, {"type": "AudioSource", "fields": {"clip": 3}}]}]})");
    EXPECT_TRUE(CheckSceneFile(good, dir.path()).empty());
    auto problems = CheckSceneFile(bad, dir.path());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].path, "objects[0].components[0].fields.clip");
    EXPECT_EQ(problems[0].message, "unknown audio clip \"weldign\"");
    EXPECT_EQ(problems[1].message, "expected an audio clip name, found a number");

    TestEngine t;
    // The scene is built from the file by this function when scene 0 is loaded. ASSERT_TRUE needs
    // a function returning void, and on failure it leaves just the lambda, not the test.
    t.engine.scenes().AddCodeScene(0, "good", [&](Engine& e) {
        std::vector<SceneProblem> p;
        ASSERT_TRUE(BuildSceneFile(e, good, dir.path(), p));
    });
    t.engine.LoadSceneNow(0);
    Ref<AudioSource> source = t.engine.Find("A")->GetComponent<AudioSource>();
    EXPECT_EQ(source->clip, Clip("welding"));
    // The file gives a name alone, so the length of 2 s must have come from the clip table.
    EXPECT_FLOAT_EQ(source->clip.length, 2.0f);
}

// Records what the audio system asks of a sound device; with `levels`, also volume and pitch changes.
class RecordingBackend : public AudioBackend {
public:
    // Gives lines such as "play welding 1", or "play welding 1 at 0.80" with levels on. Tests
    // about starts and stops leave levels off, so that volumes do not enter their expected text.
    void Play(uint64_t voice, const AudioClip& clip, float volume, const VoiceDef&) override {
        log.push_back("play " + clip.name + " " + std::to_string(voice));
        if (levels) log.back() += " at " + Rounded(volume);
    }
    void Stop(uint64_t voice) override { log.push_back("stop " + std::to_string(voice)); }
    void SetPaused(bool paused) override { log.push_back(paused ? "pause" : "resume"); }
    void SetVolume(uint64_t voice, float volume) override {
        if (levels) log.push_back("volume " + std::to_string(voice) + " " + Rounded(volume));
    }
    void SetPitch(uint64_t voice, float pitch) override {
        if (levels) log.push_back("pitch " + std::to_string(voice) + " " + Rounded(pitch));
    }
    // Two decimals keep float noise out of the compared text: 0.4f * 0.5f reads "0.20". snprintf
    // cuts longer text to fit the buffer.
    static std::string Rounded(float v) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", v);
        return text;
    }
    // A reference to the test's own vector, because the recorder itself is moved into the audio
    // system and the test reads the lines from outside.
    std::vector<std::string>& log;
    bool levels = false;
    explicit RecordingBackend(std::vector<std::string>& l, bool withLevels = false)
        : log(l), levels(withLevels) {}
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
    t.Frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"play welding 1", "pause"})) << "paused once";
    EXPECT_GT(t.engine.time().time(), before + 0.4) << "game time goes on";
    EXPECT_TRUE(source.isPlaying()) << "the source still plays, only quietly";

    t.engine.input().SetFocus(true);
    t.Frames(1);
    source.Stop();
    // The voice is still number 1 after the pause, so losing the focus neither ended it nor
    // started a new one in its place.
    EXPECT_EQ(log, (std::vector<std::string>{"play welding 1", "pause", "resume", "stop 1"}));
}

// The window opens its sound device after the first frame: what was started before it comes.
TEST(AudioSystem, LoopsStartedBeforeTheDeviceOpensStartOnItAndNothingElseDoes) {
    TestEngine t;
    // Sets the clip and loop flag but does not play, so the test picks the order of the Play calls
    // and with it the voice numbers.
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
    t.engine.Destroy(gone.gameObject());
    t.Frames(1);

    std::vector<std::string> log;
    t.engine.service<AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(log));
    // One voice of four reaches the device, under the number it got at Play, which is why the
    // later stop also names 1. The click's clip lasts 2 s and one frame has passed, so it is left
    // out for not looping, not for having ended.
    EXPECT_EQ(log, std::vector<std::string>{"play welding 1"});
    engineHum.Stop();
    EXPECT_EQ(log, (std::vector<std::string>{"play welding 1", "stop 1"}));

    // A second device (none, then one again) starts nothing twice.
    t.engine.service<AudioSystem>().SetBackend(nullptr);
    std::vector<std::string> second;
    t.engine.service<AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(second));
    // The one loop that was left has been stopped above, so the new device has nothing to take up.
    EXPECT_TRUE(second.empty());
}

// The player's volume settings: what would sound at 0 is never started, so a muted game plays and
// traces nothing; a loop held back that way starts when its volume comes up.
TEST(AudioSystem, NothingAtVolumeZeroIsPlayedOrTracedAndAHeldLoopStartsWhenRaised) {
    TestEngine t;
    test::TraceCapture trace(t.engine);
    std::vector<std::string> log;
    AudioSystem& audio = t.engine.service<AudioSystem>();
    audio.SetBackend(std::make_unique<RecordingBackend>(log, true));
    // The bus is silenced before anything starts, so these sounds are held back from the beginning
    // rather than turned down later.
    audio.SetBusVolume(AudioBus::Sound, 0);
    AudioSource& hud = t.Make("Hud").AddComponent<AudioSource>();
    hud.PlayOneShot(Clip("button_click"));
    AudioSource& engineHum = t.Make("Truck").AddComponent<AudioSource>();
    engineHum.clip = Clip("engine_idle");
    engineHum.loop = true;
    engineHum.Play();
    AudioSource& quiet = t.Make("Pump").AddComponent<AudioSource>();
    quiet.clip = Clip("oil_pour");
    quiet.volume = 0;
    t.Frames(3);
    EXPECT_TRUE(audio.played().empty());
    EXPECT_TRUE(trace.Of("sound").empty());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(hud.isPlaying()) << "a silent sound still lasts its length";

    audio.SetBusVolume(AudioBus::Sound, 0.5f);
    // The loop starts within the SetBusVolume call, with no frame in between, at source volume 1
    // times bus 0.5. It is voice 2 because the unheard click had already taken number 1.
    EXPECT_EQ(log, std::vector<std::string>{"play engine_idle 2 at 0.50"}) << "the held loop, not the click";
    ASSERT_EQ(trace.Of("sound").size(), 1u);
    EXPECT_EQ(test::FieldStr(trace.Of("sound")[0], "clip"), "engine_idle");

    quiet.loop = true;
    quiet.Play();
    EXPECT_EQ(log.size(), 1u) << "a source at volume 0 is held back on a bus that sounds";
    // Raising the source's own volume also releases a held loop: 0.4 times the bus's 0.5 gives the
    // 0.20 in the log.
    quiet.SetVolume(0.4f);
    audio.SetBusVolume(AudioBus::Sound, 0);
    // There are no stop lines: a voice that has started stays on the device at volume 0, unlike
    // one that was silent from its start.
    EXPECT_EQ(log, (std::vector<std::string>{"play engine_idle 2 at 0.50", "play oil_pour 3 at 0.20",
                                             "volume 2 0.00", "volume 3 0.00"}))
        << "turned down while they play, they go quiet where they are";
    EXPECT_EQ(audio.played().size(), 2u);
}

TEST(AudioSystem, APitchIsTracedWhenItMovesMoreThanFivePercentAndReachesTheDeviceEveryTime) {
    TestEngine t;
    test::TraceCapture trace(t.engine);
    std::vector<std::string> log;
    t.engine.service<AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(log, true));
    AudioSource& engineHum = t.Make("Truck").AddComponent<AudioSource>();
    engineHum.clip = Clip("engine_idle");
    engineHum.loop = true;
    engineHum.pitch = 0.9f;
    engineHum.Play();
    // The steps are measured from the last traced pitch, not the last one set. 0.93 is 3.3 % above
    // 0.9 and is skipped; 0.96 is 6.7 % above 0.9 and is traced, though it is a small step from
    // 0.93. 1.24 is again 3.3 % above 1.2 and is skipped.
    for (float pitch : {0.93f, 0.96f, 1.2f, 1.24f, 1.0f, 0.1f})
        engineHum.SetPitch(pitch);
    std::vector<double> traced;
    // Rounding to hundredths takes off the error of a float widened to double, so the values can
    // be compared exactly with the literals.
    for (const TraceEvent& e : trace.Of("sound"))
        traced.push_back(std::round(test::FieldNumber(e, "pitch") * 100) / 100);
    EXPECT_EQ(traced, (std::vector<double>{0.9, 0.96, 1.2, 1.0, 0.25}))
        << "the start, then each move of more than 5 % from the last traced pitch (clamped at 0.25)";
    // Six SetPitch calls give six pitch lines, the skipped trace steps included, and the device
    // too gets the clamped 0.25 instead of 0.1.
    EXPECT_EQ(log,
              (std::vector<std::string>{"play engine_idle 1 at 1.00", "pitch 1 0.93", "pitch 1 0.96",
                                        "pitch 1 1.20", "pitch 1 1.24", "pitch 1 1.00", "pitch 1 0.25"}));

    AudioSource& hud = t.Make("Hud").AddComponent<AudioSource>();
    hud.PlayOneShot(Clip("button_click"));
    // NaN is how the missing field shows here; back() is the click, the latest event.
    EXPECT_TRUE(std::isnan(test::FieldNumber(trace.Of("sound").back(), "pitch"))) << "no pitch at pitch 1";
}

TEST(AudioSystem, MusicGoesDownWhileADuckingSoundPlaysAndFollowsItsOwnVolume) {
    TestEngine t;
    std::vector<std::string> log;
    AudioSystem& audio = t.engine.service<AudioSystem>();
    audio.SetBackend(std::make_unique<RecordingBackend>(log, true));
    AudioSource& music = t.Make("Music").AddComponent<AudioSource>();
    music.clip = Clip("welding");
    music.loop = true;
    music.bus = AudioBus::Music;
    music.volume = 0.8f;
    music.Play();
    // The sound bus stays at 0.3 from here on, yet the pump still ducks the music all the way
    // down.
    audio.SetBusVolume(AudioBus::Sound, 0.3f);
    EXPECT_EQ(log, std::vector<std::string>{"play welding 1 at 0.80"}) << "the sound bus leaves music alone";

    AudioSource& pump = t.Make("Pump").AddComponent<AudioSource>();
    pump.ducksMusic = true;
    pump.PlayOneShot(Clip("oil_pour")); // 3 s
    // Six frames fall within the fade, so the value lies strictly between 1 and the ducked level;
    // the 0.3 s after them is enough to finish it.
    t.Frames(6);
    EXPECT_LT(audio.musicDuck(), 1.0f);
    EXPECT_GT(audio.musicDuck(), AudioSystem::kDuckedMusic) << "it goes down over a moment, not at once";
    t.Seconds(0.3);
    EXPECT_FLOAT_EQ(audio.musicDuck(), AudioSystem::kDuckedMusic);
    // Just the last line is compared, as the fade writes volume lines on its way. The level is the
    // source's 0.8 times the duck.
    EXPECT_EQ(log.back(), "volume 1 " + RecordingBackend::Rounded(0.8f * AudioSystem::kDuckedMusic));
    // This ends at least 0.3 s after the 3 s clip does, which leaves time for the fade back up.
    t.Seconds(3);
    EXPECT_FLOAT_EQ(audio.musicDuck(), 1.0f) << "back up once the ducking sound is over";
    EXPECT_EQ(log.back(), "volume 1 0.80");

    audio.SetBusVolume(AudioBus::Music, 0.5f);
    // The duck is back at 1, so the level is the source's 0.8 times the bus's 0.5.
    EXPECT_EQ(log.back(), "volume 1 0.40");
}

} // namespace
} // namespace tk
