// What covers the view in level 1: modal panels dim what is behind them, and the mini-map, drawn
// after every interface canvas, keeps off the screen under them, the fade, the loading panel and the
// exit prompt.

#include <gtest/gtest.h>

#include "game/controls/GUIManager.h"
#include "game/hud/UIController.h"
#include "game/menu/exit.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTween.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

struct Level1 {
    Level1() {
        LoadProjectScene(t.engine, 1);
        t.Frames(2);
    }
    GameObject& Obj(const std::string& name) const { return *FindNamed(t.engine, name); }
    UIController& ui() const { return *Obj("UIController").GetComponent<UIController>(); }
    bool MiniMapDrawn() const { return Obj("MiniMap").GetComponent<GUIManager>()->enabled(); }
    float Dim() const {
        const Image& dim = *Obj("ModalDim").GetComponent<Image>();
        return dim.enabled() ? dim.color.a : 0.0f;
    }
    TestEngine t;
};

TEST(ModalCover, ModalPanelsDimTheViewAndHideTheMiniMap) {
    Level1 l;
    l.t.Seconds(2); // the tutorial is open
    EXPECT_NEAR(l.Dim(), 0.55f, 1e-3);
    EXPECT_FALSE(l.MiniMapDrawn());
    l.ui().CloseTutorial();
    l.t.Seconds(0.5);
    EXPECT_EQ(l.Dim(), 0);
    EXPECT_TRUE(l.MiniMapDrawn());

    l.ui().PauseGame();
    l.t.Frames(1);
    EXPECT_GT(l.Dim(), 0) << "dims as the panel comes in";
    l.t.Seconds(0.5);
    EXPECT_NEAR(l.Dim(), 0.55f, 1e-3);
    EXPECT_FALSE(l.MiniMapDrawn());
    l.ui().ResumeGame();
    l.t.Seconds(0.5);
    EXPECT_EQ(l.Dim(), 0);
    EXPECT_TRUE(l.MiniMapDrawn());

    l.ui().LevelFailed();
    l.t.Seconds(0.5);
    EXPECT_NEAR(l.Dim(), 0.55f, 1e-3);
    EXPECT_FALSE(l.MiniMapDrawn());
}

TEST(ModalCover, TheFadeTheLoadingPanelAndTheExitPromptHideTheMiniMap) {
    Level1 l;
    l.t.Seconds(2);
    l.ui().CloseTutorial();
    l.t.Seconds(0.5);
    ASSERT_TRUE(l.MiniMapDrawn());

    l.ui().FadePanel->Toggle(); // a station's fade
    l.t.Frames(1);
    EXPECT_FALSE(l.MiniMapDrawn());
    l.ui().FadePanel->Toggle();
    l.t.Seconds(1.5);
    EXPECT_TRUE(l.MiniMapDrawn());

    l.t.engine.input().QueueKey(Key::Escape, true);
    l.t.Frames(1);
    l.t.engine.input().QueueKey(Key::Escape, false);
    l.t.Frames(1);
    ASSERT_TRUE(exit::instanc->GetComponent<exit>()->exitcall);
    EXPECT_FALSE(l.MiniMapDrawn());
    exit::instanc->GetComponent<exit>()->exitclose();
    l.t.Seconds(0.5);
    EXPECT_TRUE(l.MiniMapDrawn());

    l.ui().RestartLevel(); // fades out and shows the loading panel
    l.t.Seconds(1.2);
    EXPECT_TRUE(l.Obj("LoadingPanel").activeSelf());
    EXPECT_FALSE(l.MiniMapDrawn());
}

} // namespace
} // namespace tk
