/*
 * Times a level, turns the time into stars and coins, stores them and then plays them back on the
 * complete panel. Score does the reckoning and storing at once, and Reveal only animates figures
 * that are already settled, so cutting the animation short loses no coins. Both the count and a
 * later doubling keep to one rule: m_coinsBefore plus m_target is the total the player holds.
 */
#include "game/progress/LevelScore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/hud/UIController.h"
#include "game/level/GameManager.h"
#include "game/progress/CoinRule.h"
#include "game/progress/StarRule.h"
#include "game/progress/StoredProgress.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/AdsKit.h"
#include "platform/services/VideoAdsService.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"

namespace tk {

namespace {
constexpr float kCountStep = 0.05f; // real seconds between two figures of the count-up

// Exact milliseconds for the log, with three padded decimals: 62045 gives "62.045".
std::string Seconds(int ms) {
    return std::to_string(ms / 1000) + "." + std::to_string(ms / 100 % 10) + std::to_string(ms / 10 % 10) +
           std::to_string(ms % 10);
}
} // namespace

TK_COMPONENT(LevelScore) {
    r.field("par", &LevelScore::par);
    r.required("stars", &LevelScore::stars);
    r.required("timeText", &LevelScore::timeText);
    r.required("bestText", &LevelScore::bestText);
    r.required("newBest", &LevelScore::newBest);
    r.required("coinsText", &LevelScore::coinsText);
    r.required("totalText", &LevelScore::totalText);
    r.field("starSound", &LevelScore::starSound);
    r.field("coinSound", &LevelScore::coinSound);
    r.field("starInterval", &LevelScore::starInterval);
    r.field("countSeconds", &LevelScore::countSeconds);
}

// Rounds to tenths before splitting into minutes and seconds, so a carry moves up properly: 59960
// ms becomes 600 tenths and reads "1:00.0", not "0:60.0". 62345 ms reads "1:02.3".
std::string LevelScore::FormatTime(int ms) {
    int tenths = (ms + 50) / 100;
    int seconds = tenths / 10;
    std::string s = std::to_string(seconds % 60);
    if (s.size() < 2) s = "0" + s;
    return std::to_string(seconds / 60) + ":" + s + "." + std::to_string(tenths % 10);
}

void LevelScore::Start() {
    m_start = time().time();
    if (par <= 0)
        log().Warning("LevelScore on \"" + gameObject().name +
                      "\": the level sets no par; every completion earns 1 star");
}

// Works in a fixed order: time and stars, old records, new records, coins, then the panel. The
// guard at the top keeps a second call from paying the coins again.
void LevelScore::Score() {
    if (m_scored) return;
    m_scored = true;
    // The scene's build index serves as the level number, both in the store's keys and in the coin
    // rule.
    int level = scenes().activeBuildIndex();
    m_ms = static_cast<int>(std::lround((time().time() - m_start) * 1000));
    m_stars = StarRule::StarsFor(m_ms, par);

    // The earlier best and stars are read before they are improved; read afterwards, the run would
    // be compared with itself and the bonus for the first 3 stars would never be paid.
    StoredProgress progress(store(), log());
    std::optional<int> earlierBest = progress.BestTimeMs(level);
    int earlierStars = progress.Stars(level);
    bool newBestTime = progress.ImproveBestTime(level, m_ms);
    progress.ImproveStars(level, m_stars);
    int best = newBestTime ? m_ms : *earlierBest;
    Ref<UIController> ui = GetComponent<UIController>();
    int deliveries = ui && ui->gm ? ui->gm->DeliveryPoint : 0;
    // Level 3 with 2 deliveries and a first 3 stars earns 30 + 30 + 40 + 75 + 100 = 275; a penalty
    // of 50 leaves 225. A penalty above the earnings gives 0, so car hits cannot eat into coins
    // already held.
    m_earned = std::max(0, CoinRule::CoinsFor(level, deliveries, m_stars, m_stars == 3 && earlierStars < 3) -
                               m_penalty);
    m_coinsBefore = progress.Coins();
    int total = progress.AddCoins(m_earned);
    // Taken from the stored totals and not from m_earned, since the store caps the coins: near the
    // cap the panel counts up only what was really added.
    m_target = total - m_coinsBefore;

    log().Info("score: level " + std::to_string(level) + " in " + Seconds(m_ms) + " s, " +
               std::to_string(m_stars) + " stars, best " + Seconds(best) + " s, +" +
               std::to_string(m_earned) + " coins (" + std::to_string(total) + ")");
    Trace& trace = engine().trace();
    if (trace.enabled())
        trace.Emit("score", {{"level", int64_t{level}},
                             {"time", m_ms / 1000.0},
                             {"stars", int64_t{m_stars}},
                             {"best", best / 1000.0},
                             {"newBest", newBestTime && earlierBest.has_value()},
                             {"coins", int64_t{m_earned}},
                             {"penalty", int64_t{m_penalty}},
                             {"total", int64_t{total}}});

    timeText->SetText("Time: " + FormatTime(m_ms));
    bestText->SetText("Best: " + FormatTime(best));
    newBest->SetActive(false);
    ShowCoins(0);
    float panelSeconds = 0;
    if (ui && ui->LevelCompletePanel)
        if (Ref<UiTween> tween = ui->LevelCompletePanel->GetComponent<UiTween>())
            panelSeconds = tween->Duration();
    // A first completion stores its time but is not announced as a new best, as there was no
    // earlier time to beat.
    StartSequence(Reveal(panelSeconds, newBestTime && earlierBest.has_value()));
}

// Expects `total` to include `extra` already. With 100 coins before and 115 earned, doubling
// passes 115 and 330: the target becomes 230 and the coins before stay 100.
void LevelScore::AddDoubled(int extra, int total) {
    m_target += extra;
    m_coinsBefore = total - m_target;
    ShowCoins(m_target);
}

void LevelScore::ShowCoins(int shown) {
    coinsText->SetText("+" + std::to_string(shown) + " coins");
    totalText->SetText("You have " + std::to_string(m_coinsBefore + shown) + " coins");
}

// A pending video call counts as well, so the stars do not start in the gap before the video
// appears.
bool LevelScore::AdInTheWay() const {
    const VideoAdsService& video = engine().service<VideoAdsService>();
    return engine().service<AdsKit>().overlay() != AdOverlay::None || video.isPlaying() ||
           video.pendingCalls() > 0;
}

Sequence LevelScore::Reveal(float panelSeconds, bool beatBest) {
    co_await WaitForSecondsRealtime(panelSeconds);
    // The completion's full-screen ad comes first: the stars land once the player sees the panel.
    while (AdInTheWay())
        co_await NextFrame{};
    Ref<AudioSource> speaker = GetComponent<AudioSource>();
    for (int i = 0; i < m_stars && i < static_cast<int>(stars.size()); ++i) {
        co_await WaitForSecondsRealtime(starInterval);
        // A star that is already open is left alone, since toggling it would close it.
        if (!stars[i]->isOpen) stars[i]->Toggle();
        if (speaker) speaker->PlayOneShot(starSound);
    }
    if (beatBest) newBest->SetActive(true);
    if (speaker && m_target > 0) speaker->PlayOneShot(coinSound);
    // At least one step, so a countSeconds of 0 does not divide by zero below. The default of 1
    // second gives 20 steps.
    int steps = std::max(1, static_cast<int>(countSeconds / kCountStep));
    for (int step = 1; step <= steps; ++step) {
        co_await WaitForSecondsRealtime(kCountStep);
        // The target is read afresh: coins doubled during the count carry it on.
        ShowCoins(m_target * step / steps);
    }
    // Ends the count on the exact target, whatever was doubled in the meantime.
    ShowCoins(m_target);
}

} // namespace tk
