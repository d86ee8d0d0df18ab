#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/AudioSource.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/sdl/SdlAudio.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

std::string SoundsDirectory() {
    return std::string(TANKER_SOURCE_DIR) + "/assets/sounds";
}

TEST(SdlAudio, EveryClipOfTheTableHasAFileAsLongAsTheTableSays) {
    for (const AudioClip& clip : AudioClip::All()) {
        std::string file = SoundsDirectory() + "/" + clip.name + ".wav";
        SDL_AudioSpec spec;
        Uint8* data = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(SDL_LoadWAV(file.c_str(), &spec, &data, &bytes), nullptr)
            << file << ": " << SDL_GetError() << " (python3 tools/make_sounds.py makes it)";
        double seconds =
            static_cast<double>(bytes) / (SDL_AUDIO_BITSIZE(spec.format) / 8) / spec.channels / spec.freq;
        SDL_FreeWAV(data);
        EXPECT_NEAR(seconds, clip.length, 0.01) << clip.name;
    }
}

TEST(SdlAudio, WithoutASoundDeviceTheGameSaysSoOnceAndPlaysSilent) {
    TestEngine t;
    SoundDef def;
    def.soundsDirectory = SoundsDirectory();
    def.driver = "no-such-sound-driver";
    std::ostringstream err;
    EXPECT_FALSE(StartSound(t.engine, def, &err));
    EXPECT_EQ(t.engine.service<AudioSystem>().backend(), nullptr);

    AudioSource& source = t.Make("UIController").AddComponent<AudioSource>();
    for (const char* clip : {"button_click", "brake_squeal", "trigger_chime", "explosion", "welding"})
        source.PlayOneShot(*AudioClip::Find(clip));
    t.Seconds(0.5);
    EXPECT_TRUE(source.isPlaying()) << "silent sounds still last their length";
    EXPECT_EQ(t.engine.service<AudioSystem>().played().size(), 5u);

    std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("plays silent"), std::string::npos) << said;
    EXPECT_EQ(t.log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(t.log.Count(LogLevel::Error), 0);
}

// Reads the 16-bit samples the disk driver has written so far.
std::vector<int16_t> Samples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// Waits (at most a few seconds) until the disk driver has written `bytes`; it writes in real time.
bool WaitForOutput(const std::string& file, uintmax_t bytes) {
    for (int i = 0; i < 300; ++i) {
        std::error_code ec;
        if (std::filesystem::file_size(file, ec) >= bytes && !ec) return true;
        SDL_Delay(10);
    }
    return false;
}

TEST(SdlAudio, ClipsSoundOnTheDeviceAndPauseWithTheFocus) {
    test::TempDir dir;
    std::string out = dir.File("out.raw");
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    TestEngine t;
    SoundDef def;
    def.soundsDirectory = SoundsDirectory();
    def.driver = "disk";
    std::ostringstream err;
    ASSERT_TRUE(StartSound(t.engine, def, &err)) << err.str();
    auto* audio = dynamic_cast<SdlAudio*>(t.engine.service<AudioSystem>().backend());
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->missingFiles().empty()) << audio->missingFiles().front();
    EXPECT_EQ(t.log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(err.str().empty());

    AudioSource& source = t.Make("Truck").AddComponent<AudioSource>();
    source.clip = *AudioClip::Find("engine_idle");
    source.loop = true;
    source.Play();
    source.PlayOneShot(*AudioClip::Find("explosion"));
    EXPECT_EQ(audio->playingChannels(), 2);
    ASSERT_TRUE(WaitForOutput(out, 96 * 1024)) << "the disk driver wrote nothing";
    int loudest = 0;
    for (int16_t s : Samples(out))
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    EXPECT_GT(loudest, 2000) << "the sounds reached the device";

    t.engine.input().SetFocus(false);
    t.Frames(1);
    EXPECT_TRUE(audio->paused());
    int sounding = Mix_Playing(-1);
    EXPECT_GE(sounding, 1) << "the looping idle at least";
    EXPECT_EQ(Mix_Paused(-1), sounding) << "every voice holds";
    source.PlayOneShot(*AudioClip::Find("horn"));
    EXPECT_EQ(Mix_Paused(-1), sounding + 1) << "a sound started in the background waits too";
    t.engine.input().SetFocus(true);
    t.Frames(1);
    EXPECT_FALSE(audio->paused());
    EXPECT_EQ(Mix_Paused(-1), 0);

    source.Stop();
    EXPECT_EQ(audio->playingChannels(), 0) << "Stop ends the clip and its one-shots";
    t.engine.service<AudioSystem>().SetBackend(nullptr);
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(SdlAudio, AClipWithoutItsFilePlaysSilentAndIsReportedOnce) {
    test::TempDir dir;
    std::filesystem::copy_file(SoundsDirectory() + "/horn.wav", dir.File("horn.wav"));
    TestEngine t;
    SoundDef def;
    def.soundsDirectory = dir.path();
    def.driver = "dummy";
    std::ostringstream err;
    ASSERT_TRUE(StartSound(t.engine, def, &err)) << err.str();
    auto* audio = dynamic_cast<SdlAudio*>(t.engine.service<AudioSystem>().backend());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->missingFiles().size(), AudioClip::All().size() - 1);
    ASSERT_EQ(t.log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(t.log.Contains(dir.File("explosion.wav")));

    AudioSource& source = t.Make("Truck").AddComponent<AudioSource>();
    source.PlayOneShot(*AudioClip::Find("explosion"));
    EXPECT_EQ(audio->playingChannels(), 0);
    EXPECT_TRUE(source.isPlaying()) << "silent, for its length";
    source.PlayOneShot(*AudioClip::Find("horn"));
    EXPECT_EQ(audio->playingChannels(), 1);
    t.engine.service<AudioSystem>().SetBackend(nullptr);
}

} // namespace
} // namespace tk
