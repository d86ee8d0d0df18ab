/*
 * Checks the sound output against real SDL audio drivers that need no loudspeaker: "dummy"
 * discards the sound and "disk" writes it to a file that can be read back. StartSound puts a
 * backend into the engine's AudioSystem, AudioSource components play through it, and the tests
 * compare what the source believes with what the mixer's channels do. A sound that cannot be heard
 * must still last its length, so the game's timing does not depend on the device.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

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
    // Decoded the way the game decodes them, into the mixer's own format.
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    // The audio subsystem picks its driver here, so the variable must be set before. The mixer is
    // opened after it and both are closed in reverse order at the end.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The length below is worked out from the format the mixer reports, not from the one asked
    // for.
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    for (const AudioClip& clip : AudioClip::All()) {
        std::string file = SoundsDirectory() + "/" + clip.name + ".ogg";
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        ASSERT_NE(chunk, nullptr) << file << ": " << Mix_GetError()
                                  << " (python3 tools/make_sounds.py makes it)";
        // Bytes divided by bytes a sample, channels and rate: 176400 bytes of 16-bit stereo at
        // 44100 Hz are 176400 / 2 / 2 / 44100 = 1 second.
        double seconds =
            static_cast<double>(chunk->alen) / (SDL_AUDIO_BITSIZE(format) / 8) / channels / frequency;
        Mix_FreeChunk(chunk);
        EXPECT_NEAR(seconds, clip.length, 0.01) << clip.name;
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlAudio, WithoutASoundDeviceTheGameSaysSoOnceAndPlaysSilent) {
    TestEngine t;
    SoundDef def;
    def.soundsDirectory = SoundsDirectory();
    // No driver has this name, so opening the device fails on every machine, with or without a
    // sound card.
    def.driver = "no-such-sound-driver";
    std::ostringstream err;
    EXPECT_FALSE(StartSound(t.engine, def, &err));
    // A failed start leaves no backend, and the AudioSystem has to carry on without one in the
    // steps below.
    EXPECT_EQ(t.engine.service<AudioSystem>().backend(), nullptr);

    AudioSource& source = t.Make("UIController").AddComponent<AudioSource>();
    for (const char* clip : {"button_click", "brake_squeal", "trigger_chime", "explosion", "welding"})
        source.PlayOneShot(*AudioClip::Find(clip));
    t.Seconds(0.5);
    EXPECT_TRUE(source.isPlaying()) << "silent sounds still last their length";
    // The system notes each play request even though nothing sounds.
    EXPECT_EQ(t.engine.service<AudioSystem>().played().size(), 5u);

    std::string said = err.str();
    // One newline means one line of text: the five clips played after the failed start add no
    // further message.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("plays silent"), std::string::npos) << said;
    EXPECT_EQ(t.log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(t.log.Count(LogLevel::Error), 0);
}

// Reads the 16-bit samples the disk driver has written so far.
std::vector<int16_t> Samples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two bytes make a sample. The division drops an odd last byte, which can occur because the
    // driver may still be writing. A file that cannot be opened gives no samples.
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// Waits (at most a few seconds) until the disk driver has written `bytes`; it writes in real time.
bool WaitForOutput(const std::string& file, uintmax_t bytes) {
    // 300 rounds of 10 ms make about 3 seconds.
    for (int i = 0; i < 300; ++i) {
        std::error_code ec;
        // On an error file_size returns the largest possible number, which would pass the
        // comparison, so the error code has to be checked as well.
        if (std::filesystem::file_size(file, ec) >= bytes && !ec) return true;
        SDL_Delay(10);
    }
    return false;
}

TEST(SdlAudio, ClipsSoundOnTheDeviceAndPauseWithTheFocus) {
    test::TempDir dir;
    std::string out = dir.File("out.raw");
    // The disk driver takes its output file from this variable when the device opens, so it must
    // be set before StartSound.
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    TestEngine t;
    SoundDef def;
    def.soundsDirectory = SoundsDirectory();
    def.driver = "disk";
    std::ostringstream err;
    ASSERT_TRUE(StartSound(t.engine, def, &err)) << err.str();
    // The AudioSystem knows only the general backend; the cast reaches the channel and file
    // queries of SdlAudio.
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
    // The looping clip and the one-shot each take a channel, though both come from one source.
    EXPECT_EQ(audio->playingChannels(), 2);
    // 96 * 1024 bytes are 49152 samples, enough for the explosion to show among them.
    ASSERT_TRUE(WaitForOutput(out, 96 * 1024)) << "the disk driver wrote nothing";
    int loudest = 0;
    for (int16_t s : Samples(out))
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    EXPECT_GT(loudest, 2000) << "the sounds reached the device";

    t.engine.input().SetFocus(false);
    // The focus is only a flag on the input until a frame runs; that frame pauses or resumes the
    // sound.
    t.Frames(1);
    EXPECT_TRUE(audio->paused());
    // The explosion may have ended by now, so the number is read and not assumed. Mix_Playing
    // counts paused channels too, which is why it can be compared with Mix_Paused.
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
    // The variable belongs to the whole process and would otherwise reach later tests.
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(SdlAudio, AClipWithoutItsFilePlaysSilentAndIsReportedOnce) {
    test::TempDir dir;
    std::filesystem::copy_file(SoundsDirectory() + "/horn.ogg", dir.File("horn.ogg"));
    // This file exists but cannot be decoded, which is a different case from a file that is
    // absent.
    dir.Write("welding.ogg", "not a sound");
    TestEngine t;
    SoundDef def;
    def.soundsDirectory = dir.path();
    def.driver = "dummy";
    std::ostringstream err;
    ASSERT_TRUE(StartSound(t.engine, def, &err)) << err.str();
    auto* audio = dynamic_cast<SdlAudio*>(t.engine.service<AudioSystem>().backend());
    ASSERT_NE(audio, nullptr);
    // Two files are present, horn and welding. Starting looks only at whether a file exists, so
    // the unreadable welding does not count as missing yet.
    EXPECT_EQ(audio->missingFiles().size(), AudioClip::All().size() - 2);
    // All the missing files share a single warning.
    ASSERT_EQ(t.log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(t.log.Contains(dir.File("explosion.ogg")));
    EXPECT_EQ(audio->decodedClips(), 0) << "nothing is decoded before it plays";

    AudioSource& source = t.Make("Truck").AddComponent<AudioSource>();
    source.PlayOneShot(*AudioClip::Find("explosion"));
    // Without a file the clip takes no channel, yet the source counts it as playing.
    EXPECT_EQ(audio->playingChannels(), 0);
    EXPECT_TRUE(source.isPlaying()) << "silent, for its length";
    source.PlayOneShot(*AudioClip::Find("horn"));
    EXPECT_EQ(audio->playingChannels(), 1);
    EXPECT_EQ(audio->decodedClips(), 1) << "the horn, at its first play";
    // A file that is there but is no sound: silent, reported at its first play and only then.
    source.PlayOneShot(*AudioClip::Find("welding"));
    source.PlayOneShot(*AudioClip::Find("welding"));
    EXPECT_EQ(audio->playingChannels(), 1);
    ASSERT_EQ(audio->undecodedFiles().size(), 1u);
    // One warning for the missing files at the start and one for welding; its second play adds
    // none.
    EXPECT_EQ(t.log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(t.log.Contains(dir.File("welding.ogg")));
    t.engine.service<AudioSystem>().SetBackend(nullptr);
}

} // namespace
} // namespace tk
