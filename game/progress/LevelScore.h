#pragma once
// The level's score, on the HUD object beside UIController: it counts the level's game time from its
// start, and when the HUD completes the level it works out the stars against the level's par, stores
// the best time, the stars and the coins earned less what car hits cost (StoredProgress), traces
// `score`, and fills the
// level-complete panel: the time, the best, "New best!", the stars one by one (a tween and a sound
// each, once no full-screen ad covers the panel) and the coins counting up. All of it runs in real
// time, since the panel stops game time.

#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace tk {

class Text;
class UiTween;

class LevelScore : public Component {
public:
    float par = 0;                   ///< game seconds: the driving bot's time, written by the level tools
    std::vector<Ref<UiTween>> stars; ///< the panel's three stars, opened one by one
    Ref<Text> timeText;              ///< "Time: 1:02.3"
    Ref<Text> bestText;              ///< "Best: 0:58.1"
    Ref<GameObject> newBest;         ///< shown when the run beat an earlier best time
    Ref<Text> coinsText;             ///< "+245 coins", counting up
    Ref<Text> totalText;             ///< "You have 1234 coins"
    AudioClip starSound;             ///< played with each star
    AudioClip coinSound;             ///< played as the coins count up
    float starInterval = 0.45f;      ///< real seconds from one star to the next
    float countSeconds = 1.0f;       ///< real seconds the coins take to count up

    /// Notes when the level's game time starts; says so once when the scene sets no par.
    void Start() override;
    /// The completion: scores, stores and traces it and starts the panel's reveal. Once per level.
    void Score();
    /// A rewarded video doubled the coins: the count goes on to the new figure.
    void AddDoubled(int extra, int total);
    /// Takes `coins` off what the level's completion earns (a car hit): never below none earned.
    void Penalise(int coins) { m_penalty += coins; }
    /// Coins taken off so far in this level.
    [[nodiscard]] int penalty() const { return m_penalty; }

    [[nodiscard]] bool scored() const { return m_scored; }
    [[nodiscard]] int earnedCoins() const { return m_earned; }
    [[nodiscard]] int starsEarned() const { return m_stars; }
    [[nodiscard]] int timeMs() const { return m_ms; }

    /// "1:02.3": minutes, seconds and tenths of `ms`.
    [[nodiscard]] static std::string FormatTime(int ms);

private:
    Sequence Reveal(float panelSeconds, bool beatBest);
    /// A full-screen ad or video is up, or a video is on its way.
    [[nodiscard]] bool AdInTheWay() const;
    void ShowCoins(int shown);

    double m_start = 0;
    bool m_scored = false;
    int m_ms = 0, m_stars = 0, m_earned = 0;
    int m_penalty = 0;     ///< coins taken off this level's earnings
    int m_coinsBefore = 0; ///< held before this completion's coins
    int m_target = 0;      ///< what the count runs up to (the earned coins, doubled later perhaps)
};

} // namespace tk
