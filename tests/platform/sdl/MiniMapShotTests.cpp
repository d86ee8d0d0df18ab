// Level 1's mini-map as a player sees it, from a headless screenshot of the real scene: a round map
// at the top right with the truck's arrow in the middle and the far pickup's blip on its rim.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <vector>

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

bool IsBlipOrange(const uint8_t* p) {
    return p[0] > 200 && p[1] > 90 && p[1] < 180 && p[2] < 70;
}
bool IsTruckBlue(const uint8_t* p) {
    return p[0] < 80 && p[1] > 150 && p[2] > 200;
}
bool IsMapGround(const uint8_t* p) { // the mini-map camera's background
    return std::abs(p[0] - 41) < 8 && std::abs(p[1] - 56) < 8 && std::abs(p[2] - 51) < 8;
}

TEST(MiniMapShot, LevelOneShowsARoundMapWithTheTruckAndTheOpenPickupOnItsRim) {
    TempDir dir;
    // Game time, and with it the radar, runs once the tutorial (open at 1.5 s) is closed.
    std::string script = dir.Write("script.jsonl", R"({"t": 2.0, "tap": "CloseTutorialButton"}
)");
    GameRun r = RunGame({"--headless", "--scenes", SourcePath("scenes"), "--scene", "1", "--data-dir",
                         dir.File("data"), "--script", script, "--screenshot-at", "3", dir.File("shot.png")},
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
    int ground = 0, groundOutsideMask = 0, orange = 0, orangeOffRim = 0, blue = 0, blueOffCentre = 0;
    int groundBeyondRect = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 760; x < 1024; ++x) {
            const uint8_t* p = pic.At(x, y);
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            bool inRect = px >= left && px < left + w && py >= top && py < top + h;
            float ex = (px - cx) / (w / 2), ey = (py - cy) / (h / 2);
            float e = std::sqrt(ex * ex + ey * ey);
            if (IsMapGround(p)) {
                ++ground;
                if (!inRect)
                    ++groundBeyondRect;
                else if (e > 1.02f)
                    ++groundOutsideMask;
            }
            if (!inRect || e > 0.98f) continue;
            float d = std::hypot(px - cx, py - cy);
            if (IsBlipOrange(p)) {
                ++orange;
                if (std::abs(d - rim) > 7) ++orangeOffRim;
            }
            if (IsTruckBlue(p)) {
                ++blue;
                if (d > 12) ++blueOffCentre;
            }
        }
    EXPECT_GT(ground, 5000) << "the map fills most of its ellipse";
    EXPECT_EQ(groundBeyondRect, 0) << "nothing of the map outside its rectangle";
    EXPECT_EQ(groundOutsideMask, 0) << "the mask rounds it off";
    EXPECT_GT(orange, 20) << "the blip of the one open station, the pickup";
    EXPECT_LT(orange, 2 * 100) << "the stations that open later show no blip yet";
    EXPECT_EQ(orangeOffRim, 0) << "the pickup is far: its blip sits on the range limit";
    EXPECT_GT(blue, 30) << "the truck's arrow";
    EXPECT_EQ(blueOffCentre, 0) << "the map is centred on the truck";
    // The pickup lies straight ahead of the truck: its blip is at the top of the rim.
    int ahead = 0;
    for (int y = static_cast<int>(cy - rim) - 3; y <= static_cast<int>(cy - rim) + 3; ++y)
        for (int x = static_cast<int>(cx) - 3; x <= static_cast<int>(cx) + 3; ++x)
            ahead += IsBlipOrange(pic.At(x, y)) ? 1 : 0;
    EXPECT_GT(ahead, 20);
}

} // namespace
} // namespace tk
