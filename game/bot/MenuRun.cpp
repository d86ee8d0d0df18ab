#include "game/bot/MenuRun.h"

#include <string>

#include "game/menu/Levels.h"
#include "platform/bot/Bot.h"
#include "platform/core/Engine.h"
#include "platform/services/AdsKit.h"
#include "platform/services/VideoAdsService.h"

namespace tk {

void MenuRun::Tap(Bot& bot) {
    if (bot.now() < m_nextTap) return;
    std::string level = "Level" + std::to_string(m_nextLevel) + "Button";
    if (!bot.inLevel() && m_nextLevel > kLevelCount && bot.Showing("LevelSelectionPanel")) {
        m_done = true;
        return;
    }
    // What stands between one level and the next, in the order a player meets it.
    for (const std::string& button : {std::string("ConsentAccept"), std::string(VideoAdsService::kSkipTarget),
                                      std::string(AdsKit::kCloseTarget), std::string("RateLaterButton"),
                                      std::string("NextButton"), level, std::string("PlayButton")}) {
        // The ad's close and the video's skip are controls the services draw over everything, not
        // objects of the scene: the bot sees them while an ad or a video covers the screen.
        bool shown = button == AdsKit::kCloseTarget           ? AdShowing()
                     : button == VideoAdsService::kSkipTarget ? VideoPlaying()
                     : button == "ConsentAccept" ? !m_consentGiven && bot.Showing("ConsentPrompt")
                                                 : bot.Showing(button);
        if (!shown) continue;
        if (button == "PlayButton" && m_nextLevel > kLevelCount) return;
        bot.Tap(button);
        m_nextTap = bot.now() + 1.0;
        m_consentGiven = m_consentGiven || button == "ConsentAccept"; // the prompt asks once a run
        return;
    }
}

void MenuRun::LevelEnded(std::string_view result) {
    if (result == "complete") ++m_nextLevel;
}

bool MenuRun::VideoPlaying() const {
    return m_engine.service<VideoAdsService>().isPlaying();
}

bool MenuRun::AdShowing() const {
    return m_engine.service<AdsKit>().overlay() != AdOverlay::None;
}

} // namespace tk
