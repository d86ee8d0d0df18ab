/*
 * Checks how a 16 by 9 game area is fitted into a window and how window points map back into the
 * 1024 by 576 reference space.
 */
#include <gtest/gtest.h>

#include "platform/render/Letterbox.h"

namespace tk {
namespace {

TEST(Letterbox, TheGameAreaIsTheLargestCentred16By9Rectangle) {
    struct Case {
        int w, h;
        GameArea area;
    };
    // A 1280x576 window is too wide: 576 high allows 1024 across, leaving (1280 - 1024) / 2 = 128
    // on each side. A window without width gives an empty area.
    const Case cases[] = {
        {1024, 576, {0, 0, 1024, 576}},   {1280, 576, {128, 0, 1024, 576}},   {1024, 768, {0, 96, 1024, 576}},
        {1920, 1080, {0, 0, 1920, 1080}}, {2560, 1080, {320, 0, 1920, 1080}}, {0, 576, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        GameArea a = LetterboxArea(c.w, c.h);
        EXPECT_EQ(a.x, c.area.x) << c.w << "x" << c.h;
        EXPECT_EQ(a.y, c.area.y) << c.w << "x" << c.h;
        EXPECT_EQ(a.width, c.area.width) << c.w << "x" << c.h;
        EXPECT_EQ(a.height, c.area.height) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, WindowPointsMapToReferencePixelsUndoingBarsAndPixelDensity) {
    // At 800 points wide the area is 450 high, so each bar is 75 points and a point is 1.28
    // reference pixels. The middle gives (300 - 75) * 1.28 = 288; y = 10 gives about -83.
    WindowGeometry tall = WindowGeometry::Of(800, 600, 1600, 1200); // bars above and below, 2 pixels a point
    Vector2 topLeft = tall.ToReference(0, (600 - 450) / 2.0f);
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 0, 1.5);
    Vector2 middle = tall.ToReference(400, 300);
    EXPECT_NEAR(middle.x, 512, 1e-3);
    EXPECT_NEAR(middle.y, 288, 1e-3);
    EXPECT_LT(tall.ToReference(400, 10).y, 0) << "on the top bar: outside the area";
}

} // namespace
} // namespace tk
