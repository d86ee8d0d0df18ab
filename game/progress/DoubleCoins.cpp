/*
 * Runs one rewarded video at a time and pays the completion's coins a second time when it is
 * earned. Watch sets m_waiting and starts the video; the wrapper's listener, or Watch itself when
 * there is nothing to play, passes the outcome to Ended. Ended stores the coins first, then hands
 * the new total to LevelScore for display.
 */
#include "game/progress/DoubleCoins.h"

#include <string>

#include "game/ads/VideoAdsHandler.h"
#include "game/progress/LevelScore.h"
#include "game/progress/StoredProgress.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdsKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(DoubleCoins) {
    r.required("score", &DoubleCoins::score);
    r.required("note", &DoubleCoins::note);
    r.op("Watch", &DoubleCoins::Watch);
}

void DoubleCoins::SetButton(bool interactable) {
    if (Ref<Button> button = GetComponent<Button>()) button->SetInteractable(interactable);
}

void DoubleCoins::Watch() {
    // Before the level is scored, earnedCoins is still 0 and there would be nothing to double.
    if (m_doubled || m_waiting || !score->scored()) return;
    AdsWrapper* wrapper = AdsWrapper::Instance().get();
    // The listener is registered on the first press and serves later ones too; registering again
    // would report each outcome twice.
    if (wrapper && !m_listening) {
        m_listening = true;
        Ref<DoubleCoins> self = this;
        wrapper->ListenForReward(self, [self](AdsWrapper::RewardOutcome outcome) {
            if (self) self->Ended(outcome);
        });
    }
    // Set before the video is asked for, because Ended ignores outcomes while m_waiting is false,
    // including the direct call below.
    m_waiting = true;
    SetButton(false);
    note->SetText("Loading the video...");
    AdsKit& kit = engine().service<AdsKit>();
    if (wrapper && kit.isRewardedReady())
        wrapper->ShowRewardedAd();
    else if (wrapper && VideoAdsHandler::Instance)
        VideoAdsHandler::Instance->LoadRewardedAd();
    else
        Ended(AdsWrapper::RewardOutcome::Unavailable);
}

void DoubleCoins::Ended(AdsWrapper::RewardOutcome outcome) {
    if (!m_waiting) return; // a video someone else asked for
    m_waiting = false;
    switch (outcome) {
    case AdsWrapper::RewardOutcome::Earned: {
        m_doubled = true;
        int extra = score->earnedCoins();
        int total = StoredProgress(store(), log()).AddCoins(extra);
        score->AddDoubled(extra, total);
        note->SetText("Coins doubled!");
        log().Info("double coins: +" + std::to_string(extra) + " (" + std::to_string(total) + ")");
        return; // the button stays off: the coins double once
    }
    case AdsWrapper::RewardOutcome::ClosedEarly:
        note->SetText("The video was closed early: no coins.");
        break;
    case AdsWrapper::RewardOutcome::Unavailable:
        note->SetText("No video to watch right now.");
        break;
    }
    // Reached after a failed attempt; with m_waiting already cleared, the next press gets through
    // Watch.
    SetButton(true);
}

} // namespace tk
