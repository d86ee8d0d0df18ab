/*
 * Begin prepares the display, devices, scene and clock; Frame is then called until it returns
 * false, and End gives the exit code. Each Frame drains the events, applies size and full-screen
 * changes, ticks the engine by the time the previous frame took, saves due screenshots, presents,
 * and measures the time for the next tick. Events reach the game through HandleEvent, which deals
 * with the window's own matters before passing them to SdlInput.
 */
#include "platform/sdl/WindowLoop.h"

#include <algorithm>
#include <ostream>

#include "platform/headless/GameSession.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/services/Application.h"
#include "platform/ui/UiSystem.h"

namespace tk {

WindowLoop::WindowLoop(const RunOptions& options, std::ostream& err, GameSession& session,
                       SdlDisplay& display, bool paceItself)
    : m_options(options), m_err(err), m_session(session), m_display(display),
      m_input(session.engine().input()), m_paceItself(paceItself) {
}

void WindowLoop::Begin() {
    Engine& engine = m_session.engine();
    engine.service<RenderService>().SetBackend(&m_display);
    m_input.OpenDevices();
    // Requests made up to now count as seen; one made while the start scene loads is carried out
    // by the first Frame.
    m_seenRequests = engine.service<Screen>().resolutionRequests;
    m_session.LoadStartScene();
    // A reported rate of 0 counts as 1, which avoids dividing by zero; 60 Hz gives about 16.7 ms.
    m_nominalFrame = 1.0 / std::max(m_display.refreshRate(), 1);
    m_dt = m_nominalFrame;
    m_frequency = SDL_GetPerformanceFrequency();
    // Read last, so that loading the scene does not count as part of the first frame.
    m_last = SDL_GetPerformanceCounter();
}

bool WindowLoop::Frame() {
    Engine& engine = m_session.engine();
    Screen& screen = engine.service<Screen>();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(e);
    if (m_quit) return false;
    // Comparing the counter also catches a request that repeats the previous one. With the
    // `windowed` option a request for full screen is turned into one for a window.
    if (screen.resolutionRequests != m_seenRequests) {
        m_seenRequests = screen.resolutionRequests;
        SetFullScreen(screen.fullScreen && !m_options.windowed);
    }
    m_display.RefreshGeometry();
    screen.width = m_display.screenWidth();
    screen.height = m_display.screenHeight();
    // How big a reference pixel is in the window's points sizes the interface for the screen (a
    // scene without an interface has no UI system, and gets none made here).
    if (UiSystem* ui = engine.findService<UiSystem>()) {
        const WindowGeometry& g = m_display.geometry();
        // On a high-density display with 720 window points over 1440 drawable pixels this is 0.5.
        float toPoints = g.drawableHeight > 0
                             ? static_cast<float>(g.windowHeight) / static_cast<float>(g.drawableHeight)
                             : 1;
        ui->SetPointsPerReference(static_cast<float>(g.area.height) / kReferenceHeight * toPoints);
    }
    m_input.Update();

    // Advanced before the script is asked, so input due within this frame is queued ahead of its
    // tick.
    m_elapsed += m_dt;
    ScriptPlayer& player = m_session.player();
    player.QueueDue(m_elapsed);
    engine.Tick(m_dt);
    for (const std::string& file : player.TakeDueScreenshots()) {
        std::string error;
        if (!m_display.SaveScreenshot(file, error)) {
            m_err << "screenshot " << file << ": " << error << "\n";
            // The run goes on after a failed screenshot, but End will return 1.
            m_failed = true;
        }
    }
    m_session.ReportUntakenPointers();
    m_session.FlushTrace();
    if (m_session.traceFailed()) { // no record of the run can be kept: it ends, saying why
        m_err << "tanker-run: " << m_session.traceError() << "\n";
        m_failed = true;
        return false;
    }
    m_display.Present();
    // The first frame is on screen once its swap returns: traced (and written out) for the tools that
    // time the start.
    if (!m_presented) {
        m_presented = true;
        if (engine.trace().enabled()) {
            engine.trace().Emit("presented", {});
            m_session.FlushTrace();
        }
    }
    // Tested after presenting, so the frame that reaches the limit is still shown.
    if (engine.quitRequested() || (m_options.until && m_elapsed >= *m_options.until)) return false;

    Uint64 now = SDL_GetPerformanceCounter();
    double spent = static_cast<double>(now - m_last) / static_cast<double>(m_frequency);
    // Without vsync the loop keeps the display's pace itself.
    if (m_paceItself && !m_display.vsync() && spent < m_nominalFrame) {
        // At 60 Hz with 10 ms spent, 6.67 ms remain and the cast makes that 6. The clock is read
        // again because a sleep can last longer than asked.
        SDL_Delay(static_cast<Uint32>((m_nominalFrame - spent) * 1000.0));
        now = SDL_GetPerformanceCounter();
        spent = static_cast<double>(now - m_last) / static_cast<double>(m_frequency);
    }
    m_last = now;
    // After a stall of two seconds the game advances by only a quarter of a second, and m_elapsed
    // falls behind real time by the rest.
    m_dt = std::clamp(spent, 0.0, 0.25);
    return true;
}

int WindowLoop::End() {
    if (m_quit) m_session.engine().log().Info("The window was closed; quitting");
    // The service must not keep a pointer to a display that this loop only borrows.
    m_session.engine().service<RenderService>().SetBackend(nullptr);
    m_session.Close();
    return m_failed ? 1 : 0;
}

void WindowLoop::HandleEvent(const SDL_Event& e) {
    // The hook sees every event, the quit included.
    if (m_hook) m_hook(e);
    if (e.type == SDL_QUIT) {
        m_quit = true;
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_quit = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m_display.RefreshGeometry();
        // A minimised window, or a page in a background tab (SDL's browser backend reports it so).
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            m_session.engine().service<Application>().SetHidden(true);
        if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
            m_session.engine().service<Application>().SetHidden(false);
    }
    // Repeats are skipped, or holding F11 would keep switching back and forth. The key still goes
    // on to the input below.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11)
        SetFullScreen(!m_display.fullScreen());
    m_input.Handle(e, m_display.geometry());
}

void WindowLoop::SetFullScreen(bool full) {
    if (m_fullScreenHandler)
        m_fullScreenHandler(full);
    else
        m_display.SetFullScreen(full);
}

} // namespace tk
