/*
 * Runs one object carrying a texture, a circle-masked material and the GUI manager through an
 * engine frame by frame, then reads back what the GUI pass drew in the last frame. The same object
 * is checked at the starting screen size, after a resize and after being switched off, so the
 * steps build on each other.
 */
#include <gtest/gtest.h>

#include "game/controls/GUIManager.h"
#include "platform/render/Camera.h"
#include "platform/render/GuiPass.h"
#include "platform/render/Screen.h"
#include "platform/render/UiMaterial.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

TEST(GUIManager, DrawsTheMiniMapIntoItsRectangleOnRepaintOnly) {
    TestEngine t;
    GameObject& holder = t.Make("MiniMap");
    auto& texture = holder.AddComponent<RenderTexture>();
    auto& material = holder.AddComponent<UiMaterial>();
    material.mask = UiMask::Circle;
    auto& gui = holder.AddComponent<GUIManager>();
    gui.MiniMapTexture = &texture;
    gui.MiniMapMaterial = &material;
    EXPECT_EQ(gui.offset, 10) << "set when it wakes";

    GuiPass& pass = t.engine.service<GuiPass>();
    t.Frames(1);
    ASSERT_EQ(pass.lastDraws().size(), 1u) << "the layout event draws nothing";
    const GuiDrawTexture& d = pass.lastDraws()[0];
    // The expected numbers fit a 1024 x 576 screen: 0.8 x 1024 = 819.2 and 0.05 x 576 = 28.8, with
    // 0.18 of the width and 0.28 of the height.
    EXPECT_NEAR(d.rect.x, 819.2f, 1e-3);
    EXPECT_NEAR(d.rect.y, 28.8f, 1e-3);
    EXPECT_NEAR(d.rect.width, 184.32f, 1e-3);
    EXPECT_NEAR(d.rect.height, 161.28f, 1e-3);
    EXPECT_EQ(d.texture.get(), &texture);
    EXPECT_EQ(d.material.get(), &material);

    Screen& screen = t.engine.service<Screen>();
    screen.width = 2000;
    screen.height = 1000;
    t.Frames(1);
    ASSERT_EQ(pass.lastDraws().size(), 1u);
    EXPECT_NEAR(pass.lastDraws()[0].rect.x + pass.lastDraws()[0].rect.width, 1960, 1e-2)
        << "ends at 98 % of the width";
    EXPECT_NEAR(pass.lastDraws()[0].rect.y + pass.lastDraws()[0].rect.height, 330, 1e-2)
        << "and 33 % of the height";

    holder.SetActive(false);
    t.Frames(1);
    EXPECT_TRUE(pass.lastDraws().empty());
}

} // namespace
} // namespace tk
