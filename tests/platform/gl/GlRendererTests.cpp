/*
 * Renders small scenes offscreen through OpenGL and reads pixels back to check what cameras,
 * lights, layers and render textures put on the screen. Each test fills a TestEngine with objects,
 * has an OffscreenFrame draw it, then samples the picture in reference pixels, 1024 by 576 with
 * the middle at (512, 288) and y growing downwards. Expected spots come from offset = side /
 * distance / tan(30 degrees) * 288, so they rest on the view that MakeCamera sets up. Loops over
 * cases build a fresh engine and frame each time, so no object of one case shows in the next.
 */
#include <gtest/gtest.h>

#include "support/OffscreenFrame.h"

namespace tk {
namespace {

// Layers of a game's own, as a mini-map uses them: one only its camera draws, one no camera draws.
constexpr int kMapLayer = Layers::kFirstGameLayer;
constexpr int kHiddenLayer = Layers::kFirstGameLayer + 1;

using namespace test;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

class GlRendererTest : public ::testing::Test {
protected:
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper.
    // Engine and frame outlive the call, so a test can change the scene and draw again.
    void Draw() {
        std::string error;
        ASSERT_TRUE(frame.Draw(t, error)) << "offscreen GL: " << error;
    }
    TestEngine t;
    OffscreenFrame frame;
};

struct Placement {
    const char* name;
    Vector3 position;
    float x, y; // where its middle should show, reference pixels
};

TEST_F(GlRendererTest, ObjectsShowWhereTheCameraLooksWithXRightAndYUp) {
    // At distance 10 a box 4 to the side lands 4 / 10 / 0.577 * 288 = 199.5 pixels from the
    // middle, at x = 711.5 or 312.5. The one 3 up lands 149.6 pixels higher, at about y = 138,
    // because y grows downwards on the screen.
    const Placement cases[] = {
        {"ahead", {0, 0, 10}, 512, 288},
        {"to the right", {4, 0, 10}, 512 + 4 / 10.0f / std::tan(glm::radians(30.0f)) * 288, 288},
        {"to the left", {-4, 0, 10}, 512 - 4 / 10.0f / std::tan(glm::radians(30.0f)) * 288, 288},
        {"above", {0, 3, 10}, 512, 288 - 3 / 10.0f / std::tan(glm::radians(30.0f)) * 288},
    };
    for (const Placement& c : cases) {
        TestEngine local;
        MakeCamera(local, {0, 0, 0}, {0, 0, 0});
        MakeMesh(local, "Box", MeshKind::Box, c.position, {1, 1, 1}, kRed);
        OffscreenFrame f;
        std::string error;
        ASSERT_TRUE(f.Draw(local, error)) << error;
        EXPECT_TRUE(f.At(c.x, c.y).IsRed()) << c.name;
        // The mirror image of the spot shows the sky.
        if (c.x != 512) {
            EXPECT_FALSE(f.At(1024 - c.x, c.y).IsRed()) << c.name;
        }
        // A spot on the middle line is its own mirror image, so there this check would contradict
        // the first one.
        if (c.y != 288) {
            EXPECT_FALSE(f.At(c.x, 576 - c.y).IsRed()) << c.name;
        }
    }
    // Nothing behind the camera is drawn.
    MakeCamera(t, {0, 0, 0}, {0, 0, 0});
    MakeMesh(t, "Behind", MeshKind::Box, {0, 0, -10}, {1, 1, 1}, kRed);
    Draw();
    // Share gives the part of a rectangle (x, y, width, height) whose pixels pass the test, from 0
    // to 1.
    EXPECT_EQ(frame.Share(0, 0, 1024, 576, [](Rgb p) { return p.IsRed(); }), 0);
    EXPECT_EQ(frame.list.drawnCount(), 0u);
}

TEST_F(GlRendererTest, PositiveTurnAboutYTurnsAnObjectToItsRightSeenFromAbove) {
    MakeCamera(t, {0, 20, 0}, {90, 0, 0}); // looking down, +z up the screen
    GameObject& truck = t.Make("Truck");
    GameObject& nose = t.Make("Nose", &truck);
    nose.transform().SetLocalPosition({0, 0, 4});
    MeshRenderer& r = nose.AddComponent<MeshRenderer>();
    r.color = kRed;
    r.unlit = true;
    Draw();
    // The nose sits 4 from the middle, seen from 20 above: 4 / 20 / 0.577 * 288 = 99.8 pixels, so
    // about y = 188 here and x = 612 after the turn.
    EXPECT_TRUE(frame.At(512, 288 - 4 / 20.0f / std::tan(glm::radians(30.0f)) * 288).IsRed())
        << "facing +z: up";

    truck.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    Draw();
    float right = 512 + 4 / 20.0f / std::tan(glm::radians(30.0f)) * 288;
    EXPECT_TRUE(frame.At(right, 288).IsRed()) << "turned +90 about y: the nose points right";
    // A turn the other way would put the nose near x = 412, inside this area.
    EXPECT_EQ(frame.Share(0, 0, 500, 576, [](Rgb p) { return p.IsRed(); }), 0);
}

TEST_F(GlRendererTest, TheFacesTowardsTheCameraAreTheOnesDrawnAndLit) {
    MakeCamera(t, {0, 0, -5}, {0, 0, 0});
    GameObject& sun = t.Make("Sun"); // shines the way the camera looks
    // With shadows off, the second half measures a face turned from the light and not the box's
    // own shadow.
    sun.AddComponent<Light>().shadows = LightShadows::None;
    MakeMesh(t, "Box", MeshKind::Box, {0, 0, 0}, {2, 2, 2}, kRed, false);
    Draw();
    Rgb front = frame.At(512, 288);
    EXPECT_GT(front.r, 240) << "the near face, lit head on";
    EXPECT_LT(front.g, 30);

    sun.transform().SetLocalRotation(Quaternion::Euler(0, 180, 0)); // now from behind the box
    Draw();
    Rgb back = frame.At(512, 288);
    // The bounds close in on a face that gets ambient light only. Black would mean no ambient
    // light; above 150 would mean that the sun still reaches the face, or that the far, lit face
    // is drawn in its place.
    EXPECT_GT(back.r, 60) << "ambient light";
    EXPECT_LT(back.r, 150) << "the near face turned away from the light";
}

TEST_F(GlRendererTest, EveryMeshKindDrawsAroundItsCentre) {
    for (MeshKind kind : {MeshKind::Box, MeshKind::Cylinder, MeshKind::Capsule, MeshKind::Sphere,
                          MeshKind::Wedge, MeshKind::Plane, MeshKind::Quad}) {
        TestEngine local;
        // From (0, 4, -4) a pitch of 45 degrees aims straight at the origin, and the sun below
        // shares that pitch. The slant keeps a mesh that lies flat from being seen edge on.
        MakeCamera(local, {0, 4, -4}, {45, 0, 0});
        MakeMesh(local, "Mesh", kind, {0, 0, 0}, {2, 2, 2}, kRed, false);
        GameObject& sun = local.Make("Sun");
        sun.transform().SetLocalRotation(Quaternion::Euler(45, 0, 0));
        sun.AddComponent<Light>();
        OffscreenFrame f;
        std::string error;
        ASSERT_TRUE(f.Draw(local, error)) << error;
        EXPECT_GT(f.At(512, 288).r, 100) << "mesh " << static_cast<int>(kind);
        // The window of 200 by 200 is centred on the middle of the picture; the low share leaves
        // room for shapes that fill less of it than a box. The pixel near the corner then shows
        // that the mesh did not spread over the whole screen.
        EXPECT_GT(f.Share(412, 188, 200, 200, [](Rgb p) { return p.r > 100 && p.g < 60; }), 0.3)
            << "mesh " << static_cast<int>(kind);
        EXPECT_FALSE(f.At(20, 20).r > 100 && f.At(20, 20).g < 60) << "mesh " << static_cast<int>(kind);
    }
}

TEST_F(GlRendererTest, AStripDrawsItsBandAlongItsPathAndNothingInsideTheCurve) {
    MakeCamera(t, {0, 40, 0}, {90, 0, 0}); // looking down, +z up the screen, +x right
    MeshRenderer& ring = MakeMesh(t, "Ring", MeshKind::Strip, {0, 0, 0}, {4, 0, 1}, kRed);
    // 33 points over 32 steps: the last falls on the first again and closes the ring. Neighbours
    // are about 2.4 apart, and the chords between them stay within 0.06 of the true circle of
    // radius 12.
    for (int i = 0; i <= 32; ++i) {
        float a = 2 * 3.14159265f * static_cast<float>(i) / 32;
        ring.path.push_back({12 * std::cos(a), 12 * std::sin(a)});
    }
    Draw();
    // 288 / (40 * 0.577) gives about 12.5 pixels to a unit, so the ring's path runs some 150
    // pixels from the middle.
    float pixelsPerUnit = 288 / (40 * std::tan(glm::radians(30.0f)));
    EXPECT_TRUE(frame.At(512 + 12 * pixelsPerUnit, 288).IsRed()) << "east";
    EXPECT_TRUE(frame.At(512, 288 - 12 * pixelsPerUnit).IsRed()) << "north";
    // 8.5 along both axes is 12.02 from the middle, so this spot lies on the path too.
    EXPECT_TRUE(frame.At(512 - 8.5f * pixelsPerUnit, 288 + 8.5f * pixelsPerUnit).IsRed()) << "south-west";
    EXPECT_FALSE(frame.At(512, 288).IsRed()) << "the middle of the ring";
    EXPECT_FALSE(frame.At(512 + 16 * pixelsPerUnit, 288).IsRed()) << "outside it";
}

TEST_F(GlRendererTest, ACameraLeavesOutTheLayersItsMaskDoesNotHold) {
    struct Case {
        int layer;
        LayerMask mask;
        bool drawn;
    };
    // The fourth row has a mask of several layers that still misses the object's; the last shows
    // that an empty mask lets a layer through instead of shutting it out.
    const Case cases[] = {
        {Layers::kDefault, MaskOf({Layers::kDefault}), true},
        {kMapLayer, MaskOf({Layers::kDefault}), false},
        {kMapLayer, MaskOf({kMapLayer}), true},
        {kHiddenLayer, MaskOf({Layers::kDefault, kMapLayer}), false},
        {kHiddenLayer, LayerMask{}, true}, // "Everything"
    };
    for (const Case& c : cases) {
        TestEngine local;
        MakeCamera(local, {0, 0, -5}, {0, 0, 0}, c.mask);
        MakeMesh(local, "Blip", MeshKind::Sphere, {0, 0, 0}, {2, 2, 2}, kRed).gameObject().layer = c.layer;
        OffscreenFrame f;
        std::string error;
        ASSERT_TRUE(f.Draw(local, error)) << error;
        EXPECT_EQ(f.At(512, 288).IsRed(), c.drawn) << "layer " << c.layer << " mask " << c.mask.bits;
    }
}

// Draws a render texture through the painter, as the interface's mini-map does.
class ShowTexture : public OverlayPass {
public:
    // Keeps a reference, so the texture must outlive the pass.
    explicit ShowTexture(const RenderTexture& rt) : m_rt(rt) {}
    void DrawOverlay(UiPainter& painter) override {
        QuadDraw q;
        q.rect = {0, 0, 512, 288};
        // The painter is asked at each draw, and 0 counts as no texture. `shown` lets the test
        // tell a missing texture from a wrong picture.
        q.texture = painter.TextureOf(m_rt);
        q.mask = mask;
        shown = q.texture != 0;
        painter.DrawQuad(q);
    }
    QuadMask mask = QuadMask::None;
    bool shown = false;

private:
    const RenderTexture& m_rt;
};

TEST_F(GlRendererTest, ACameraDrawsIntoARenderTextureThatTheInterfaceShows) {
    GameObject& holder = t.Make("MiniMapTexture");
    RenderTexture& rt = holder.AddComponent<RenderTexture>();
    rt.width = 256;
    rt.height = 144;
    // This camera holds only the map layer and the screen camera below only the default one, so
    // the blip can reach the screen solely through the render texture.
    GameObject& mini = MakeCamera(t, {0, 30, 0}, {90, 0, 0}, MaskOf({kMapLayer}));
    Camera& miniCamera = *mini.GetComponent<Camera>();
    miniCamera.orthographic = true;
    miniCamera.orthographicSize = 5;
    miniCamera.backgroundColor = kBlue;
    miniCamera.targetTexture = &rt;
    miniCamera.depth = 5; // drawn before the screen cameras all the same
    MakeCamera(t, {0, 2, -10}, {0, 0, 0}, MaskOf({Layers::kDefault}));
    MakeMesh(t, "Blip", MeshKind::Sphere, {0, 0, 0}, {3, 3, 3}, kRed).gameObject().layer = kMapLayer;

    ShowTexture overlay(rt);
    // The service gets a pointer to a local object, which is why RemoveOverlay has to come before
    // the test ends.
    t.engine.service<RenderService>().AddOverlay(&overlay);
    Draw();
    ASSERT_TRUE(overlay.shown);
    // The quad of 512 by 288 is twice the texture's 256 by 144, so the texture's middle shows at
    // (256, 144).
    EXPECT_TRUE(frame.At(256, 144).IsRed()) << "the blip in the middle of the mini-map";
    EXPECT_TRUE(frame.At(40, 40).IsBlue()) << "the mini-map camera's background";
    EXPECT_EQ(frame.Share(520, 0, 504, 576, [](Rgb p) { return p.IsRed(); }), 0)
        << "the main camera does not draw the Radar layer";
    // One pass for each camera. The overlay needs the mini-map's picture finished, so that pass
    // leads although its camera has depth 5.
    EXPECT_EQ(frame.list.passes.size(), 2u);
    EXPECT_FALSE(frame.list.passes[0].target.isNull()) << "render-texture cameras go first";

    overlay.mask = QuadMask::Circle;
    Draw();
    EXPECT_FALSE(frame.At(8, 8).IsBlue()) << "the round mask leaves the corners out";
    EXPECT_TRUE(frame.At(256, 20).IsBlue()) << "inside the circle";
    t.engine.service<RenderService>().RemoveOverlay(&overlay);
}

TEST_F(GlRendererTest, AShadowDarkensTheGroundUnderABoxOnlyWithShadowsOn) {
    for (LightShadows mode : {LightShadows::None, LightShadows::Hard, LightShadows::Soft}) {
        TestEngine local;
        MakeCamera(local, {0, 10, -10}, {45, 0, 0});
        GameObject& sun = local.Make("Sun");
        sun.transform().SetLocalRotation(Quaternion::Euler(90, 0, 0)); // straight down
        sun.AddComponent<Light>().shadows = mode;
        MakeMesh(local, "Ground", MeshKind::Plane, {0, 0, 0}, {40, 1, 40}, Color::white(), false);
        // The box hangs over the origin and the vertical light drops its shadow there. The line of
        // sight to the origin passes height 4 at z = -4, well clear of the box, so the box does
        // not hide the ground that is measured.
        MakeMesh(local, "Box", MeshKind::Box, {0, 4, 0}, {2, 1, 2}, kRed, false);
        OffscreenFrame f;
        std::string error;
        ASSERT_TRUE(f.Draw(local, error)) << error;
        // Project turns world points into spots in the picture. (4, 0, 0) is clear of the shadow,
        // which under a vertical light is no wider than the box.
        glm::vec2 under = f.Project({0, 0, 0}), beside = f.Project({4, 0, 0});
        int shaded = f.At(under.x, under.y).Brightness(), lit = f.At(beside.x, beside.y).Brightness();
        if (mode == LightShadows::None) {
            EXPECT_NEAR(shaded, lit, 6) << "no shadow without shadows";
        } else {
            EXPECT_LT(shaded, lit * 0.6) << "mode " << static_cast<int>(mode);
        }
    }
}

TEST_F(GlRendererTest, CamerasDrawInDepthOrderAndALaterOneCanDrawOverAnEarlierOne) {
    GameObject& first = MakeCamera(t, {0, 0, -5}, {0, 0, 0}, MaskOf({Layers::kDefault}));
    GameObject& second = MakeCamera(t, {0, 0, -5}, {0, 0, 0}, MaskOf({kMapLayer}));
    // Lower depth draws first. At depth 1 the red box's camera comes last, and its clearing wipes
    // out the blue box although that one is nearer.
    first.GetComponent<Camera>()->depth = 1;
    second.GetComponent<Camera>()->depth = 0;
    MakeMesh(t, "Big", MeshKind::Box, {0, 0, 0}, {4, 4, 1}, kRed);
    MakeMesh(t, "Small", MeshKind::Box, {0, 0, -2}, {0.5f, 0.5f, 0.5f}, kBlue).gameObject().layer = kMapLayer;
    Draw();
    EXPECT_TRUE(frame.At(512, 288).IsRed()) << "the deeper camera clears and draws last";

    first.GetComponent<Camera>()->depth = -1;
    // Without clearing, the second camera keeps what the first one, now at depth -1, has drawn
    // before it.
    second.GetComponent<Camera>()->clearColor = false;
    Draw();
    EXPECT_TRUE(frame.At(512, 288).IsBlue()) << "drawn over the first camera's picture";
    // 108 pixels above the middle is off the small box and still on the big one.
    EXPECT_TRUE(frame.At(512, 180).IsRed());

    second.SetActive(false);
    Draw();
    EXPECT_TRUE(frame.At(512, 288).IsRed()) << "an inactive camera draws nothing";
}

TEST_F(GlRendererTest, ScreenshotsAreOpaquePngsOfTheGameArea) {
    MakeCamera(t, {0, 0, -5}, {0, 0, 0});
    // The alpha of 0.5 gives the opacity check below something to find: the object is see-through,
    // yet the file must say 255.
    MakeMesh(t, "Box", MeshKind::Box, {0, 0, 0}, {2, 2, 2}, Color{1, 0, 0, 0.5f});
    Draw();
    std::string error;
    SdlDisplay* d = SharedOffscreenDisplay(error);
    TempDir dir;
    ASSERT_TRUE(d->SaveScreenshot(dir.File("shot.png"), error)) << error;
    SDL_Surface* s = IMG_Load(dir.File("shot.png").c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order as red, green, blue, alpha on every platform, which the indexing
    // below relies on. The converted surface is a copy of its own, so the loaded one can be freed
    // at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 1024);
    EXPECT_EQ(rgba->h, 576);
    // Rows are stepped by pitch, as they may be padded; 4 bytes a pixel then lead to column 512.
    const uint8_t* centre = static_cast<const uint8_t*>(rgba->pixels) + 288 * rgba->pitch + 512 * 4;
    EXPECT_GT(centre[0], 150) << "half-transparent red over the sky";
    EXPECT_EQ(centre[3], 255);
    SDL_FreeSurface(rgba);

    // The directory does not exist, so saving must return false and name the path in the error.
    EXPECT_FALSE(d->SaveScreenshot(dir.File("no/such/dir/shot.png"), error));
    EXPECT_NE(error.find("no/such/dir/shot.png"), std::string::npos) << error;
}

} // namespace
} // namespace tk
