#pragma once
// One displayed frame of the game in a window: SDL's events, the screen's size and full-screen
// requests, input, one engine tick with the real frame time, due screenshots, the trace, presenting.
// The desktop runs frames in a loop of its own; the browser calls Frame from its animation callback.

#include <functional>
#include <iosfwd>

#include <SDL.h>

#include "platform/headless/CommandLine.h"
#include "platform/sdl/SdlInput.h"

namespace tk {

class GameSession;
class SdlDisplay;

class WindowLoop {
public:
    /// `paceItself`: wait out the rest of a display frame when presenting does not (no vsync). The
    /// browser paces its callbacks itself and must not be blocked.
    WindowLoop(const RunOptions& options, std::ostream& err, GameSession& session, SdlDisplay& display,
               bool paceItself);

    /// Connects the display, opens the input devices and loads the start scene.
    void Begin();
    /// Runs one frame; false once the game should stop (quit, the window closed, --until reached).
    bool Frame();
    /// Disconnects the display and closes the session; returns the exit code (1 when a screenshot
    /// failed, else 0).
    int End();

    /// Called with every SDL event before the input sees it (the browser's own keys, say).
    void SetEventHook(std::function<void(const SDL_Event&)> hook) { m_hook = std::move(hook); }
    /// Takes the game's full-screen requests instead of the display (a browser asks its page).
    void SetFullScreenHandler(std::function<void(bool)> handler) { m_fullScreenHandler = std::move(handler); }
    [[nodiscard]] SdlInput& input() { return m_input; }
    /// Seconds of the run so far (the sum of the frame times): the clock of the input script.
    [[nodiscard]] double elapsed() const { return m_elapsed; }
    [[nodiscard]] GameSession& session() { return m_session; }

private:
    void HandleEvent(const SDL_Event& e);
    void SetFullScreen(bool full);

    const RunOptions& m_options;
    std::ostream& m_err;
    GameSession& m_session;
    SdlDisplay& m_display;
    SdlInput m_input;
    std::function<void(const SDL_Event&)> m_hook;
    std::function<void(bool)> m_fullScreenHandler;
    bool m_paceItself;
    bool m_quit = false;
    bool m_failed = false;
    bool m_presented = false; ///< the first frame's swap has returned (traced as `presented`)
    int m_seenRequests = 0;
    double m_nominalFrame = 1.0 / 60.0;
    double m_elapsed = 0;
    double m_dt = 1.0 / 60.0;
    Uint64 m_frequency = 1;
    Uint64 m_last = 0;
};

} // namespace tk
