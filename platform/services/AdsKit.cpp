/*
 * Keeps the state of two banner slots and of at most one full-screen ad, and turns the game's
 * requests into state changes, trace records and callbacks. Banner calls only overwrite their own
 * slot. Full-screen requests end in Open, which starts the clock that CloseOverlay later reads to
 * decide whether a reward was earned. The pointer filter registered at construction leads the
 * player's press to CloseOverlay. Callbacks into the game go through Call, and only the completion
 * given to Initialize waits for BeginFrame.
 */
#include "platform/services/AdsKit.h"

#include "platform/core/Engine.h"

namespace tk {

namespace {
const char* OverlayName(AdOverlay kind) {
    switch (kind) {
    case AdOverlay::Interstitial:
        return "interstitial";
    case AdOverlay::Rewarded:
        return "rewarded";
    case AdOverlay::AppOpen:
        return "app_open";
    case AdOverlay::None:
        break;
    }
    return "none";
}

std::vector<double> SizeValue(AdSize size) {
    return {static_cast<double>(size.width), static_cast<double>(size.height)};
}
} // namespace

AdsKit::AdsKit(Engine& engine) : m_engine(engine) {
    m_filter =
        std::make_shared<UiSystem::PointerFilter>([this](const PointerEvent& e) { return FilterPointer(e); });
    engine.service<UiSystem>().AddPointerFilter(m_filter);
}

void AdsKit::BeginFrame() {
    if (m_posted.empty()) return;
    std::vector<std::function<void()>> calls;
    // Swapping the queue out first lets a completion call Initialize again: the new entry lands in
    // the emptied m_posted and runs next frame, and the vector being walked does not change.
    calls.swap(m_posted);
    for (const auto& call : calls)
        Call(call, "ads kit completion");
}

// An unset hook is skipped here, so callers pass theirs without checking it.
void AdsKit::Call(const std::function<void()>& fn, const char* what) {
    if (fn) m_engine.Guard(nullptr, what, fn);
}

void AdsKit::Initialize(bool consent, std::function<void()> onComplete) {
    m_initialized = true;
    m_consent = consent;
    if (m_engine.trace().enabled())
        m_engine.trace().Emit("adskit", {{"op", std::string("init")}, {"consent", consent}});
    if (onComplete) m_posted.push_back(std::move(onComplete));
}

void AdsKit::ShowBanner(AdSize size, AdPosition position) {
    m_banner = {true, size, position};
    if (m_engine.trace().enabled())
        m_engine.trace().Emit("adskit", {{"op", std::string("show_banner")},
                                         {"size", SizeValue(size)},
                                         {"position", std::string(AdPositionName(position))}});
}

void AdsKit::HideBanner() {
    m_banner.shown = false;
    if (m_engine.trace().enabled()) m_engine.trace().Emit("adskit", {{"op", std::string("hide_banner")}});
}

void AdsKit::ShowLargeBanner(AdSize size, AdPosition position) {
    m_largeBanner = {true, size, position};
    if (m_engine.trace().enabled())
        m_engine.trace().Emit("adskit", {{"op", std::string("show_large_banner")},
                                         {"size", SizeValue(size)},
                                         {"position", std::string(AdPositionName(position))}});
}

void AdsKit::HideLargeBanner() {
    m_largeBanner.shown = false;
    if (m_engine.trace().enabled())
        m_engine.trace().Emit("adskit", {{"op", std::string("hide_large_banner")}});
}

void AdsKit::ShowInterstitial() {
    // Traced before the checks below, so a request that is dropped or sent to the fall-back still
    // shows up.
    if (m_engine.trace().enabled())
        m_engine.trace().Emit("adskit",
                              {{"op", std::string("show_interstitial")}, {"ready", interstitialReady}});
    if (m_overlay != AdOverlay::None) {
        m_engine.log().Info("ads kit: interstitial dropped, another full-screen ad is on screen");
        return;
    }
    if (interstitialReady)
        Open(AdOverlay::Interstitial);
    else
        Call(interstitialFallback, "interstitial fall-back");
}

void AdsKit::ShowRewarded(std::function<void()> onReward) {
    if (m_engine.trace().enabled())
        m_engine.trace().Emit("adskit", {{"op", std::string("show_rewarded")}, {"ready", rewardedReady}});
    // A request made while another ad is up also counts as unavailable, so the caller gets an
    // answer. m_onReward stays untouched on this path, which keeps the callback of a rewarded ad
    // already showing.
    if (!rewardedReady || m_overlay != AdOverlay::None) {
        Call(rewardedUnavailable, "rewarded ad not available");
        return;
    }
    m_onReward = std::move(onReward);
    Open(AdOverlay::Rewarded);
}

void AdsKit::ReturnToForeground() {
    if (!appOpenAllowed || m_overlay != AdOverlay::None) return;
    // Runs before Open, so overlay() still reports None inside this hook.
    Call(beforeAppOpen, "before the app-open ad");
    if (m_engine.trace().enabled()) m_engine.trace().Emit("adskit", {{"op", std::string("app_open")}});
    Open(AdOverlay::AppOpen);
}

void AdsKit::Open(AdOverlay kind) {
    m_overlay = kind;
    m_overlaySince = m_engine.time().realtimeSinceStartup();
}

double AdsKit::overlaySeconds() const {
    return m_overlay == AdOverlay::None ? 0 : m_engine.time().realtimeSinceStartup() - m_overlaySince;
}

void AdsKit::CloseOverlay() {
    if (m_overlay == AdOverlay::None) return;
    AdOverlay closed = m_overlay;
    // Cleared before the callbacks below, so one of them can open the next ad at once.
    m_overlay = AdOverlay::None;
    // m_overlaySince still holds the closed ad's opening time. With rewardedSeconds at 3, closing
    // after 3.0 seconds earns the reward and after 2.5 does not; the 1e-6 absorbs rounding in the
    // subtraction.
    bool watched = closed == AdOverlay::Rewarded &&
                   m_engine.time().realtimeSinceStartup() - m_overlaySince >= rewardedSeconds - 1e-6;
    if (m_engine.trace().enabled()) {
        std::vector<std::pair<std::string, TraceValue>> fields = {{"op", std::string("close")},
                                                                  {"ad", std::string(OverlayName(closed))}};
        if (closed == AdOverlay::Rewarded) fields.emplace_back("rewarded", watched);
        m_engine.trace().Emit("adskit", std::move(fields));
    }
    if (closed == AdOverlay::Rewarded) {
        // Moved out before the call, so a reward that calls ShowRewarded again can store a new
        // callback without losing it. When the ad was closed early the old callback is dropped
        // uncalled.
        std::function<void()> reward = std::move(m_onReward);
        m_onReward = nullptr;
        if (watched)
            Call(reward, "rewarded ad reward");
        else
            Call(rewardedDismissed, "rewarded ad closed early");
    } else if (closed == AdOverlay::AppOpen) {
        Call(afterAppOpen, "after the app-open ad");
    }
}

bool AdsKit::FilterPointer(const PointerEvent& e) {
    if (m_overlay == AdOverlay::None) return false;
    // An event without a target is judged by its position in the close corner; one with a target
    // must name the close target, wherever it lies.
    bool onClose = e.target.empty() ? kCloseButton.Contains(e.position) : e.target == kCloseTarget;
    if (e.down && onClose) CloseOverlay();
    return true; // a full-screen ad takes every press while it is up
}

} // namespace tk
