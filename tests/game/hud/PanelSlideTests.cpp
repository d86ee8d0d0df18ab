// Panels take no presses while they slide in: on the project's level 1, a tap where Resume will be,
// made while the pause panel is still sliding up, reaches nothing (it once hit Main menu, which left the
// level); the same tap once the panel rests resumes the game.

#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTween.h"
#include "support/PlayLevel.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

void TapAt(TestEngine& t, Vector2 at) {
    t.engine.input().QueuePointer({true, "", at, 0});
    t.engine.input().QueuePointer({false, "", at, 0});
    t.Frames(1);
}

TEST(PanelSlide, ThePausePanelIgnoresATapWhileItSlidesIn) {
    TestEngine t;
    PlayLevel(t, 1);
    int scene = t.engine.scenes().activeBuildIndex();

    GameObject& pause = *FindNamed(t.engine, "PausePanel");
    Vector2 resume = t.engine.service<UiSystem>().RestingRect(*FindNamed(t.engine, "ResumeButton")).center();
    t.engine.input().QueuePointer({true, "PauseButton", {}, 0});
    t.engine.input().QueuePointer({false, "PauseButton", {}, 0});
    // Until Main menu, sliding in above, passes the place where Resume will be.
    const UiTween& slide = *pause.GetComponent<UiTween>();
    const GameObject& menu = *FindNamed(t.engine, "PauseMenuButton");
    for (int i = 0; i < 60 && !t.engine.service<UiSystem>().ScreenRect(menu).Contains(resume); ++i)
        t.Frames(1);
    ASSERT_TRUE(t.engine.service<UiSystem>().ScreenRect(menu).Contains(resume));
    ASSERT_TRUE(slide.animating()) << "still sliding in";
    TapAt(t, resume);
    t.Seconds(3);
    EXPECT_EQ(t.engine.scenes().activeBuildIndex(), scene) << "the level was not left";
    EXPECT_TRUE(pause.activeInHierarchy()) << "the tap reached nothing";
    EXPECT_EQ(t.engine.time().timeScale(), 0);

    ASSERT_FALSE(slide.animating());
    TapAt(t, resume);
    t.Seconds(0.5);
    EXPECT_EQ(t.engine.time().timeScale(), 1) << "resumed, once the panel rests";
}

} // namespace
} // namespace tk
