#pragma once
// The bot's run through the levels (--bot-levels): from the menu, level 1 to the last one after
// another, with the taps a player makes between them: the consent answer, the start-up video and ads
// closed, Play, the next level's button, Next on the level-complete panel. One tap a second.

#include <string_view>

namespace tk {

class Bot;
class Engine;

class MenuRun {
public:
    explicit MenuRun(Engine& engine) : m_engine(engine) {}

    /// Each frame while no level is being played (in the menus, after a level's end, under an ad).
    void Tap(Bot& bot);
    /// A level ended with `result`; a completed one leads on to the next.
    void LevelEnded(std::string_view result);
    /// True once back in the level selection after the last level.
    [[nodiscard]] bool done() const { return m_done; }
    /// A full-screen ad covers the screen (the player sees it and closes it).
    [[nodiscard]] bool AdShowing() const;
    /// A video (the start-up video, a video ad) plays full screen with its skip control.
    [[nodiscard]] bool VideoPlaying() const;

private:
    Engine& m_engine;
    int m_nextLevel = 1; // the level whose button the run taps next
    bool m_done = false;
    bool m_consentGiven = false;
    double m_nextTap = 0;
};

} // namespace tk
