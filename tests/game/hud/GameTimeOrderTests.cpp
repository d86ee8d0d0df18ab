// Game time across the things that stop it and overlap: a video ad, the exit prompt, the pause panel
// and the tutorial, opened and closed in every order a player can reach. Closing the last of them
// leaves game time running unless the pause or the tutorial is still up.

#include <gtest/gtest.h>

#include "game/ads/VideoAdsHandler.h"
#include "platform/core/Input.h"
#include "platform/services/AdsKit.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/ConsentPrompt.h"
#include "platform/services/VideoAdsService.h"
#include "support/LevelFixture.h"
#include "support/MenuScene.h"

namespace tk {
namespace {

using test::LevelFixture;

enum class Step {
    WaitTutorial,  ///< until the tutorial opens (1.5 real seconds after the level starts)
    CloseTutorial, ///< its close button
    Pause,         ///< the pause button
    Resume,        ///< the pause panel's resume button
    Back,          ///< the back key: the prompt opens and, with no interstitial ready, asks for a video
    ClosePrompt,   ///< the prompt's close button
    Video,         ///< a video starts (the ads kit's fall-back, a rewarded video)
    AwaitVideo,    ///< the video the prompt asked for starts
    EndVideo,      ///< the player skips every video until none plays and none is on its way
};

const char* Name(Step s) {
    switch (s) {
    case Step::WaitTutorial:
        return "WaitTutorial";
    case Step::CloseTutorial:
        return "CloseTutorial";
    case Step::Pause:
        return "Pause";
    case Step::Resume:
        return "Resume";
    case Step::Back:
        return "Back";
    case Step::ClosePrompt:
        return "ClosePrompt";
    case Step::Video:
        return "Video";
    case Step::AwaitVideo:
        return "AwaitVideo";
    case Step::EndVideo:
        return "EndVideo";
    }
    return "?";
}

// Level 1 with its tutorial and the exit prompt, entered from a menu whose start-up video has been
// played; no full-screen ad of the kit is ready, so the prompt's request falls back to a video.
struct OverlapFixture : LevelFixture {
    OverlapFixture() {
        t.engine.store().setInt(ConsentPrompt::kAskedKey, 1);
        t.engine.scenes().AddCodeScene(1, "level", [](Engine& e) {
            BuildLevel(e, {});
            AddExitPrompt(e);
        });
        t.engine.LoadSceneNow(0);
        service().SetSimulation({0.2, 0.2, 1000});
        t.Make("VideoAdsHandler").AddComponent<VideoAdsHandler>();
        Until([this] { return service().isPlaying(); });
        EndVideos();
        kit().interstitialReady = false;
        t.engine.LoadSceneNow(1);
        t.Frames(1);
    }
    VideoAdsService& service() { return t.engine.service<VideoAdsService>(); }
    AdsKit& kit() { return t.engine.service<AdsKit>(); }
    exit& prompt() { return *exit::instanc->GetComponent<exit>(); }

    // Runs frames until `done`, for at most three real seconds.
    template <class F>
    void Until(F done) {
        for (int i = 0; i < 180 && !done(); ++i)
            t.Frames(1);
        ASSERT_TRUE(done());
    }
    void EndVideos() {
        for (int i = 0; i < 600 && (service().isPlaying() || service().pendingCalls() > 0); ++i) {
            if (service().isPlaying()) service().Skip();
            t.Frames(1);
        }
        ASSERT_FALSE(service().isPlaying());
    }
    void Run(Step s) {
        switch (s) {
        case Step::WaitTutorial:
            Until([this] { return Open("TutorialPanel"); });
            break;
        case Step::CloseTutorial:
            ui().CloseTutorial();
            break;
        case Step::Pause:
            ui().PauseGame();
            break;
        case Step::Resume:
            ui().ResumeGame();
            break;
        case Step::Back:
            t.engine.input().QueueKey(Key::Escape, true);
            t.Frames(1);
            t.engine.input().QueueKey(Key::Escape, false);
            t.Frames(1);
            break;
        case Step::ClosePrompt:
            prompt().exitclose();
            break;
        case Step::Video:
            VideoAdsHandler::Instance->LoadInerstitialAd();
            [[fallthrough]];
        case Step::AwaitVideo:
            Until([this] { return service().isPlaying(); });
            break;
        case Step::EndVideo:
            EndVideos();
            break;
        }
    }
};

TEST(GameTime, ClosingTheLastOfOverlappingStopsLetsGameTimeRunUnlessThePauseOrTheTutorialIsUp) {
    struct Expect {
        Step step;
        float timeScale; ///< right after the step
    };
    struct Case {
        const char* name;
        std::vector<Expect> steps;
    };
    using S = Step;
    const Case cases[] = {
        {"back while no interstitial is ready: the video ends, then the prompt closes",
         {{S::WaitTutorial, 0},
          {S::CloseTutorial, 1},
          {S::Back, 0},
          {S::AwaitVideo, 0},
          {S::EndVideo, 0},
          {S::ClosePrompt, 1}}},
        {"back while no interstitial is ready: the prompt closes during the video",
         {{S::WaitTutorial, 0},
          {S::CloseTutorial, 1},
          {S::Back, 0},
          {S::AwaitVideo, 0},
          {S::ClosePrompt, 0},
          {S::EndVideo, 1}}},
        {"back during a video, the video ends first",
         {{S::WaitTutorial, 0},
          {S::CloseTutorial, 1},
          {S::Video, 0},
          {S::Back, 0},
          {S::EndVideo, 0},
          {S::ClosePrompt, 1}}},
        {"back during a video, the prompt closes first",
         {{S::WaitTutorial, 0},
          {S::CloseTutorial, 1},
          {S::Video, 0},
          {S::Back, 0},
          {S::ClosePrompt, 0},
          {S::EndVideo, 1}}},
        {"a video over the pause panel ends before the resume",
         {{S::WaitTutorial, 0},
          {S::CloseTutorial, 1},
          {S::Pause, 0},
          {S::Video, 0},
          {S::EndVideo, 0},
          {S::Resume, 1}}},
        {"resumed while a video plays",
         {{S::WaitTutorial, 0},
          {S::CloseTutorial, 1},
          {S::Pause, 0},
          {S::Video, 0},
          {S::Resume, 0},
          {S::EndVideo, 1}}},
        {"the prompt and its video over the pause panel, closed in reverse",
         {{S::WaitTutorial, 0},
          {S::CloseTutorial, 1},
          {S::Pause, 0},
          {S::Back, 0},
          {S::AwaitVideo, 0},
          {S::EndVideo, 0},
          {S::ClosePrompt, 0},
          {S::Resume, 1}}},
        {"paused before the tutorial opens, resumed while it is open",
         {{S::Pause, 0}, {S::WaitTutorial, 0}, {S::Resume, 0}, {S::CloseTutorial, 1}}},
        {"paused before the tutorial opens, resumed before it opens",
         {{S::Pause, 0}, {S::Resume, 0}, {S::WaitTutorial, 0}, {S::CloseTutorial, 1}}},
        {"paused before the tutorial opens, the tutorial closed first",
         {{S::Pause, 0}, {S::WaitTutorial, 0}, {S::CloseTutorial, 0}, {S::Resume, 1}}},
        {"a video and the prompt over the tutorial",
         {{S::WaitTutorial, 0},
          {S::Video, 0},
          {S::Back, 0},
          {S::EndVideo, 0},
          {S::ClosePrompt, 0},
          {S::CloseTutorial, 1}}},
        {"the tutorial closed while the prompt is open",
         {{S::WaitTutorial, 0},
          {S::Back, 0},
          {S::AwaitVideo, 0},
          {S::CloseTutorial, 0},
          {S::ClosePrompt, 0},
          {S::EndVideo, 1}}},
        {"the prompt over the pause over the tutorial",
         {{S::Pause, 0},
          {S::WaitTutorial, 0},
          {S::Back, 0},
          {S::EndVideo, 0},
          {S::ClosePrompt, 0},
          {S::Resume, 0},
          {S::CloseTutorial, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlapFixture f;
        for (const Expect& e : c.steps) {
            f.Run(e.step);
            ASSERT_EQ(f.timeScale(), e.timeScale) << "after " << Name(e.step);
        }
        double before = f.t.engine.time().time();
        f.t.Seconds(0.5);
        EXPECT_GT(f.t.engine.time().time(), before) << "game time runs again";
        EXPECT_TRUE(f.Shown("InGame")) << "the controls are back";
    }
}

// The menu's start-up video with the consent question answered in an earlier run: the back key during
// the video, the prompt closed before or after the video ends; the splash still opens the main menu.
TEST(GameTime, TheBackKeyDuringTheStartUpVideoStillLetsTheMainMenuCome) {
    for (bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "the prompt closes first" : "the video ends first");
        test::MenuScene m;
        m.t.engine.service<BuildSettings>().SetValues(BuildSettingsValues{});
        VideoAdsService& video = m.t.engine.service<VideoAdsService>();
        video.SetSimulation({0.2, 0.2, 1000});
        m.Start();
        for (int i = 0; i < 120 && !video.isPlaying(); ++i)
            m.t.Frames(1);
        ASSERT_TRUE(video.isPlaying());
        m.t.engine.input().QueueKey(Key::Escape, true);
        m.t.Frames(1);
        m.t.engine.input().QueueKey(Key::Escape, false);
        m.t.Frames(1);
        exit& prompt = *exit::instanc->GetComponent<exit>();
        ASSERT_TRUE(prompt.exitcall);
        m.t.engine.service<AdsKit>().CloseOverlay(); // the prompt's full-screen ad
        auto endVideo = [&] {
            for (int i = 0; i < 600 && (video.isPlaying() || video.pendingCalls() > 0); ++i) {
                if (video.isPlaying()) video.Skip();
                m.t.Frames(1);
            }
        };
        if (closeFirst) {
            prompt.exitclose();
            EXPECT_EQ(m.t.engine.time().timeScale(), 0) << "the video still plays";
            endVideo();
        } else {
            endVideo();
            EXPECT_EQ(m.t.engine.time().timeScale(), 0) << "the prompt is still open";
            prompt.exitclose();
        }
        EXPECT_EQ(m.t.engine.time().timeScale(), 1);
        m.t.Seconds(test::MenuScene::kSplashSeconds + 1.5f);
        EXPECT_TRUE(m.Interactable("PlayButton")) << "the main menu came";
    }
}

} // namespace
} // namespace tk
