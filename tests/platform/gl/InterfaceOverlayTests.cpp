/*
 * Draws the interface over a plain green picture and checks in the pixels where gauges, panels,
 * texts, buttons, sprites, the mini-map and advertisements appear. The fixture sets up one camera
 * and one canvas; tests add elements by rectangle in reference pixels, change component fields and
 * draw again to compare. Pointer presses are queued on the engine's input and take effect with the
 * next Draw. Because the sky has one known colour, a pixel that is no longer that green has been
 * drawn on by the interface.
 */
#include <gtest/gtest.h>

#include "game/controls/GUIManager.h"
#include "platform/render/InterfaceOverlay.h"
#include "platform/render/UiMaterial.h"
#include "platform/services/AdsKit.h"
#include "platform/services/VideoAdsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"
#include "support/OffscreenFrame.h"
#include "support/UiElements.h"

namespace tk {
namespace {

// Layers of a game's own, as a mini-map uses them: one only its camera draws.
constexpr int kMapLayer = Layers::kFirstGameLayer;

using namespace test;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kGreen{0, 0.6f, 0, 1}; // the sky of these tests

// Strict limits, so that a panel still fading in, mixed with the green behind it, does not count.
bool IsFullBlue(Rgb p) {
    return p.b > 240 && p.r < 15 && p.g < 15;
}

// 0.6 of 255 is 153, the middle of the green range. The margins take up rounding, while a clear
// blend with another colour falls outside them.
bool IsBackground(Rgb p) {
    return p.r < 20 && p.g > 135 && p.g < 170 && p.b < 20;
}

// A screen of plain green with one canvas over it; elements are placed by their top-left corner.
class InterfaceTest : public ::testing::Test {
protected:
    InterfaceTest() {
        GameObject& camera = MakeCamera(t, {0, 0, -5}, {0, 0, 0}, MaskOf({Layers::kDefault}));
        camera.GetComponent<Camera>()->backgroundColor = kGreen;
        canvas.AddComponent<Canvas>();
    }
    // A null parent means the canvas. With a parent the rectangle counts from the parent's
    // top-left corner: (90, 10) in a wheel at (400, 200) shows at (490, 210).
    GameObject& Element(const std::string& name, Rect r, GameObject* parent = nullptr) {
        return MakeElement(t, name, r, parent ? *parent : canvas);
    }
    Image& MakeImage(const std::string& name, Rect r, Color color, GameObject* parent = nullptr) {
        Image& image = Element(name, r, parent).AddComponent<Image>();
        image.color = color;
        return image;
    }
    void Draw() {
        std::string error;
        ASSERT_TRUE(frame.Draw(t, error)) << "offscreen GL: " << error;
    }
    /// Columns of row `y` between x0 and x1 (reference pixels, one apart) for which `test` holds.
    template <class F>
    int CountRow(float y, float x0, float x1, F test) const {
        // Sampling starts half a pixel in to hit pixel middles: from 300 to 700 it takes 400
        // samples, 300.5 to 699.5, so the count reads directly as a width.
        int n = 0;
        for (float x = x0 + 0.5f; x < x1; x += 1)
            n += test(frame.At(x, y)) ? 1 : 0;
        return n;
    }

    // The order matters: canvas is made from t in its initializer, and members are initialized as
    // declared, so t has to come first.
    TestEngine t;
    GameObject& canvas = t.Make("Canvas");
    OffscreenFrame frame;
};

TEST_F(InterfaceTest, AGaugesFilledWidthFollowsItsFillAmountFromItsOrigin) {
    // A dark image of the same size lies behind the gauge, so the empty part shows grey and cannot
    // be taken for red.
    MakeImage("Back", {300, 200, 400, 40}, {0.1f, 0.1f, 0.1f, 1});
    Image& gauge = MakeImage("Gauge", {300, 200, 400, 40}, kRed);
    gauge.type = ImageType::Filled;
    struct Case {
        float amount;
        int origin;
    };
    // The amounts include both ends and 2, which has to act as 1. Amount 0.3 from origin 1 gives a
    // red run of 120 pixels, x 580 to 700, sampled at 640, while x = 305 must stay empty.
    for (const Case& c : {Case{0, 0}, Case{0.25f, 0}, Case{0.5f, 0}, Case{1, 0}, Case{0.3f, 1}, Case{2, 0}}) {
        gauge.fillOrigin = c.origin;
        gauge.SetFillAmount(c.amount);
        Draw();
        float want = 400 * std::clamp(c.amount, 0.0f, 1.0f);
        int red = CountRow(220, 300, 700, [](Rgb p) { return p.IsRed(); });
        EXPECT_NEAR(red, want, 2) << "fill " << c.amount << " origin " << c.origin;
        // An empty or full gauge looks the same from either origin, so only partly filled ones are
        // sampled on both sides.
        if (want > 0 && want < 400) {
            float filledX = c.origin == 0 ? 300 + want / 2 : 700 - want / 2;
            float emptyX = c.origin == 0 ? 700 - 5 : 300 + 5;
            EXPECT_TRUE(frame.At(filledX, 220).IsRed())
                << "filled from the " << (c.origin ? "right" : "left");
            EXPECT_FALSE(frame.At(emptyX, 220).IsRed());
        }
        EXPECT_EQ(CountRow(195, 300, 700, [](Rgb p) { return p.IsRed(); }), 0) << "nothing above the gauge";
    }

    gauge.fillMethod = FillMethod::Vertical;
    gauge.fillOrigin = 0;
    // Half of the height of 40, counted from the bottom, covers y 220 to 240.
    gauge.SetFillAmount(0.5f);
    Draw();
    EXPECT_TRUE(frame.At(500, 235).IsRed()) << "a vertical gauge fills from the bottom";
    EXPECT_FALSE(frame.At(500, 205).IsRed());
}

TEST_F(InterfaceTest, AnOpenPanelCoversItsRectangleAndAClosedOneDoesNot) {
    const Rect r{262, 138, 500, 300};
    for (TweenKind kind : {TweenKind::Scale, TweenKind::Slide, TweenKind::Fade}) {
        TestEngine& e = t;
        // Each kind gets a panel named after its number. They all stay in one engine, which works
        // because each round ends with its panel closed and inactive.
        GameObject& panel = Element(std::string("Panel") + std::to_string(static_cast<int>(kind)), r);
        panel.AddComponent<Image>().color = kBlue;
        UiTween& tween = panel.AddComponent<UiTween>();
        tween.kind = kind;
        tween.duration = 0.2f;
        tween.slideFrom = {0, 600};
        panel.SetActive(false);
        // Captures by reference, so each call measures the picture of the latest Draw.
        auto covered = [&] { return frame.Share(r.x, r.y, r.width, r.height, IsFullBlue); };
        Draw();
        EXPECT_EQ(covered(), 0) << "closed " << static_cast<int>(kind);

        // The panel is inactive here, so Toggle has to wake it as well as start the animation.
        tween.Toggle();
        e.Seconds(0.1); // half way
        Draw();
        // The looser condition also takes blue mixed with the sky, which a fading panel shows: at
        // half opacity that is about (0, 76, 128), too dull for IsFullBlue.
        EXPECT_GT(covered() + frame.Share(r.x, r.y, r.width, r.height,
                                          [](Rgb p) { return p.b > 60 && !IsBackground(p); }),
                  0.2)
            << "something shows while it animates " << static_cast<int>(kind);
        EXPECT_LT(covered(), 0.95) << "but not all of it yet " << static_cast<int>(kind);

        // 0.1 and 0.2 seconds make 0.3, well past the duration of 0.2, so the animation is over.
        e.Seconds(0.2);
        Draw();
        EXPECT_GT(covered(), 0.99) << "open " << static_cast<int>(kind);
        // The area above the panel, less a margin of two pixels at its edge, must be untouched
        // whichever way the panel came in.
        EXPECT_EQ(frame.Share(0, 0, 1024, r.y - 2, [](Rgb p) { return !IsBackground(p); }), 0)
            << "only its rect";

        tween.Toggle();
        e.Seconds(0.3);
        Draw();
        EXPECT_EQ(covered(), 0) << "closed again " << static_cast<int>(kind);
        // Closing ends by deactivating the panel, not just by making it invisible.
        EXPECT_FALSE(panel.activeSelf());
    }
}

TEST_F(InterfaceTest, TextIsDrawnInsideItsRectAsAligned) {
    GameObject& label = Element("Label", {312, 250, 400, 60});
    Text& text = label.AddComponent<Text>();
    text.color = Color::white();
    text.fontSize = 40;
    text.SetText("Deliveries 3/5");
    // Whatever is not sky counts, so the soft edges of letters are ink too.
    auto ink = [](Rgb p) { return !IsBackground(p); };
    for (TextAlignment a : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
        text.alignment = a;
        Draw();
        EXPECT_GT(frame.Share(312, 250, 400, 60, ink), 0.05) << "ink inside the rect";
        EXPECT_EQ(frame.Share(0, 0, 1024, 240, ink), 0) << "none above it";
        EXPECT_EQ(frame.Share(0, 320, 1024, 256, ink), 0) << "none below it";
        // Strips 40 pixels wide at both ends of the rectangle tell the alignment: ink gathers in
        // the left one, in the right one or, when centred, about equally in both.
        double left = frame.Share(312, 250, 40, 60, ink), right = frame.Share(672, 250, 40, 60, ink);
        if (a == TextAlignment::Left) {
            EXPECT_GT(left, right + 0.02);
        } else if (a == TextAlignment::Right) {
            EXPECT_GT(right, left + 0.02);
        } else {
            EXPECT_NEAR(left, right, 0.05);
        }
    }
    InterfaceOverlay& ui = t.engine.service<RenderService>().interface();
    // Taken after a Draw, so the current text is already in the cache; two more draws of the same
    // text must not add an entry.
    size_t cached = ui.cachedTextCount();
    Draw();
    Draw();
    EXPECT_EQ(ui.cachedTextCount(), cached) << "an unchanged text is not rasterized again";

    text.SetText("");
    Draw();
    EXPECT_EQ(frame.Share(312, 250, 400, 60, ink), 0) << "an empty text draws nothing";
    text.SetText("A long line of text that cannot fit the width of its rectangle and wraps");
    text.fontSize = 24;
    Draw();
    // The rectangle runs from x = 312 to 712, so both side areas keep 12 pixels away from it. Only
    // the width is checked here, not how far down the lines run.
    EXPECT_EQ(frame.Share(0, 0, 300, 576, ink), 0) << "wrapped inside the rect's width";
    EXPECT_EQ(frame.Share(724, 0, 300, 576, ink), 0);
}

TEST_F(InterfaceTest, ButtonsShowWhenTheyArePressedAndWhenTheyCannotBe) {
    MakeImage("Play", {400, 250, 224, 76}, {0.2f, 0.4f, 1, 1}).gameObject().AddComponent<Button>();
    Button& button = *t.engine.Find("Play")->GetComponent<Button>();
    Draw();
    Rgb normal = frame.At(512, 288);
    // True means pressed, false let go. The pointer stays down over the Draw in between, so that
    // frame shows the pressed look.
    t.engine.input().QueuePointer({true, "", {512, 288}, 0});
    Draw();
    Rgb pressed = frame.At(512, 288);
    t.engine.input().QueuePointer({false, "", {512, 288}, 0});
    Draw();
    EXPECT_EQ(frame.At(512, 288).b, normal.b) << "back to normal once let go";
    button.SetInteractable(false);
    Draw();
    Rgb disabled = frame.At(512, 288);

    EXPECT_LT(pressed.Brightness(), normal.Brightness() * 0.85) << "pressed is darker";
    EXPECT_LT(disabled.b, normal.b - 60) << "disabled is faded";
    // The gap between the strongest and the weakest channel measures how colourful a pixel is. The
    // plain button is near (51, 102, 255), a gap of 204, and the disabled one must fall below 70
    // percent of that, about 143.
    int spread =
        std::max({disabled.r, disabled.g, disabled.b}) - std::min({disabled.r, disabled.g, disabled.b});
    EXPECT_LT(spread, (normal.b - normal.r) * 0.7) << "and greyer";
}

TEST_F(InterfaceTest, OfARowOfChoicesTheCurrentOneShowsAtItsColourAndTheOthersFaded) {
    MakeImage("High", {300, 250, 160, 76}, {0.2f, 0.4f, 1, 1}).gameObject().AddComponent<Button>();
    MakeImage("Low", {560, 250, 160, 76}, {0.2f, 0.4f, 1, 1}).gameObject().AddComponent<Button>();
    Button& high = *t.engine.Find("High")->GetComponent<Button>();
    Button& low = *t.engine.Find("Low")->GetComponent<Button>();
    // showsChoice turns the usual look round: the button that cannot be pressed is the current
    // choice and keeps its colour, while the one that can be pressed fades.
    high.showsChoice = low.showsChoice = true;
    high.SetInteractable(false); // the current choice
    Draw();
    Rgb chosen = frame.At(380, 288), other = frame.At(640, 288);
    EXPECT_GT(chosen.b, other.b + 60) << "the current choice is the bright one";
    low.SetInteractable(false);
    high.SetInteractable(true);
    Draw();
    EXPECT_GT(frame.At(640, 288).b, frame.At(380, 288).b + 60) << "and the look follows the choice";
    // The same blue must come back on the other button, so the look follows from the state alone
    // and not from which button had it first.
    EXPECT_EQ(frame.At(640, 288).b, chosen.b);
}

TEST_F(InterfaceTest, SpritesShapeTheImageAndRotationTurnsIt) {
    Image& rounded = MakeImage("Rounded", {100, 100, 200, 100}, kRed);
    rounded.sprite = "rounded";
    Image& round = MakeImage("Round", {600, 100, 200, 200}, kBlue);
    round.sprite = "circle";
    Image& bar = MakeImage("Bar", {362, 380, 300, 30}, kRed);
    Draw();
    EXPECT_TRUE(frame.At(200, 150).IsRed());
    EXPECT_TRUE(frame.At(150, 101).IsRed()) << "straight edges reach the rect";
    EXPECT_TRUE(IsBackground(frame.At(101, 101))) << "the corners are rounded off";
    EXPECT_TRUE(frame.At(700, 200).IsBlue());
    // The circle has its centre at (700, 200) and a radius of 100: (610, 110) is 127 away and
    // outside, (630, 200) is 70 away and inside.
    EXPECT_TRUE(IsBackground(frame.At(610, 110))) << "a circle leaves its corners out";
    EXPECT_TRUE(frame.At(630, 200).IsBlue());
    EXPECT_TRUE(frame.At(380, 395).IsRed());

    round.type = ImageType::Filled;
    round.fillMethod = FillMethod::Radial360;
    round.SetFillAmount(0.25f);
    Draw();
    // The samples sit 40 pixels off the centre on both axes, one in each quadrant, so a quarter
    // fill covers just one of them: the top right from origin 0, the bottom left from origin 1.
    EXPECT_TRUE(frame.At(740, 160).IsBlue()) << "a quarter: clockwise from twelve o'clock";
    EXPECT_FALSE(frame.At(660, 160).IsBlue());
    EXPECT_FALSE(frame.At(740, 240).IsBlue());
    round.fillOrigin = 1;
    Draw();
    EXPECT_TRUE(frame.At(660, 240).IsBlue()) << "from six o'clock";
    EXPECT_FALSE(frame.At(740, 160).IsBlue());

    // The bar of 300 by 30 turns about its centre (512, 395), so it then covers x 497 to 527 and y
    // 245 to 545.
    bar.gameObject().GetComponent<RectTransform>()->rotation = 90;
    Draw();
    EXPECT_TRUE(IsBackground(frame.At(380, 395))) << "turned upright about its centre";
    EXPECT_TRUE(frame.At(512, 395 - 120).IsRed());
    EXPECT_TRUE(frame.At(512, 395 + 120).IsRed());
}

TEST_F(InterfaceTest, ATurnedElementCarriesItsChildrenRoundWithIt) {
    GameObject& wheel = Element("Wheel", {400, 200, 200, 200});
    // In the wheel at (400, 200) this covers x 490 to 510 and y 210 to 270.
    MakeImage("Spoke", {90, 10, 20, 60}, kRed, &wheel); // a bar from the top edge toward the centre
    Draw();
    EXPECT_TRUE(frame.At(500, 240).IsRed());
    EXPECT_TRUE(IsBackground(frame.At(575, 300)));

    // About the wheel's centre (500, 300) an offset (dx, dy) goes to (-dy, dx), since y points
    // down. The spoke's offsets of -10 to 10 and -90 to -30 become 30 to 90 and -10 to 10, which
    // is x 530 to 590 and y 290 to 310. Turned about its own centre instead, the spoke would have
    // stayed at the top.
    wheel.GetComponent<RectTransform>()->rotation = 90;
    Draw();
    EXPECT_TRUE(IsBackground(frame.At(500, 240))) << "the spoke left the top";
    EXPECT_TRUE(frame.At(575, 300).IsRed()) << "a quarter turn clockwise takes it to the right, lying down";
    EXPECT_TRUE(frame.At(540, 300).IsRed());
    EXPECT_TRUE(IsBackground(frame.At(560, 280))) << "and turned with the wheel: 20 high now";
}

TEST_F(InterfaceTest, TheMiniMapIsDrawnInsideItsCornerThroughARoundMask) {
    GameObject& holder = t.Make("MiniMapTexture");
    RenderTexture& rt = holder.AddComponent<RenderTexture>();
    GameObject& mini = MakeCamera(t, {0, 30, 0}, {90, 0, 0}, MaskOf({kMapLayer}));
    Camera& miniCamera = *mini.GetComponent<Camera>();
    miniCamera.orthographic = true;
    miniCamera.orthographicSize = 5;
    miniCamera.backgroundColor = kBlue;
    miniCamera.targetTexture = &rt;
    MakeMesh(t, "Blip", MeshKind::Sphere, {0, 0, 0}, {3, 3, 3}, kRed).gameObject().layer = kMapLayer;
    UiMaterial& material = holder.AddComponent<UiMaterial>();
    material.mask = UiMask::Circle;
    GUIManager& gui = t.Make("GUI").AddComponent<GUIManager>();
    // The overlay gets the map through the GUIManager: the texture is the picture it shows, and
    // the material says which mask cuts it.
    gui.MiniMapTexture = &rt;
    gui.MiniMapMaterial = &material;
    Draw();

    // The map's place, given as fractions of the screen: about x 819 to 1004 and y 29 to 190.
    // These numbers must agree with where the interface puts it.
    const float x = 0.8f * 1024, y = 0.05f * 576, w = 0.18f * 1024, h = 0.28f * 576;
    auto map = [](Rgb p) { return p.IsBlue() || p.IsRed(); };
    EXPECT_TRUE(frame.At(x + w / 2, y + h / 2).IsRed()) << "the truck's blip in the middle";
    EXPECT_TRUE(frame.At(x + w / 2, y + 6).IsBlue()) << "the map reaches the top of its circle";
    // The middle half of the rectangle lies within the round mask even at its corners, so nearly
    // every pixel there must belong to the map.
    EXPECT_GT(frame.Share(x + w * 0.25f, y + h * 0.25f, w * 0.5f, h * 0.5f, map), 0.99);
    EXPECT_TRUE(IsBackground(frame.At(x + 3, y + 3))) << "the round mask leaves the corners out";
    EXPECT_TRUE(IsBackground(frame.At(x + w - 3, y + h - 3)));
    EXPECT_EQ(frame.Share(0, 0, x - 2, 576, map), 0) << "nothing of it outside its rectangle";
    EXPECT_EQ(frame.Share(x, y + h + 2, w, 576 - y - h - 2, map), 0);
    EXPECT_EQ(frame.Share(x, 0, w, y - 2, map), 0);
}

// Keeps how each show ended and ignores the other calls, so the test can ask for exactly one
// completion, a skipped one.
class NullVideoListener : public VideoAdsListener {
public:
    void OnInitializationComplete() override {}
    void OnInitializationFailed(VideoAdsInitError, const std::string&) override {}
    void OnAdLoaded(const std::string&) override {}
    void OnAdFailedToLoad(const std::string&, VideoAdsLoadError, const std::string&) override {}
    void OnShowFailure(const std::string&, VideoAdsShowError, const std::string&) override {}
    void OnShowStart(const std::string&) override {}
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string&, VideoAdsCompletionState s) override { completed.push_back(s); }
    std::vector<VideoAdsCompletionState> completed;
};

TEST_F(InterfaceTest, BannersAreLabelledPlaceholdersAndFullScreenAdsCloseWithTheMouse) {
    AdsKit& kit = t.engine.service<AdsKit>();
    auto light = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    auto dark = [](Rgb p) { return p.Brightness() < 60; };
    kit.ShowBanner(AdSize::Banner(), AdPosition::Bottom);
    kit.ShowLargeBanner(AdSize::MediumRectangle(), AdPosition::TopRight);
    Draw();
    // 320 wide and centred starts at x = (1024 - 320) / 2 = 352, and 50 high at the bottom starts
    // at y = 526. The inset of 4 pixels keeps clear of the edge, and the label takes up part of
    // the light area, so 0.6 is enough.
    EXPECT_GT(frame.Share(352 + 4, 526 + 4, 312, 42, light), 0.6) << "320 x 50 at the bottom middle";
    EXPECT_GT(frame.Share(352 + 4, 526 + 4, 312, 42, [&](Rgb p) { return !light(p); }), 0.01)
        << "with its label";
    EXPECT_TRUE(IsBackground(frame.At(348, 550)));
    // 300 wide at the right edge starts at x = 1024 - 300 = 724.
    EXPECT_GT(frame.Share(724 + 4, 4, 292, 242, light), 0.6) << "300 x 250 at the top right";
    EXPECT_TRUE(IsBackground(frame.At(720, 100)));
    kit.HideBanner();
    kit.HideLargeBanner();

    kit.ShowInterstitial();
    Draw();
    EXPECT_GT(frame.Share(0, 100, 1024, 476, dark), 0.8) << "the ad covers the game";
    Rect close = AdsKit::kCloseButton;
    EXPECT_TRUE(frame.At(close.x + close.width / 2 - 20, close.y + close.height / 2).IsRed())
        << "its close button";
    t.engine.input().QueuePointer({true, "", {100, 500}, 0});
    Draw();
    EXPECT_EQ(kit.overlay(), AdOverlay::Interstitial) << "a press elsewhere does not close it";
    // Press and release are queued together and a single Draw takes both, which is enough to close
    // the ad. The picture without it is checked only after one more Draw.
    t.engine.input().QueuePointer({true, "", close.center(), 0});
    t.engine.input().QueuePointer({false, "", close.center(), 0});
    Draw();
    EXPECT_EQ(kit.overlay(), AdOverlay::None);
    Draw();
    EXPECT_GT(frame.Share(0, 0, 1024, 576, IsBackground), 0.99) << "the game shows again";

    VideoAdsService& video = t.engine.service<VideoAdsService>();
    VideoAdsSimulation quick{0, 0, 5};
    video.SetSimulation(quick);
    NullVideoListener listener;
    // Initializing, loading and showing come in this order with frames between them, in which the
    // service can finish one request before the next builds on it.
    video.Initialize("1234", true, listener);
    t.Frames(2);
    video.Load("rewardedVideo", listener);
    t.Frames(2);
    video.Show("rewardedVideo", listener);
    t.Frames(2);
    ASSERT_TRUE(video.isPlaying());
    Draw();
    EXPECT_GT(frame.Share(0, 0, 1024, 400, dark), 0.8) << "the video covers the game";
    Rect skip = VideoAdsService::kSkipButton;
    EXPECT_FALSE(dark(frame.At(skip.x + skip.width / 2, skip.y + 8))) << "its skip button";
    t.engine.input().QueuePointer({true, "", skip.center(), 0});
    t.engine.input().QueuePointer({false, "", skip.center(), 0});
    Draw();
    Draw();
    EXPECT_FALSE(video.isPlaying());
    // Comparing the whole vector also rules out a second report for the same show.
    EXPECT_EQ(listener.completed, std::vector<VideoAdsCompletionState>{VideoAdsCompletionState::Skipped});
    EXPECT_GT(frame.Share(0, 0, 1024, 576, IsBackground), 0.99);
}

} // namespace
} // namespace tk
