#include <string>

#include <gtest/gtest.h>

#include "game/hud/UIController.h"
#include "game/sound/MusicPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/AdsKit.h"
#include "platform/services/VideoAdsListener.h"
#include "platform/services/VideoAdsService.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::FindNamed;
using test::TestEngine;

// Hears nothing: the test only needs a video to play.
struct QuietListener : VideoAdsListener {
    void OnInitializationComplete() override {}
    void OnInitializationFailed(VideoAdsInitError, const std::string&) override {}
    void OnAdLoaded(const std::string&) override {}
    void OnAdFailedToLoad(const std::string&, VideoAdsLoadError, const std::string&) override {}
    void OnShowFailure(const std::string&, VideoAdsShowError, const std::string&) override {}
    void OnShowStart(const std::string&) override {}
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string&, VideoAdsCompletionState) override {}
};

// Level 1's music through the life of a level: full under play, lower under a full-screen ad, silent
// under a rewarded or a video ad, and gone when the level ends; what the music's voice plays at is its
// source's volume (the scene's 0.7) times that share.
TEST(MusicPlayer, GoesDownUnderAnAdIsSilentInAVideoAndEndsWithTheLevel) {
    TestEngine t;
    test::LoadProjectScene(t.engine, 1);
    t.Frames(1);
    const AudioSource& music = *FindNamed(t.engine, "Music")->GetComponent<AudioSource>();
    const MusicPlayer& player = *FindNamed(t.engine, "Music")->GetComponent<MusicPlayer>();
    ASSERT_TRUE(music.isPlaying());
    EXPECT_EQ(music.clip.name, "music_drive");
    EXPECT_EQ(music.bus, AudioBus::Music);
    EXPECT_FLOAT_EQ(music.volume, 0.7f);

    AdsKit& ads = t.engine.service<AdsKit>();
    ads.ShowInterstitial();
    t.Frames(3);
    EXPECT_LT(player.level(), 1.0f) << "it goes down over a moment";
    EXPECT_GT(player.level(), player.underAd);
    t.Seconds(1);
    EXPECT_FLOAT_EQ(music.volume, 0.7f * player.underAd);
    ads.CloseOverlay();
    t.Seconds(1);
    EXPECT_FLOAT_EQ(music.volume, 0.7f);

    ads.ShowRewarded([] {});
    t.Seconds(1);
    EXPECT_EQ(music.volume, 0) << "a rewarded ad has its own sound";
    ads.CloseOverlay();
    t.Seconds(1);

    VideoAdsService& video = t.engine.service<VideoAdsService>();
    QuietListener listener;
    video.Initialize("game", true, listener);
    t.Seconds(2);
    video.Load("Rewarded_Android", listener);
    t.Seconds(2);
    ASSERT_TRUE(video.isLoaded("Rewarded_Android"));
    video.Show("Rewarded_Android", listener);
    t.Seconds(1);
    ASSERT_TRUE(video.isPlaying());
    EXPECT_EQ(music.volume, 0) << "no music while a video ad plays";
    video.Skip();
    t.Seconds(1);
    EXPECT_FLOAT_EQ(music.volume, 0.7f);

    FindNamed(t.engine, "UIController")->GetComponent<UIController>()->LevelFailed();
    t.Seconds(1);
    EXPECT_EQ(music.volume, 0) << "the level's end has the stage";
}

} // namespace
} // namespace tk
