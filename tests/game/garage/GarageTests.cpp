// The menu's garage in the real menu scene: opened by GarageButton and closed by GarageBackButton, it
// sells the upgrades' steps and paint jobs for the coins in the store; a purchase the coins do not
// cover changes nothing and says why, and a fully fitted upgrade sells no more.

#include <string>

#include <gtest/gtest.h>

#include "game/garage/Garage.h"
#include "game/garage/PaintedPart.h"
#include "game/garage/Paints.h"
#include "game/menu/StoredKeys.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/MenuScene.h"

namespace tk {
namespace {

using test::MenuScene;

// The menu after its splash with `coins` in the store, the garage opened from its button.
struct GarageMenu : MenuScene {
    // The coins go into the store before Start, so the menu comes up with them. The waits let the
    // splash pass before the button is pressed and give the panel time to open.
    explicit GarageMenu(int coins) {
        t.engine.store().setInt(StoredKeys::kCoins, coins);
        Start();
        t.Seconds(kSplashSeconds + 2);
        Press("GarageButton");
        t.Seconds(0.5);
    }
    // This method hides the component type of the same name, hence the qualified tk::Text inside.
    // The object and its component must exist, as neither is checked.
    [[nodiscard]] std::string Text(const std::string& object) const {
        return Obj(object)->GetComponent<tk::Text>()->text();
    }
    // A missing key reads as -1, which keeps it apart from a stored 0.
    [[nodiscard]] int Stored(const char* key) { return t.engine.store().getInt(key, -1); }
};

TEST(Garage, ItsButtonOpensItOnTheTruckAndBackClosesIt) {
    GarageMenu m(320);
    EXPECT_TRUE(m.Open("GaragePanel"));
    EXPECT_TRUE(m.Shown("GarageStandCamera")) << "the stand is filmed while the garage is open";
    EXPECT_EQ(m.Text("GarageCoins"), "Coins: 320");
    // Only the coins were stored, so the upgrade starts at step 0 and the truck wears paint 0.
    EXPECT_EQ(m.Text("GarageEngineStep"), "Step 0 of 3");
    EXPECT_EQ(m.Obj("BuyEngineButton")->GetComponent<tk::Text>()->text(), "250 coins");
    EXPECT_EQ(m.Obj("BuyBrakesButton")->GetComponent<tk::Text>()->text(), "150 coins");
    EXPECT_EQ(m.Obj("BuyTankButton")->GetComponent<tk::Text>()->text(), "200 coins");
    EXPECT_FALSE(m.Interactable("Paint0Button")) << "the paint the truck wears";
    m.Press("GarageBackButton");
    m.t.Seconds(0.5);
    EXPECT_FALSE(m.Open("GaragePanel"));
    EXPECT_FALSE(m.Shown("GarageStandCamera"));
}

// Uses the plain MenuScene, because GarageMenu would open the garage from the main menu and this
// path goes through the level selection.
TEST(Garage, TheLevelSelectionOpensItTooAndBackReturnsThere) {
    MenuScene m;
    m.Start();
    m.t.Seconds(MenuScene::kSplashSeconds + 2);
    m.Press("PlayButton");
    m.t.Seconds(8 + MenuScene::kFadeSeconds);
    // Stops the test here if the selection has not come up, since the steps below start from it.
    ASSERT_TRUE(m.Shown("LevelSelectionPanel"));
    m.Press("SelectionGarageButton");
    m.t.Seconds(0.5);
    EXPECT_TRUE(m.Open("GaragePanel"));
    m.Press("GarageBackButton");
    m.t.Seconds(0.5);
    EXPECT_FALSE(m.Open("GaragePanel"));
    // Back leads to the panel the garage was opened from.
    EXPECT_TRUE(m.Shown("LevelSelectionPanel"));
}

TEST(Garage, APurchaseWithTooFewCoinsChangesNothingAndSaysWhy) {
    struct Case {
        const char* button;
        int coins;
        const char* says;
    };
    // The engine case is one coin short of its price of 250, the tightest shortage there is; the
    // tank case has no coins at all.
    const Case cases[] = {
        {"BuyEngineButton", 249,
         "Not enough coins: the engine's next step costs 250 coins, you have 249 coins."},
        {"BuyBrakesButton", 120,
         "Not enough coins: the brakes' next step costs 150 coins, you have 120 coins."},
        {"BuyTankButton", 0, "Not enough coins: the tank's next step costs 200 coins, you have 0 coins."},
        {"Paint3Button", 60, "Not enough coins: a paint job costs 100 coins, you have 60 coins."},
    };
    for (const Case& c : cases) {
        GarageMenu m(c.coins);
        m.Press(c.button);
        EXPECT_EQ(m.Text("GarageNote"), c.says) << c.button;
        // The keys must be absent altogether: a refused purchase may not even write a step or
        // paint of 0.
        for (const char* key : {StoredKeys::kUpgradeEngine, StoredKeys::kUpgradeBrakes,
                                StoredKeys::kUpgradeTank, StoredKeys::kPaint})
            EXPECT_FALSE(m.t.engine.store().hasKey(key)) << c.button << ": " << key;
        EXPECT_EQ(m.Stored(StoredKeys::kCoins), c.coins) << c.button;
        EXPECT_EQ(m.Text("GarageCoins"), "Coins: " + std::to_string(c.coins)) << c.button;
    }
}

TEST(Garage, StepsAreBoughtInTurnUntilTheUpgradeIsFullyFitted) {
    // The three steps cost 250, 500 and 900, so 2000 coins go to 1750, 1250 and then 350.
    GarageMenu m(2000);
    m.Press("BuyEngineButton");
    EXPECT_EQ(m.Stored(StoredKeys::kUpgradeEngine), 1);
    EXPECT_EQ(m.Stored(StoredKeys::kCoins), 1750);
    EXPECT_EQ(m.Text("GarageNote"), "Engine step 1 fitted for 250 coins.");
    EXPECT_EQ(m.Text("GarageEngineStep"), "Step 1 of 3");
    EXPECT_EQ(m.Obj("BuyEngineButton")->GetComponent<tk::Text>()->text(), "500 coins");
    EXPECT_EQ(m.Text("GarageCoins"), "Coins: 1750");
    m.Press("BuyEngineButton");
    m.Press("BuyEngineButton");
    EXPECT_EQ(m.Stored(StoredKeys::kUpgradeEngine), 3);
    EXPECT_EQ(m.Stored(StoredKeys::kCoins), 1750 - 500 - 900);
    EXPECT_FALSE(m.Interactable("BuyEngineButton")) << "fully fitted";
    EXPECT_EQ(m.Obj("BuyEngineButton")->GetComponent<tk::Text>()->text(), "Fitted");
    // The button can no longer be pressed, so the method is called directly to show that the
    // garage itself refuses a fourth step. The note must give the full fitting as the reason, not
    // a lack of coins.
    m.Obj("GarageController")->GetComponent<Garage>()->BuyEngine(); // a script's call
    EXPECT_EQ(m.Stored(StoredKeys::kUpgradeEngine), 3);
    EXPECT_EQ(m.Stored(StoredKeys::kCoins), 350);
    EXPECT_EQ(m.Text("GarageNote"), "Engine: all 3 steps are fitted.");
    m.Press("GarageBackButton");
    EXPECT_EQ(m.Text("ProgressCoins"), "350 coins") << "the menu's tally follows";
}

TEST(Garage, APaintJobRepaintsTheTruckOnTheStand) {
    // One paint job at 100 coins leaves 150, enough for a second, which the repeated purchase at
    // the end relies on.
    GarageMenu m(250);
    m.Press("Paint2Button");
    EXPECT_EQ(m.Stored(StoredKeys::kPaint), 2);
    EXPECT_EQ(m.Stored(StoredKeys::kCoins), 150);
    EXPECT_FALSE(m.Interactable("Paint2Button"));
    EXPECT_TRUE(m.Interactable("Paint0Button"));
    EXPECT_EQ(m.Text("GaragePaint"), "Paint: Forest, a new one 100 coins");
    int cab = 0, tank = 0;
    // Goes through every object in the scene and counts a part only when both its kind and its
    // colour match, so a part left in the old paint makes the count too low. Parts of other kinds
    // add nothing.
    for (const auto& o : m.t.engine.objects())
        if (Ref<PaintedPart> part = o->GetComponent<PaintedPart>()) {
            Color c = o->GetComponent<MeshRenderer>()->color;
            cab += part->part == PaintedPart::Part::Cab && c == Paints::Of(2).cab;
            tank += part->part == PaintedPart::Part::Tank && c == Paints::Of(2).tank;
        }
    EXPECT_EQ(cab, 2) << "the stand truck's cab and roof fairing";
    EXPECT_EQ(tank, 3) << "the stand trailer's tank and its two ends";
    EXPECT_EQ(m.Obj("MenuTruckCab")->GetComponent<Image>()->color, Paints::Of(2).cab)
        << "the menu's drawn truck";
    // Paint2Button is disabled by now, so the call goes to the garage directly. The 150 coins
    // would cover the price, so an unchanged balance shows that the refusal comes from the paint
    // already worn.
    m.Obj("GarageController")->GetComponent<Garage>()->BuyPaint(2);
    EXPECT_EQ(m.Stored(StoredKeys::kCoins), 150) << "the truck wears it already";
    EXPECT_EQ(m.Text("GarageNote"), "The truck wears Forest already.");
}

} // namespace
} // namespace tk
