/*
 * Passes banner, interstitial and rewarded-video requests to the ads kit and hands the outcome of
 * rewarded videos to the game's listeners. Start claims the shared instance and installs the kit's
 * callbacks, through which app-open and rewarded events come back. A banner request first empties
 * both slots, then a delayed sequence shows the new banner and records its kind, size and
 * position. HideCurrentBanner and ShowPreviousCurrentBanner use that record to take a banner away
 * and bring it back around an app-open ad.
 */
#include "game/ads/AdsWrapper.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdsKit.h"
#include "platform/ui/Text.h"

namespace tk {

// Names for the values of CurrentBanner, indexed by the value itself: 2 gives "Big". The order and
// count() must follow the enum whenever a value is added.
template <>
struct EnumNames<AdsWrapper::CurrentBanner> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Nothing", "Smart", "Big"};
        return n;
    }
    static int count() { return 3; }
};

TK_COMPONENT(AdsWrapper) {
    // Required because ShowRewardedAd and RewardedAdSuccessCalled write to the status text without
    // a null check.
    r.required("_txtStatus", &AdsWrapper::_txtStatus);
    r.field("RespawnPreviousBanner", &AdsWrapper::RespawnPreviousBanner);
    r.op("HideBanner", &AdsWrapper::HideBanner);
    r.op("HideBigBanner", &AdsWrapper::HideBigBanner);
    r.op("HideAllBanner", &AdsWrapper::HideAllBanner);
    r.op("ShowInterstitial", &AdsWrapper::ShowInterstitial);
    r.op("ShowRewardedAd", &AdsWrapper::ShowRewardedAd);
    r.op("RewardedAdSuccessCalled", &AdsWrapper::RewardedAdSuccessCalled);
    r.op("RewardedAdNotAvailable", &AdsWrapper::RewardedAdNotAvailable);
    r.op("RewardedAdClosedEarly", &AdsWrapper::RewardedAdClosedEarly);
    r.op("HideCurrentBanner", &AdsWrapper::HideCurrentBanner);
    r.op("ShowPreviousCurrentBanner", &AdsWrapper::ShowPreviousCurrentBanner);
    r.op("TestingBannerButton", &AdsWrapper::TestingBannerButton);
    r.op("TestingBigBannerButton", &AdsWrapper::TestingBigBannerButton);
    r.op("ThoraAlagSeCallKAro", &AdsWrapper::ThoraAlagSeCallKAro);
}

void AdsWrapper::Start() {
    // The return comes before the kit's callbacks are set, so they stay bound to the first wrapper
    // when a second one starts.
    if (instance) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    // With nothing stored this is 0, and every value but 1 initialises the kit without consent.
    int stored = store().getInt(ConsentValue, 0);
    AdsKit& kit = engine().service<AdsKit>();
    // The kit keeps these callbacks, so they hold a Ref and test it on each call: once the wrapper
    // is gone they do nothing.
    Ref<AdsWrapper> self = this;
    kit.beforeAppOpen = [self] {
        if (self) self->HideCurrentBanner();
    };
    kit.afterAppOpen = [self] {
        if (self) self->ShowPreviousCurrentBanner();
    };
    kit.rewardedUnavailable = [self] {
        if (self) self->RewardedAdNotAvailable();
    };
    kit.rewardedDismissed = [self] {
        if (self) self->RewardedAdClosedEarly();
    };
    // This callback needs no wrapper at all, so it captures just the log's address and the stored
    // value.
    Log* gameLog = &log();
    kit.Initialize(stored == 1, [gameLog, stored] {
        gameLog->Info("Initialized with consent : " + std::to_string(stored));
    });
}

// Both parameters are taken by value on purpose: the coroutine keeps its own copies, so the action
// is still there after the wait, when the caller's temporary is gone.
Sequence AdsWrapper::WaitForSecondsAndExecuteRealTime(float waitTime, std::function<void()> _action) {
    co_await WaitForSecondsRealtime(waitTime);
    _action();
}

// The delay must stay longer than the 0.05 s in HideAllBanner. Its late HideBigBanner sets
// _currentBanner to Nothing, and would wipe out the Smart set here if it ran second. Until the
// 0.11 s are over, _currentBanner reads Nothing although a banner is on its way.
void AdsWrapper::ShowBanner(AdSize size, AdPosition position) {
    HideAllBanner();
    StartSequence(WaitForSecondsAndExecuteRealTime(0.11f, [this, size, position] {
        engine().service<AdsKit>().ShowBanner(size, position);
        _currentBanner = CurrentBanner::Smart;
        _prevoisAdSize = size;
        _prevoisAdPos = position;
    }));
}

// Works like ShowBanner, but the order matters more: the pending HideBigBanner empties the same
// slot this fills, so a show before 0.05 s would be hidden again.
void AdsWrapper::ShowBigBanner(AdSize size, AdPosition position) {
    HideAllBanner();
    StartSequence(WaitForSecondsAndExecuteRealTime(0.2f, [this, size, position] {
        engine().service<AdsKit>().ShowLargeBanner(size, position);
        _currentBanner = CurrentBanner::Big;
        _prevoisAdSize = size;
        _prevoisAdPos = position;
    }));
}

void AdsWrapper::HideBanner() {
    engine().service<AdsKit>().HideBanner();
    _currentBanner = CurrentBanner::Nothing;
}

void AdsWrapper::HideBigBanner() {
    engine().service<AdsKit>().HideLargeBanner();
    _currentBanner = CurrentBanner::Nothing;
}

void AdsWrapper::HideAllBanner() {
    HideBanner();
    StartSequence(WaitForSecondsAndExecuteRealTime(0.05f, [this] { HideBigBanner(); }));
    _currentBanner = CurrentBanner::Nothing;
}

// Remembers which kind was up, then empties its slot. Size and position are left alone, because
// the restore reads them from the last banner shown. A second call before a restore finds Nothing
// and overwrites the remembered kind.
void AdsWrapper::HideCurrentBanner() {
    switch (_currentBanner) {
    case CurrentBanner::Nothing:
        _previousBanner = CurrentBanner::Nothing;
        HideAllBanner();
        break;
    case CurrentBanner::Smart:
        _previousBanner = CurrentBanner::Smart;
        HideBanner();
        break;
    case CurrentBanner::Big:
        _previousBanner = CurrentBanner::Big;
        HideBigBanner();
        break;
    }
    _currentBanner = CurrentBanner::Nothing;
}

// Goes through the normal show methods, so the banner returns after their usual delay and becomes
// the current one again. _previousBanner is not cleared here; the next HideCurrentBanner replaces
// it.
void AdsWrapper::ShowPreviousCurrentBanner() {
    if (!RespawnPreviousBanner) return;
    switch (_previousBanner) {
    case CurrentBanner::Nothing:
        log().Info("No Ad to show");
        break;
    case CurrentBanner::Smart:
        ShowBanner(_prevoisAdSize, _prevoisAdPos);
        break;
    case CurrentBanner::Big:
        ShowBigBanner(_prevoisAdSize, _prevoisAdPos);
        break;
    }
}

void AdsWrapper::ShowInterstitial() {
    engine().service<AdsKit>().ShowInterstitial();
}

void AdsWrapper::ShowRewardedAd() {
    AdsKit& kit = engine().service<AdsKit>();
    if (!kit.isRewardedReady()) {
        _txtStatus->SetText("Show rewarded video not available popup");
        return;
    }
    // Held as a Ref for the same reason as in Start: the video may end after the wrapper has gone.
    Ref<AdsWrapper> self = this;
    kit.ShowRewarded([self] {
        if (self) self->RewardedAdSuccessCalled();
    });
}

// Reached from the kit's reward callback and also from VideoAdsHandler when its own rewarded video
// completes, so listeners hear of both networks in the same way.
void AdsWrapper::RewardedAdSuccessCalled() {
    log().Info("RewardedAdSuccessCalled");
    _txtStatus->SetText("Implement your reward here OR call from here");
    TellRewardListeners(RewardOutcome::Earned);
}

void AdsWrapper::RewardedAdNotAvailable() {
    log().Info("rewarded ad not available, show UI accordingly");
    TellRewardListeners(RewardOutcome::Unavailable);
}

void AdsWrapper::RewardedAdClosedEarly() {
    log().Info("rewarded ad closed before its reward");
    TellRewardListeners(RewardOutcome::ClosedEarly);
}

// Entries are not checked for duplicates: an owner that registers twice is told twice.
void AdsWrapper::ListenForReward(Ref<Component> owner, RewardListener listener) {
    m_rewardListeners.push_back({owner, std::move(listener)});
}

void AdsWrapper::TellRewardListeners(RewardOutcome outcome) {
    // Listeners of an unloaded scene are gone; a listener may add another while it is told.
    std::erase_if(m_rewardListeners, [](const Listening& l) { return !l.owner; });
    // Iterates over a copy, since a listener that registers another would grow the vector and
    // could invalidate the loop's iterators. The newcomer is first told at the next outcome. The
    // owner is tested again in the loop because an earlier listener may have destroyed it.
    std::vector<Listening> told = m_rewardListeners;
    for (const Listening& l : told)
        if (l.owner) engine().Guard(l.owner.get(), "reward listener", [&] { l.listener(outcome); });
}

void AdsWrapper::TestingBannerButton() {
    ShowBanner(AdSize::Banner(), AdPosition::Top);
}

void AdsWrapper::TestingBigBannerButton() {
    ShowBigBanner(AdSize::MediumRectangle(), AdPosition::Top);
}

// Calls the kit directly, with no hiding, no delay and no record, so currentBanner() keeps the
// value it had before.
void AdsWrapper::ThoraAlagSeCallKAro() {
    engine().service<AdsKit>().ShowLargeBanner(AdSize::MediumRectangle(), AdPosition::Top);
}

} // namespace tk
