// Level 1's mini-map as a player sees it, from a headless screenshot of the real scene: a round map
// at the top right with the truck's arrow in the middle and the blip of the one open station, the
// pickup, on its rim in its kind's colour.

#include <cmath>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "support/RunGame.h"

namespace tk {
namespace {

using namespace test;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool Load(const std::string& file) {
        SDL_Surface* s = IMG_Load(file.c_str());
        if (!s) return false;
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!converted) return false;
        width = converted->w;
        height = converted->h;
        rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        for (int y = 0; y < height; ++y)
            std::memcpy(&rgba[static_cast<size_t>(y) * static_cast<size_t>(width) * 4],
                        static_cast<const uint8_t*>(converted->pixels) + y * converted->pitch,
                        static_cast<size_t>(width) * 4);
        SDL_FreeSurface(converted);
        return true;
    }
    [[nodiscard]] const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

// The colours of the five station kinds on the radar (game/hud/StationKind.cpp), as pixels.
constexpr int kKinds = 5;
constexpr uint8_t kKindPixels[kKinds][3] = {
    {255, 199, 26}, {64, 230, 77}, {191, 115, 255}, {255, 64, 51}, {255, 115, 204}};

// The kind whose colour `p` is (0..4), or -1.
int BlipKind(const uint8_t* p) {
    for (int k = 0; k < kKinds; ++k)
        if (std::abs(p[0] - kKindPixels[k][0]) < 24 && std::abs(p[1] - kKindPixels[k][1]) < 24 &&
            std::abs(p[2] - kKindPixels[k][2]) < 24)
            return k;
    return -1;
}
bool IsTruckBlue(const uint8_t* p) {
    return p[0] < 80 && p[1] > 150 && p[2] > 200;
}
bool IsMapGround(const uint8_t* p) { // the mini-map camera's background
    return std::abs(p[0] - 41) < 8 && std::abs(p[1] - 56) < 8 && std::abs(p[2] - 51) < 8;
}

TEST(MiniMapShot, LevelOneShowsARoundMapWithTheTruckAndTheOpenPickupOnItsRim) {
    TempDir dir;
    // The tutorial is closed first: the mini-map keeps off the screen under it.
    GameRun r = RunGame({"--headless", "--scenes", SourcePath("scenes"), "--scene", "1", "--data-dir",
                         dir.File("data"), "--script",
                         dir.Write("script.jsonl", R"({"t": 2.0, "tap": "CloseTutorialButton"})"
                                                   "\n"),
                         "--screenshot-at", "3", dir.File("shot.png")},
                        dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture pic;
    ASSERT_TRUE(pic.Load(dir.File("shot.png")));
    ASSERT_EQ(pic.width, 1024);
    ASSERT_EQ(pic.height, 576);

    // The rectangle (0.8 W, 0.05 H, 0.18 W, 0.28 H) and the ellipse the round mask cuts from it.
    const float left = 819.2f, top = 28.8f, w = 184.32f, h = 161.28f;
    const float cx = left + w / 2, cy = top + h / 2;
    // The truck starts 50 from the pickup, beyond the radar's range of 44 on a map 100 high: the
    // pickup, the one station open at the start, shows its edge blip on a circle of 44 / 100 of the
    // map's height around the truck.
    const float rim = 0.44f * h;
    int ground = 0, groundOutsideMask = 0, blips = 0, blipsOffRim = 0, blue = 0, blueOffCentre = 0;
    int perKind[kKinds] = {};
    int groundBeyondRect = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 760; x < 1024; ++x) {
            const uint8_t* p = pic.At(x, y);
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            bool inRect = px >= left && px < left + w && py >= top && py < top + h;
            float ex = (px - cx) / (w / 2), ey = (py - cy) / (h / 2);
            float e = std::sqrt(ex * ex + ey * ey);
            bool besideRect = px >= left - 6 && px < left + w + 6 && py >= top - 6 && py < top + h + 6;
            if (IsMapGround(p)) {
                ++ground;
                if (!inRect) {
                    if (besideRect) ++groundBeyondRect; // farther off, the 3D view may have that colour
                } else if (e > 1.02f) {
                    ++groundOutsideMask;
                }
            }
            if (!inRect || e > 0.98f) continue;
            float d = std::hypot(px - cx, py - cy);
            if (int kind = BlipKind(p); kind >= 0) {
                ++blips;
                ++perKind[kind];
                // The goal's blip (the pickup's) is drawn bigger than the others.
                if (std::abs(d - rim) > (kind == 0 ? 11 : 7)) ++blipsOffRim;
            }
            if (IsTruckBlue(p)) {
                ++blue;
                if (d > 12) ++blueOffCentre;
            }
        }
    EXPECT_GT(ground, 5000) << "the map fills most of its ellipse";
    EXPECT_EQ(groundBeyondRect, 0) << "nothing of the map outside its rectangle";
    EXPECT_EQ(groundOutsideMask, 0) << "the mask rounds it off";
    EXPECT_GT(blips, 20) << "the blip of the one open station, the pickup";
    EXPECT_EQ(blipsOffRim, 0) << "the pickup is far: its blip sits on the range limit";
    EXPECT_GT(perKind[0], 20) << "the pickup's blip in the pickup's colour";
    for (int k = 1; k < kKinds; ++k)
        EXPECT_EQ(perKind[k], 0) << "no blip of kind " << k << " before its station opens";
    EXPECT_GT(blue, 30) << "the truck's arrow";
    EXPECT_EQ(blueOffCentre, 0) << "the map is centred on the truck";
    // The pickup lies straight ahead of the truck: its blip is at the top of the rim.
    int ahead = 0;
    for (int y = static_cast<int>(cy - rim) - 3; y <= static_cast<int>(cy - rim) + 3; ++y)
        for (int x = static_cast<int>(cx) - 3; x <= static_cast<int>(cx) + 3; ++x)
            ahead += BlipKind(pic.At(x, y)) == 0 ? 1 : 0;
    EXPECT_GT(ahead, 20);
}

} // namespace
} // namespace tk
