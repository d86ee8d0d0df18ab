#pragma once
// The level-complete panel's "Double coins" button: plays a rewarded video through the game's ads
// (the ads kit when it has one ready, else the video-ads handler's rewarded placement) and doubles
// the coins of the completion when the video's reward arrives, once. A video closed early or not to
// be had grants nothing and says so on the panel; the button can be pressed again then.

#include "game/ads/AdsWrapper.h"
#include "platform/core/Component.h"

namespace tk {

class LevelScore;
class Text;

class DoubleCoins : public Component {
public:
    Ref<LevelScore> score; ///< the completion whose coins are doubled
    Ref<Text> note;        ///< says what became of the video

    /// The button: asks for a rewarded video, unless the coins are doubled or a video is on its way.
    void Watch();

    [[nodiscard]] bool doubled() const { return m_doubled; }

private:
    void Ended(AdsWrapper::RewardOutcome outcome);
    void SetButton(bool interactable);

    bool m_listening = false; ///< the ad wrapper tells this button how its videos end
    bool m_waiting = false;   ///< a video was asked for and has not ended
    bool m_doubled = false;
};

} // namespace tk
