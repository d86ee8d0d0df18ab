#include <algorithm>
#include <cmath>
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

// The mixer's own output format, opened on the dummy driver for decoding clips as the game does (at
// 44100 Hz, or at a file's own rate to read its samples as they are).
struct DecodingMixer {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    explicit DecodingMixer(int rate = 44100) {
        EXPECT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        EXPECT_EQ(Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
        EXPECT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    }
    ~DecodingMixer() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unsetenv("SDL_AUDIODRIVER");
    }
    /// The clip's first channel, decoded the way the game decodes it.
    [[nodiscard]] std::vector<int16_t> Decode(const std::string& file) const {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError()
                                  << " (python3 tools/make_sounds.py makes it)";
        if (!chunk) return {};
        std::vector<int16_t> out(chunk->alen / sizeof(int16_t) / static_cast<size_t>(channels));
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = samples[i * static_cast<size_t>(channels)];
        Mix_FreeChunk(chunk);
        return out;
    }
};

TEST(SdlAudio, EveryClipOfTheTableHasAFileAsLongAsTheTableSays) {
    // Decoded the way the game decodes them, into the mixer's own format; a music file says how long
    // its loop is (it carries a little of the piece on either side of it, to loop on).
    DecodingMixer mixer;
    ASSERT_EQ(mixer.format, AUDIO_S16SYS);
    for (const AudioClip& clip : AudioClip::All()) {
        std::string file = SoundsDirectory() + "/" + clip.name + ".ogg";
        Mix_Music* music = Mix_LoadMUS(file.c_str());
        ASSERT_NE(music, nullptr) << file << ": " << Mix_GetError();
        double loop = Mix_GetMusicLoopLengthTime(music);
        Mix_FreeMusic(music);
        double seconds = loop > 0 ? loop : static_cast<double>(mixer.Decode(file).size()) / mixer.frequency;
        EXPECT_NEAR(seconds, clip.length, 0.01) << clip.name;
    }
}

// The sample rate an Ogg Vorbis file says it has (its identification header), 0 when it says none.
int OggRate(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t header = bytes.find("\x01vorbis");
    if (header == std::string::npos || header + 16 > bytes.size()) return 0;
    uint32_t rate = 0;
    std::memcpy(&rate, bytes.data() + header + 12, sizeof rate);
    return static_cast<int>(rate);
}

// The clips the game loops go from their last sample to their first about as smoothly as the samples
// just before and after the join step: a loop that clicks jumps there. Music loops on its tags, inside
// the stream, where the sample it jumps to is the same sample of the piece as the one that follows the
// loop's end in the file (a loop at the file's very start begins with the codec's start-up error).
TEST(SdlAudio, LoopedClipsJoinTheirEndToTheirStartWithoutAJump) {
    struct Loop {
        const char* name;
        bool music;
    };
    for (const Loop& loop : {Loop{"engine_idle", false}, Loop{"reverse_beep", false},
                             Loop{"tyre_squeal", false}, Loop{"oil_pour", false}, Loop{"welding", false},
                             Loop{"music_menu", true}, Loop{"music_drive", true}}) {
        std::string file = SoundsDirectory() + "/" + loop.name + ".ogg";
        DecodingMixer mixer(OggRate(file)); // no resampling: the samples as the file has them
        std::vector<int16_t> s = mixer.Decode(file);
        ASSERT_GT(s.size(), 1000u) << loop.name;
        size_t first = 0, last = s.size() - 1;
        int16_t next = s[first];
        if (loop.music) {
            Mix_Music* music = Mix_LoadMUS(file.c_str());
            ASSERT_NE(music, nullptr) << loop.name;
            double start = Mix_GetMusicLoopStartTime(music), length = Mix_GetMusicLoopLengthTime(music);
            Mix_FreeMusic(music);
            ASSERT_GT(start, 0) << loop.name << ": music loops on its LOOPSTART and LOOPLENGTH tags";
            ASSERT_GT(length, 0) << loop.name;
            first = static_cast<size_t>(std::lround(start * mixer.frequency));
            last = first + static_cast<size_t>(std::lround(length * mixer.frequency)) - 1;
            ASSERT_LT(last + 1, s.size()) << loop.name;
            next = s[last + 1];
        }
        int nearby = 0;
        for (size_t i = 0; i < 16; ++i)
            nearby = std::max(
                {nearby, std::abs(s[last - i] - s[last - i - 1]), std::abs(s[first + i + 1] - s[first + i])});
        int join = std::abs(s[first] - s[last]);
        EXPECT_LE(join, 2 * nearby + 100)
            << loop.name << ": the loop's join jumps " << join << ", the steps round it at most " << nearby;
        EXPECT_LE(std::abs(s[first] - next), nearby) << loop.name << ": the join lands off the piece";
    }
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
    // The loop fades out over a few milliseconds (a cut would click); the one-shot ends at once.
    EXPECT_LE(audio->playingChannels(), 1);
    for (int i = 0; i < 50 && audio->playingChannels() > 0; ++i)
        SDL_Delay(10);
    EXPECT_EQ(audio->playingChannels(), 0) << "Stop ends the clip and its one-shots";
    t.engine.service<AudioSystem>().SetBackend(nullptr);
    unsetenv("SDL_DISKAUDIOFILE");
}

// Zero crossings per second of the left channel of the disk driver's output between two byte offsets
// (44100 Hz, stereo, 16 bit): raised pitch plays every frequency of a clip faster, so it crosses more.
double CrossingsPerSecond(const std::string& file, uintmax_t from, uintmax_t to) {
    std::vector<int16_t> s = Samples(file);
    size_t a = from / 4, b = std::min<size_t>(to / 4, s.size() / 2);
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i)
        crossings += (s[2 * i] >= 0) != (s[2 * (i - 1)] >= 0);
    return b > a ? crossings * 44100.0 / static_cast<double>(b - a) : 0;
}

TEST(SdlAudio, ALoopsPitchFollowsTheGameOnTheDeviceAndMusicStreams) {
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

    AudioSource& engineHum = t.Make("Truck").AddComponent<AudioSource>();
    engineHum.clip = *AudioClip::Find("engine_idle");
    engineHum.loop = true;
    engineHum.Play();
    constexpr uintmax_t kSecond = 44100 * 4;
    ASSERT_TRUE(WaitForOutput(out, kSecond / 10));
    uintmax_t idleFrom = std::filesystem::file_size(out);
    ASSERT_TRUE(WaitForOutput(out, idleFrom + kSecond / 4));
    engineHum.SetPitch(2);
    uintmax_t revvedFrom = std::filesystem::file_size(out) + kSecond / 10; // a buffer still at pitch 1
    ASSERT_TRUE(WaitForOutput(out, revvedFrom + kSecond / 4));
    double idle = CrossingsPerSecond(out, idleFrom, idleFrom + kSecond / 4);
    double revved = CrossingsPerSecond(out, revvedFrom, revvedFrom + kSecond / 4);
    EXPECT_GT(idle, 50) << "the engine sounds";
    EXPECT_NEAR(revved / idle, 2.0, 0.3)
        << "twice the pitch, twice the crossings: " << idle << " -> " << revved;
    engineHum.Stop();

    AudioSource& music = t.Make("Music").AddComponent<AudioSource>();
    music.clip = *AudioClip::Find("music_menu");
    music.loop = true;
    music.bus = AudioBus::Music;
    music.Play();
    EXPECT_TRUE(audio->playingMusic());
    EXPECT_EQ(audio->decodedClips(), 1) << "the music streams: only the engine was decoded whole";
    uintmax_t musicFrom = std::filesystem::file_size(out) + kSecond * 45 / 100; // past its fade-in
    ASSERT_TRUE(WaitForOutput(out, musicFrom + kSecond / 10));
    int loudest = 0;
    std::vector<int16_t> s = Samples(out);
    for (size_t i = musicFrom / 2; i < s.size(); ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(s[i])));
    EXPECT_GT(loudest, 1000) << "the music reached the device";
    music.Stop();
    EXPECT_FALSE(audio->playingMusic());
    t.engine.service<AudioSystem>().SetBackend(nullptr);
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
