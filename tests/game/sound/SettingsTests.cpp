/*
 * Follows the player's settings from stored integers to what they change: the panels' texts, bus
 * volumes, camera view, steering, shadows and vibration. The first test covers the read and write
 * rules alone; the others drive the real menu or level 1 by clicking buttons and queueing keys,
 * then compare the store, the interface and the affected component. Level is the shared fixture
 * for play, and stored values that should hold from the start go into the store before it is
 * built, because its constructor already loads the scene and runs a frame. The last test measures
 * the layout of the controls instead of their effect.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/controls/ChaseCamera.h"
#include "game/controls/MobileInputGet.h"
#include "game/hud/UIController.h"
#include "game/menu/PlayerSettings.h"
#include "game/menu/SettingsControls.h"
#include "game/menu/StoredKeys.h"
#include "game/sound/Cue.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Input.h"
#include "platform/core/MemoryStore.h"
#include "platform/render/Light.h"
#include "platform/services/AdsKit.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/MenuScene.h"
#include "support/ProjectScenes.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::FindNamed;
using test::TestEngine;

// Reading and writing treat a bad value differently: a read returns the default, while a write
// clamps to the nearer end. A stored steering sensitivity of 201 reads as 100, but writing 250
// stores 200.
TEST(PlayerSettings, AStoredValueOutOfItsRangeReadsAsItsDefaultAndAWriteStaysInside) {
    struct Case {
        Setting setting;
        const char* key;
        int fallback, min, max;
    };
    const Case cases[] = {
        {Setting::SoundVolume, "soundVolume", 100, 0, 100},
        {Setting::MusicVolume, "musicVolume", 70, 0, 100},
        {Setting::Vibration, "vibration", 1, 0, 1},
        {Setting::SteeringSensitivity, "steeringSensitivity", 100, 50, 200},
        {Setting::CameraView, "cameraView", 0, 0, 2},
    };
    for (const Case& c : cases) {
        // A new engine for each setting, so the first read finds its key absent.
        TestEngine t;
        KeyValueStore& store = t.engine.store();
        EXPECT_EQ(ReadSetting(store, c.setting), c.fallback) << c.key << " absent";
        // Both ends of the range are valid values, and so is the middle one: 125 for steering
        // sensitivity, 0 for vibration since the division rounds down.
        for (int stored : {c.min, c.max, (c.min + c.max) / 2}) {
            store.setInt(c.key, stored);
            EXPECT_EQ(ReadSetting(store, c.setting), stored) << c.key;
        }
        // One step outside either end catches an off-by-one in the range check, and the integer
        // limits catch arithmetic that would overflow.
        for (int stored :
             {c.min - 1, c.max + 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
            store.setInt(c.key, stored);
            EXPECT_EQ(ReadSetting(store, c.setting), c.fallback) << c.key << " = " << stored;
        }
        EXPECT_EQ(WriteSetting(store, c.setting, c.max + 50), c.max) << c.key;
        // The fallback of -1 lies outside all five ranges, so a key that was never written can't
        // pass for a stored value.
        EXPECT_EQ(store.getInt(c.key, -1), c.max);
        EXPECT_EQ(WriteSetting(store, c.setting, c.min - 50), c.min) << c.key;
    }
}

// The menu's settings panel as a player uses it: each press stores the new value, shows it and applies
// it; a press past the end of a range changes nothing.
TEST(SettingsPanel, TheMenusRowsStoreShowAndApplyEachSetting) {
    test::MenuScene m;
    m.t.engine.store().setInt(StoredKeys::kSoundVolume, 300); // a damaged value reads as the default
    m.Start();
    AudioSystem& audio = m.t.engine.service<AudioSystem>();
    EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Sound), 1.0f);
    EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Music), 0.7f) << "the default music volume";
    m.t.Seconds(test::MenuScene::kSplashSeconds + 1.5f);
    m.Press("SettingsButton");
    m.t.Seconds(0.5);
    ASSERT_TRUE(m.Open("SettingsPanel"));
    // Looks the object up at each call, so it reads the text as it is after the latest press.
    auto text = [&m](const char* name) { return m.Obj(name)->GetComponent<Text>()->text(); };
    EXPECT_EQ(text("SoundValue"), "100");
    EXPECT_EQ(text("MusicValue"), "70");
    EXPECT_EQ(text("SteeringValue"), "100 %");
    EXPECT_EQ(text("VibrationButton"), "On");
    EXPECT_EQ(text("CameraViewButton"), "Chase");

    // Each press takes off 10, so three bring 100 down to 70; the store, the text, the bar and the
    // bus must all agree on it.
    for (int i = 0; i < 3; ++i)
        m.Press("SoundDownButton");
    EXPECT_EQ(m.t.engine.store().getInt("soundVolume", -1), 70);
    EXPECT_EQ(text("SoundValue"), "70");
    EXPECT_FLOAT_EQ(m.Obj("SoundBar")->GetComponent<Image>()->fillAmount(), 0.7f);
    EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Sound), 0.7f);
    // Starting from 70, seven presses reach 0 and the last two must change nothing.
    for (int i = 0; i < 9; ++i)
        m.Press("MusicDownButton");
    EXPECT_EQ(m.t.engine.store().getInt("musicVolume", -1), 0) << "down to 0 and no further";
    EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Music), 0.0f);
    m.Press("MusicUpButton");
    EXPECT_EQ(text("MusicValue"), "10");
    // Ten presses lead from 100 to 200, and the two extra ones must be ignored.
    for (int i = 0; i < 12; ++i)
        m.Press("SteeringUpButton");
    EXPECT_EQ(text("SteeringValue"), "200 %") << "up to 200 % and no further";
    m.Press("VibrationButton");
    EXPECT_EQ(text("VibrationButton"), "Off");
    EXPECT_EQ(m.t.engine.store().getInt("vibration", -1), 0);
    // The view wraps round where the volumes stop: four presses from view 0 give 1, 2, 0, 1.
    for (int i = 0; i < 4; ++i)
        m.Press("CameraViewButton");
    EXPECT_EQ(text("CameraViewButton"), "Close chase") << "round the three views and one on";
    EXPECT_EQ(m.t.engine.store().getInt("cameraView", -1), 1);

    m.Press("SettingsCloseButton");
    m.t.Seconds(0.5);
    // Written while the panel is closed, so 40 can appear only if opening the panel reads the
    // store again and doesn't reuse the 70 shown before.
    m.t.engine.store().setInt("soundVolume", 40); // what the panel shows comes from the store
    m.Press("SettingsButton");
    m.t.Seconds(0.5);
    EXPECT_EQ(text("SoundValue"), "40");
}

// Level 1 of the project's scenes on a store (in memory, or a file to play it again later), its first
// frame run.
struct Level {
    // Takes ownership of the store; without one, TestEngine is handed null and sees to its own.
    explicit Level(std::unique_ptr<KeyValueStore> store = nullptr) : t(std::move(store)) {
        test::LoadProjectScene(t.engine, 1);
        t.Frames(1);
    }
    // The result is dereferenced unchecked, so the name must belong to an object in the scene.
    [[nodiscard]] GameObject& Obj(const std::string& name) const { return *FindNamed(t.engine, name); }
    /// Clicks a button as a finger would (nothing when it is hidden).
    void Press(const std::string& name) { Obj(name).GetComponent<Button>()->Click(); }
    // The frame between the two events gives the game one in which the key is down; queued
    // together, press and release would arrive in the same frame.
    void Tap(Key k) {
        t.engine.input().QueueKey(k, true);
        t.Frames(1);
        t.engine.input().QueueKey(k, false);
        t.Frames(1);
    }
    // The wait comes first because a press on a button that is still hidden does nothing, and the
    // tutorial would then stay open over the rest of the test.
    void CloseTutorial() {
        t.Seconds(2);
        Press("CloseTutorialButton");
        t.Frames(2);
    }
    [[nodiscard]] ChaseCamera& camera() const { return *t.engine.FindObjectOfType<ChaseCamera>(); }
    TestEngine t;
};

// The pause panel offers the same rows, and in a level they reach what they set at once: the camera,
// the truck's steering, the shadows and the sound.
TEST(SettingsPanel, ThePausePanelsRowsSwitchTheCameraSteeringShadowsAndSoundAtOnce) {
    Level l;
    l.CloseTutorial();
    l.Press("PauseButton");
    l.t.Seconds(0.5);
    // The banner is followed through three states: shown with the pause panel, hidden while the
    // settings are open, and shown again once they close.
    ASSERT_TRUE(l.t.engine.service<AdsKit>().largeBanner().shown) << "the pause panel's banner";
    l.Press("PauseSettingsButton");
    l.t.Seconds(0.5);
    ASSERT_TRUE(l.Obj("PauseSettingsPanel").activeInHierarchy());
    EXPECT_FALSE(l.t.engine.service<AdsKit>().largeBanner().shown) << "it would cover the right column";
    l.Press("CameraViewButton");
    EXPECT_EQ(l.camera().view, 1);
    l.Press("SteeringDownButton");
    // One step down from the default of 100 is 90, which reaches the steering as a factor of 0.9
    // without leaving the panel.
    EXPECT_FLOAT_EQ(l.t.engine.FindObjectOfType<MobileInputGet>()->sensitivity, 0.9f);
    l.Press("LowQButton");
    // The one press has to do three things: store the choice, switch the light's shadows off and
    // disable its own button.
    EXPECT_EQ(l.t.engine.store().getInt(StoredKeys::kGraphics, -1), 0);
    EXPECT_EQ(l.Obj("Directional Light").GetComponent<Light>()->shadows, LightShadows::None);
    EXPECT_FALSE(l.Obj("LowQButton").GetComponent<Button>()->interactable())
        << "the chosen quality stands pressed";
    l.Press("SoundDownButton");
    EXPECT_FLOAT_EQ(l.t.engine.service<AudioSystem>().busVolume(AudioBus::Sound), 0.9f);
    l.Press("PauseSettingsCloseButton");
    l.t.Seconds(0.5);
    EXPECT_FALSE(l.Obj("PauseSettingsPanel").activeInHierarchy());
    EXPECT_TRUE(l.Obj("PausePanel").activeInHierarchy()) << "back on the pause panel";
    EXPECT_TRUE(l.t.engine.service<AdsKit>().largeBanner().shown) << "with its banner";
}

TEST(CameraViewSwitch, TheCButtonAndCameraButtonCycleTheViewsAndTheChoiceSurvivesARestart) {
    // Declared before both levels and so destroyed after them; the folder outlives the stores that
    // have their file in it.
    test::TempDir dir;
    Log storeLog;
    // Each call opens the same file. The persistence check makes a store that can't keep its data
    // fail here, and not later as a puzzling wrong view.
    auto open = [&] {
        std::unique_ptr<KeyValueStore> store = SqliteStore::Open(dir.File("store.db"), storeLog);
        EXPECT_TRUE(store->persistence().persisting) << store->persistence().reason;
        return store;
    };
    {
        // The enclosing block destroys this level and its store before the file is opened a second
        // time, as quitting the game would.
        Level l(open());
        EXPECT_EQ(l.camera().view, 0) << "the chase view on a first run";
        l.CloseTutorial();
        l.Tap(Key::C);
        EXPECT_EQ(l.camera().view, 1);
        l.Press("CameraButton");
        EXPECT_EQ(l.camera().view, 2);
        l.Tap(Key::C);
        EXPECT_EQ(l.camera().view, 0) << "round again";
        l.Tap(Key::C);
        // The presses went 0, 1, 2, 0, 1. Ending on 1 matters: had the last choice been 0, the
        // restart could not be told from a first run.
        EXPECT_EQ(l.t.engine.store().getInt("cameraView", -1), 1);
    }
    Level again(open());
    ChaseCamera& camera = again.camera();
    EXPECT_EQ(camera.view, 1) << "the next run starts in the view chosen";
    Vector3 truck = camera.target->transform().position();
    Vector3 at = camera.transform().position();
    // Checked after the one frame the constructor runs, so a camera that started in the chase view
    // and eased over would fail.
    EXPECT_NEAR(at.y - truck.y, camera.closeView.height, 0.01f) << "placed in it from the first frame";
    EXPECT_NEAR(truck.z - at.z, camera.closeView.distance, 0.01f);
}

// A stored sound volume of 0 plays and traces no sound effect at all, music 0 no music; values out of
// range are the defaults and everything plays.
TEST(Volumes, AStoredVolumeOfZeroPlaysAndTracesNothingOnItsBus) {
    struct Case {
        const char* what;
        int sound, music;
        bool effects, musicPlays;
    };
    // The damaged pair reads as the defaults of 100 and 70, so both buses must be heard although
    // -5 lies below silence.
    const Case cases[] = {
        {"both off", 0, 0, false, false},
        {"effects off", 0, 70, false, true},
        {"music off", 100, 0, true, false},
        {"damaged values", 300, -5, true, true},
    };
    for (const Case& c : cases) {
        auto store = std::make_unique<MemoryStore>();
        store->setInt("soundVolume", c.sound);
        store->setInt("musicVolume", c.music);
        // The volumes are already in the store at this point, so the scene starts up with them.
        Level l(std::move(store));
        test::TraceCapture trace(l.t.engine);
        l.CloseTutorial();
        // W is never released, so the throttle key stays down through the tap, the cue and the
        // final second.
        l.t.engine.input().QueueKey(Key::W, true);
        l.t.Seconds(2);
        l.Tap(Key::H);
        SendCue(l.t.engine, Cue::Impact, 1);
        l.t.Seconds(1);
        bool effects = false, music = false;
        for (const AudioSystem::Played& p : l.t.engine.service<AudioSystem>().played()) {
            // rfind with position 0 looks only at the start of the name, which makes it a prefix
            // test: music_drive counts as music, and any other clip as an effect.
            bool isMusic = p.clip.rfind("music_", 0) == 0;
            music = music || isMusic;
            effects = effects || !isMusic;
        }
        EXPECT_EQ(effects, c.effects) << c.what;
        EXPECT_EQ(music, c.musicPlays) << c.what;
        // The flags above say whether something played at all; this loop judges each traced sound
        // by itself. With music off, one music_ clip fails the case while the effects pass, and
        // with both off any event fails.
        for (const TraceEvent& e : trace.Of("sound")) {
            bool isMusic = test::FieldStr(e, "clip").rfind("music_", 0) == 0;
            EXPECT_TRUE(isMusic ? c.musicPlays : c.effects) << c.what << ": " << test::FieldStr(e, "clip");
        }
    }
}

TEST(Vibration, OffMeansNoPulseAndOnAPulseForEachFeltCue) {
    for (int vibration : {0, 1}) {
        auto store = std::make_unique<MemoryStore>();
        store->setInt("vibration", vibration);
        Level l(std::move(store));
        test::TraceCapture trace(l.t.engine);
        l.t.Frames(2);
        // The order matters, as the pulses are picked out by index below. The first four cues are
        // the felt ones, which makes pulses[3] the impact; the station opening and the completed
        // level are only heard.
        for (Cue cue : {Cue::Exploded, Cue::PedestrianHit, Cue::StationDone, Cue::Impact, Cue::StationOpened,
                        Cue::LevelComplete})
            SendCue(l.t.engine, cue, 0.5f);
        std::vector<TraceEvent> pulses = trace.Of("haptic");
        // An ASSERT, since the indexing below would run past the end of a shorter list.
        ASSERT_EQ(pulses.size(), vibration ? 4u : 0u) << "vibration " << vibration;
        if (!vibration) continue;
        EXPECT_DOUBLE_EQ(test::FieldNumber(pulses[0], "strength"), 0.5)
            << "the explosion, at the strength sent";
        EXPECT_EQ(test::FieldNumber(pulses[0], "ms"), 600);
        EXPECT_LT(test::FieldNumber(pulses[3], "ms"), 140) << "a half-strength knock is a shorter one";
        std::vector<std::string> clips;
        for (const TraceEvent& e : trace.Of("sound"))
            clips.push_back(test::FieldStr(e, "clip"));
        // The clips must come in the order the cues were sent: six cues, five sounds.
        EXPECT_EQ(clips, (std::vector<std::string>{"explosion", "pedestrian_hit", "impact_knock",
                                                   "station_chime", "level_complete"}))
            << "each cue's sound (a finished station has none of its own)";
    }
}

// The new controls are thumb-sized on a phone (64 x 64 reference pixels at least, texts of 18 or
// more) and clear of the controls beside them.
TEST(SoundControls, TheNewButtonsAreThumbSizedAndClearOfTheirNeighbours) {
    Level l;
    const UiSystem& ui = l.t.engine.service<UiSystem>();
    auto rect = [&](const std::string& name) { return ui.RestingRect(l.Obj(name)); };
    // The comparisons are strict, so controls that only touch don't overlap: one from 0 to 64 and
    // another starting at 64 are clear of each other.
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    std::vector<std::string> buttons = {"HornButton",          "CameraButton",
                                        "PauseSettingsButton", "PauseSettingsCloseButton",
                                        "HighQButton",         "LowQButton"};
    // The buttons in the rows are found by their parent's name, so a new one is measured without
    // being listed here; only the expected count has to change.
    for (const auto& object : l.t.engine.objects())
        if (object->transform().parent() && object->transform().parent()->name == "SettingsRows" &&
            object->GetComponent<Button>())
            buttons.push_back(object->name);
    // Guards the search as well: if the parent were renamed, no row button would be found and the
    // size checks would pass without having looked at them.
    EXPECT_EQ(buttons.size(), 6u + 9u) << "the rows' nine buttons (the lane assist's the last)";
    for (const std::string& name : buttons) {
        Rect r = rect(name);
        EXPECT_GE(r.width, 64) << name;
        EXPECT_GE(r.height, 64) << name;
        // A button without a text of its own has no font size to check.
        if (Ref<Text> label = l.Obj(name).GetComponent<Text>()) {
            EXPECT_GE(label->fontSize, 18) << name;
        }
    }
    for (const char* label :
         {"SoundLabel", "MusicLabel", "SteeringLabel", "VibrationLabel", "CameraLabel", "AssistLabel"})
        EXPECT_GE(l.Obj(label).GetComponent<Text>()->fontSize, 18) << label;
    // On a full-size screen and on the smallest phone, whose interface grows (laid out smaller).
    for (float points : {1.0f, 0.5f}) {
        // The interface is laid out anew in the frame that follows, so the rectangles must be read
        // after it.
        l.t.engine.service<UiSystem>().SetPointsPerReference(points);
        l.t.Frames(1);
        for (const char* near : {"BoostButton", "AccelPedal", "BrakePedal", "HandBrakeButton", "PauseButton",
                                 "time", "GoalPanel"})
            EXPECT_FALSE(overlap(rect("HornButton"), rect(near))) << "HORN and " << near << " at " << points;
        for (const char* near : {"SteeringModeButton", "Speedometer", "steering"})
            EXPECT_FALSE(overlap(rect("CameraButton"), rect(near)))
                << "CAMERA and " << near << " at " << points;
    }
    // Relies on 0.5 being the last value in the loop, since that setting is still in force here.
    EXPECT_GT(ui.metrics().scale, 1.1f) << "the small phone's interface scale";
}

} // namespace
} // namespace tk
