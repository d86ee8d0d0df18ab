/*
 * Runs the garage panel, where stored coins buy upgrade steps and paint jobs for the truck. The
 * stored progress is the single source of truth: a purchase checks the balance, writes the new
 * step or scheme, takes the coins and then calls Refresh, which reads everything back into the
 * texts, buttons and painted trucks. Open shows the panel and its stand camera, Close hides both
 * again. Messages to the player go through the note, which Refresh leaves alone so that the
 * outcome of a purchase stays readable.
 */
#include "game/garage/Garage.h"

#include <cctype>
#include <string>

#include "game/garage/PaintedPart.h"
#include "game/garage/Paints.h"
#include "game/progress/MenuProgress.h"
#include "game/progress/StoredProgress.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"

namespace tk {

namespace {
// Only exactly 1 takes the singular, so zero reads "0 coins".
std::string Coins(int n) {
    return std::to_string(n) + (n == 1 ? " coin" : " coins");
}

/// "the engine's", "the brakes'"
std::string Owner(const UpgradeInfo& info) {
    std::string name = info.name;
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "the " + name + (name.back() == 's' ? "'" : "'s");
}
} // namespace

// Single objects registered as required are used without a null check; the menu progress and the
// menu truck's parts are tested before use and may be left unset.
TK_COMPONENT(Garage) {
    r.required("panel", &Garage::panel);
    r.required("standCamera", &Garage::standCamera);
    r.required("stand", &Garage::stand);
    r.required("coinsText", &Garage::coinsText);
    r.required("note", &Garage::note);
    r.required("engineText", &Garage::engineText);
    r.required("brakesText", &Garage::brakesText);
    r.required("tankText", &Garage::tankText);
    r.required("engineButton", &Garage::engineButton);
    r.required("brakesButton", &Garage::brakesButton);
    r.required("tankButton", &Garage::tankButton);
    r.required("paintText", &Garage::paintText);
    r.required("paintButtons", &Garage::paintButtons);
    r.field("paintTanks", &Garage::paintTanks);
    r.field("menuProgress", &Garage::menuProgress);
    r.field("menuTruckCab", &Garage::menuTruckCab);
    r.field("menuTruckTank", &Garage::menuTruckTank);
    r.field("menuTruckStripe", &Garage::menuTruckStripe);
    r.field("Button_Sound", &Garage::Button_Sound);
    r.field("buySound", &Garage::buySound);
    r.op("Open", &Garage::Open);
    r.op("Close", &Garage::Close);
    r.op("BuyEngine", &Garage::BuyEngine);
    r.op("BuyBrakes", &Garage::BuyBrakes);
    r.op("BuyTank", &Garage::BuyTank);
    r.op("BuyPaint", &Garage::BuyPaint);
}

// Colours the menu truck too, so it wears the stored paint even if the garage is never opened.
void Garage::Start() {
    for (size_t i = 0; i < paintButtons.size(); ++i) {
        // A button's index is its scheme number, so the buttons must be listed in the order of the
        // paint schemes.
        const PaintScheme& scheme = Paints::Of(static_cast<int>(i));
        if (Ref<Image> swatch = paintButtons[i]->GetComponent<Image>()) swatch->color = scheme.cab;
        // The list of tank swatches may be shorter than the list of buttons.
        if (i < paintTanks.size()) paintTanks[i]->color = scheme.tank;
    }
    PaintMenuTruck(StoredProgress(store(), log()).Paint(Paints::Count()));
    if (static_cast<int>(paintButtons.size()) != Paints::Count())
        log().Warning("Garage: " + std::to_string(paintButtons.size()) + " paint buttons for " +
                      std::to_string(Paints::Count()) + " paint schemes");
}

// Stays silent when the garage's object has no audio source.
void Garage::Play(const AudioClip& clip) {
    if (Ref<AudioSource> source = GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

void Garage::Open() {
    Play(Button_Sound);
    Ref<UiTween> tween = panel->GetComponent<UiTween>();
    // Toggle flips the state, so without this check opening an already open panel would close it.
    if (!tween->isOpen) tween->Toggle();
    standCamera->SetActive(true);
    note->SetText("Spend your coins on the truck: it drives with them from the next level on.");
    Refresh();
}

void Garage::Close() {
    Play(Button_Sound);
    Ref<UiTween> tween = panel->GetComponent<UiTween>();
    if (tween->isOpen) tween->Toggle();
    standCamera->SetActive(false);
    // Lets the menu's own progress display catch up with what was spent here.
    if (menuProgress) menuProgress->Refresh();
}

// Only checks and explains, taking no coins itself; the caller does that after storing the
// purchase. Having exactly the price is enough. On failure the note reads, for a price of 100 and
// a balance of 40, "costs 100 coins, you have 40 coins".
bool Garage::CanPay(int price, const std::string& what) {
    int coins = StoredProgress(store(), log()).Coins();
    if (coins >= price) return true;
    note->SetText("Not enough coins: " + what + " costs " + Coins(price) + ", you have " + Coins(coins) +
                  ".");
    return false;
}

void Garage::Buy(Upgrade kind) {
    const UpgradeInfo& info = Upgrades::Of(kind);
    StoredProgress progress(store(), log());
    int step = progress.Step(info.key);
    // The step counts what is already fitted and also indexes the price of the next one: at step 0
    // the player pays prices[0] and step 1 is stored. This check has to come before the price is
    // read, as a full upgrade has no next price.
    if (step >= Upgrades::kSteps) {
        note->SetText(std::string(info.name) + ": all " + std::to_string(Upgrades::kSteps) +
                      " steps are fitted.");
        return;
    }
    int price = info.prices[static_cast<size_t>(step)];
    if (!CanPay(price, Owner(info) + " next step")) return;
    // The step is stored before the coins are taken: a run cut short between the two writes gives
    // the player the step rather than taking the coins for nothing.
    progress.SetStep(info.key, step + 1);
    progress.AddCoins(-price);
    Play(buySound);
    note->SetText(std::string(info.name) + " step " + std::to_string(step + 1) + " fitted for " +
                  Coins(price) + ".");
    log().Info("garage: " + std::string(info.key) + " " + std::to_string(step + 1) + " for " + Coins(price));
    Refresh();
}

void Garage::BuyPaint(int scheme) {
    // The number comes from the caller, so it is checked before it is used to look up a scheme.
    if (scheme < 0 || scheme >= Paints::Count()) {
        log().Warning("Garage: no paint scheme " + std::to_string(scheme) + " (there are " +
                      std::to_string(Paints::Count()) + ")");
        return;
    }
    StoredProgress progress(store(), log());
    const PaintScheme& paint = Paints::Of(scheme);
    // Choosing the paint already worn costs nothing. Any other scheme is charged in full,
    // including one the truck wore before.
    if (progress.Paint(Paints::Count()) == scheme) {
        note->SetText(std::string("The truck wears ") + paint.name + " already.");
        return;
    }
    if (!CanPay(Paints::kPrice, "a paint job")) return;
    // Stored before the coins are taken, for the same reason as in Buy.
    progress.SetPaint(scheme);
    progress.AddCoins(-Paints::kPrice);
    Play(buySound);
    note->SetText(std::string("Painted ") + paint.name + " for " + Coins(Paints::kPrice) + ".");
    log().Info("garage: paint " + std::to_string(scheme) + " for " + Coins(Paints::kPrice));
    Refresh();
}

void Garage::ShowStep(Upgrade kind, Text& text, Button& button) {
    const UpgradeInfo& info = Upgrades::Of(kind);
    int step = StoredProgress(store(), log()).Step(info.key);
    text.SetText("Step " + std::to_string(step) + " of " + std::to_string(Upgrades::kSteps));
    bool full = step >= Upgrades::kSteps;
    button.SetInteractable(!full);
    // The label is a Text on the button's own object. The price is looked up only while a step
    // remains, which keeps the index below the step limit.
    if (Ref<Text> label = button.GetComponent<Text>())
        label->SetText(full ? std::string("Fitted") : Coins(info.prices[static_cast<size_t>(step)]));
}

// Rebuilds the whole panel from the store, so it can be called at any time and must follow each
// purchase.
void Garage::Refresh() {
    StoredProgress progress(store(), log());
    coinsText->SetText("Coins: " + std::to_string(progress.Coins()));
    ShowStep(Upgrade::Engine, *engineText, *engineButton);
    ShowStep(Upgrade::Brakes, *brakesText, *brakesButton);
    ShowStep(Upgrade::Tank, *tankText, *tankButton);
    int paint = progress.Paint(Paints::Count());
    paintText->SetText(std::string("Paint: ") + Paints::Of(paint).name + ", a new one " +
                       Coins(Paints::kPrice));
    // The button of the worn scheme is disabled, the others are enabled even if the coins are
    // short; CanPay then explains.
    for (size_t i = 0; i < paintButtons.size(); ++i)
        paintButtons[i]->SetInteractable(static_cast<int>(i) != paint);
    PaintedPart::PaintAll(*stand, Paints::Of(paint));
    // Repainted along with the truck on the stand, so both match when the panel closes.
    PaintMenuTruck(paint);
}

// Each part is optional and is coloured on its own, so a menu truck without a stripe still gets
// its cab and tank.
void Garage::PaintMenuTruck(int paint) {
    const PaintScheme& scheme = Paints::Of(paint);
    if (menuTruckCab) menuTruckCab->color = scheme.cab;
    if (menuTruckTank) menuTruckTank->color = scheme.tank;
    if (menuTruckStripe) menuTruckStripe->color = scheme.stripe;
}

} // namespace tk
