// PlayUIAnim's delayed entry animation and DisableMe's switch-off after each activation.

#include <gtest/gtest.h>

#include "game/ui_anim/DisableMe.h"
#include "game/ui_anim/PlayUIAnim.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTween.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

struct AnimFixture {
    AnimFixture() { t.Make("Canvas").AddComponent<Canvas>(); }
    UiTween& Element(const std::string& name, float delay) {
        GameObject& o = t.Make(name, t.engine.Find("Canvas"));
        o.SetActive(false);
        UiTween& tween = o.AddComponent<UiTween>();
        o.SetActive(true); // PlayUIAnim starts with its object
        // The delay is written after PlayUIAnim has joined an active object, and still counts
        // because the component does not read it while being added.
        o.AddComponent<PlayUIAnim>().delay = delay;
        return tween;
    }
    test::TestEngine t;
};

TEST(PlayUIAnim, ElementsOpenInTheOrderOfTheirDelays) {
    AnimFixture f;
    test::TraceCapture trace(f.t.engine);
    // Created in the opposite order to their delays, so creation order cannot produce the expected
    // result.
    UiTween& late = f.Element("Late", 0.4f);
    UiTween& early = f.Element("Early", 0.2f);
    // 0.3 seconds falls between the two delays of 0.2 and 0.4; the further 0.2 below passes the
    // second.
    f.t.Seconds(0.3);
    EXPECT_TRUE(early.isOpen);
    EXPECT_FALSE(late.isOpen);
    f.t.Seconds(0.2);
    EXPECT_TRUE(late.isOpen);
    auto tweens = trace.Of("tween");
    ASSERT_EQ(tweens.size(), 2u);
    EXPECT_EQ(test::Field(tweens[0], "object"), "Early");
    EXPECT_EQ(test::Field(tweens[1], "object"), "Late");
    EXPECT_NEAR(tweens[1].t - tweens[0].t, 0.2, 0.02);
}

TEST(PlayUIAnim, TheDelayStandsStillWhileGameTimeIsStopped) {
    AnimFixture f;
    UiTween& element = f.Element("Element", 0.2f);
    f.t.engine.time().SetTimeScale(0);
    f.t.Seconds(5);
    EXPECT_FALSE(element.isOpen);
    f.t.engine.time().SetTimeScale(1);
    // None of the delay was used up while time stood still, so the full 0.2 seconds is still to
    // run; 0.25 leaves a margin.
    f.t.Seconds(0.25);
    EXPECT_TRUE(element.isOpen);
}

TEST(PlayUIAnim, PlayAnimTogglesTheElement) {
    AnimFixture f;
    // With a delay of 10 seconds and no frames run, the element moves only through the direct
    // calls, which take effect at once.
    UiTween& element = f.Element("Element", 10);
    auto anim = element.GetComponent<PlayUIAnim>();
    anim->PlayAnim();
    EXPECT_TRUE(element.isOpen);
    anim->PlayAnim();
    EXPECT_FALSE(element.isOpen);
}

struct DisableFixture {
    explicit DisableFixture(bool destroy) {
        GameObject& o = t.Make("Toast");
        // Kept inactive until a test switches it on, so that destroy and time are set before the
        // first wait begins.
        o.SetActive(false);
        DisableMe& d = o.AddComponent<DisableMe>();
        d.destroy = destroy;
        d.time = 2;
        object = &o;
    }
    test::TestEngine t;
    // The Ref turns false once its object is destroyed, which tells a destroyed object from one
    // merely switched off.
    Ref<GameObject> object;
};

TEST(DisableMe, SwitchesItsObjectOffAfterEachActivation) {
    DisableFixture f(false);
    f.object->SetActive(true);
    f.t.Seconds(1.95);
    EXPECT_TRUE(f.object->activeSelf());
    f.t.Seconds(0.1);
    ASSERT_TRUE(f.object) << "left in the scene";
    EXPECT_FALSE(f.object->activeSelf());

    f.object->SetActive(true); // shown again: gone again after the full time
    f.t.Seconds(1.95);
    EXPECT_TRUE(f.object->activeSelf());
    f.t.Seconds(0.1);
    EXPECT_FALSE(f.object->activeSelf());
}

TEST(DisableMe, SwitchingOffEarlyEndsTheWaitAndTheNextActivationWaitsAfresh) {
    DisableFixture f(false);
    f.object->SetActive(true);
    f.t.Seconds(1.5);
    f.object->SetActive(false);
    f.object->SetActive(true);
    // This ends three seconds after the first activation but 1.5 into the second; the 0.55 that
    // follows brings the second wait to 2.05, just past its 2.
    f.t.Seconds(1.5);
    EXPECT_TRUE(f.object->activeSelf()) << "the first wait would have ended by now";
    f.t.Seconds(0.55);
    EXPECT_FALSE(f.object->activeSelf());
}

TEST(DisableMe, TheWaitStandsStillWhileGameTimeIsStopped) {
    DisableFixture f(false);
    f.object->SetActive(true);
    f.t.engine.time().SetTimeScale(0);
    f.t.Seconds(10);
    EXPECT_TRUE(f.object->activeSelf());
}

TEST(DisableMe, WithDestroySetTheObjectGoes) {
    DisableFixture f(true);
    f.object->SetActive(true);
    f.t.Seconds(2.05);
    EXPECT_FALSE(f.object);
}

} // namespace
} // namespace tk
