#pragma once
// The menu's garage: a panel of its own, opened by the main menu's GarageButton, that sells the
// truck's upgrades (engine, brakes, tank: three steps each) and paint jobs for coins, and shows the
// truck turning on a stand with the chosen paint. A purchase stores the step (or paint) and the coins
// left; one the coins do not cover changes nothing and says why. What is bought is fitted to the
// truck when the next level loads (TruckUpgrades).

#include <string>
#include <vector>

#include "game/garage/Upgrades.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace tk {

class Button;
class Image;
class MenuProgress;
class Text;

class Garage : public Component {
public:
    Ref<GameObject> panel;       ///< the garage panel, with a UiTween
    Ref<GameObject> standCamera; ///< films the display truck while the garage is open
    Ref<GameObject> stand;       ///< the display truck, painted with the chosen scheme
    Ref<Text> coinsText;         ///< "Coins: 1234"
    Ref<Text> note;              ///< what the last press did, or why it did nothing
    Ref<Text> engineText;        ///< "Step 1 of 3"
    Ref<Text> brakesText;
    Ref<Text> tankText;
    Ref<Button> engineButton;              ///< BuyEngineButton; its text says the next step's price
    Ref<Button> brakesButton;              ///< BuyBrakesButton
    Ref<Button> tankButton;                ///< BuyTankButton
    Ref<Text> paintText;                   ///< the paint the truck wears
    std::vector<Ref<Button>> paintButtons; ///< one swatch per paint scheme, in scheme order
    std::vector<Ref<Image>> paintTanks;    ///< the tank half of each swatch
    Ref<MenuProgress> menuProgress;        ///< the menu's tally, told when coins are spent
    Ref<Image> menuTruckCab;               ///< the menu backdrop's drawn truck, in the truck's paint
    Ref<Image> menuTruckTank;
    Ref<Image> menuTruckStripe;
    AudioClip Button_Sound;
    AudioClip buySound;

    /// Colours the swatches from the paint table and the menu's drawn truck in the truck's paint.
    void Start() override;

    void Open();
    void Close();
    void BuyEngine() { Buy(Upgrade::Engine); }
    void BuyBrakes() { Buy(Upgrade::Brakes); }
    void BuyTank() { Buy(Upgrade::Tank); }
    /// Repaints the truck with scheme `scheme`.
    void BuyPaint(int scheme);

private:
    void Buy(Upgrade kind);
    /// True when the player holds `price` coins; otherwise says so, naming `what` would cost them.
    bool CanPay(int price, const std::string& what);
    void Refresh();
    void ShowStep(Upgrade kind, Text& text, Button& button);
    void PaintMenuTruck(int paint);
    void Play(const AudioClip& clip);
};

} // namespace tk
