#include "platform/sdl/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "platform/headless/GameSession.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlUrlBackend.h"
#include "platform/services/Application.h"

namespace tk {

namespace {
// Starts SDL's video and says whether it found a real display (not the offscreen or dummy driver).
bool HasDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
    // With neither X11 nor Wayland named, probing would only print the drivers' own complaints.
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) return false;
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    bool real = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

class Loop {
public:
    Loop(const RunOptions& options, std::ostream& err, GameSession& session, SdlDisplay& display)
        : m_options(options), m_err(err), m_session(session), m_display(display),
          m_input(session.engine().input()) {}

    int Run() {
        Engine& engine = m_session.engine();
        Screen& screen = engine.service<Screen>();
        RenderService& render = engine.service<RenderService>();
        render.SetBackend(&m_display);
        m_input.OpenDevices();
        int seenRequests = screen.resolutionRequests;
        m_session.LoadStartScene();

        const double nominalFrame = 1.0 / std::max(m_display.refreshRate(), 1);
        Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        double elapsed = 0, dt = nominalFrame;
        bool failed = false;
        while (!m_quit) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                HandleEvent(e);
            if (m_quit) break;
            if (screen.resolutionRequests != seenRequests) {
                seenRequests = screen.resolutionRequests;
                m_display.SetFullScreen(screen.fullScreen && !m_options.windowed);
            }
            m_display.RefreshGeometry();
            screen.width = m_display.screenWidth();
            screen.height = m_display.screenHeight();
            m_input.Update();

            elapsed += dt;
            ScriptPlayer& player = m_session.player();
            player.QueueDue(elapsed);
            engine.Tick(dt);
            for (const std::string& file : player.TakeDueScreenshots()) {
                std::string error;
                if (!m_display.SaveScreenshot(file, error)) {
                    m_err << "screenshot " << file << ": " << error << "\n";
                    failed = true;
                }
            }
            m_session.ReportUntakenPointers();
            m_session.FlushTrace();
            m_display.Present();
            if (engine.quitRequested() || (m_options.until && elapsed >= *m_options.until)) break;

            Uint64 now = SDL_GetPerformanceCounter();
            double spent = static_cast<double>(now - last) / static_cast<double>(frequency);
            // Without vsync the loop keeps the display's pace itself.
            if (!m_display.vsync() && spent < nominalFrame) {
                SDL_Delay(static_cast<Uint32>((nominalFrame - spent) * 1000.0));
                now = SDL_GetPerformanceCounter();
                spent = static_cast<double>(now - last) / static_cast<double>(frequency);
            }
            last = now;
            dt = std::clamp(spent, 0.0, 0.25);
        }
        if (m_quit) engine.log().Info("The window was closed; quitting");
        render.SetBackend(nullptr);
        m_session.Close();
        return failed ? 1 : 0;
    }

private:
    void HandleEvent(const SDL_Event& e) {
        if (e.type == SDL_QUIT) {
            m_quit = true;
            return;
        }
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_quit = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m_display.RefreshGeometry();
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11)
            m_display.SetFullScreen(!m_display.fullScreen());
        m_input.Handle(e, m_display.geometry());
    }

    const RunOptions& m_options;
    std::ostream& m_err;
    GameSession& m_session;
    SdlDisplay& m_display;
    SdlInput m_input;
    bool m_quit = false;
};
} // namespace

int RunWindow(const RunOptions& options, std::ostream& err, const std::string& program) {
    // Touch reaches the game as fingers; SDL's copies of them as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!HasDisplay()) {
        err << program << ": no display to open a window on; run headless with '" << program
            << " --headless --trace -' or take a screenshot with '" << program
            << " --headless --screenshot-at 2 shot.png'\n";
        SDL_Quit();
        return kNoDisplayExitCode;
    }
    int code = 0;
    {
        std::unique_ptr<GameSession> session = GameSession::Open(options, err);
        if (!session) {
            SDL_Quit();
            return 2;
        }
        std::string error;
        DisplayDef def;
        std::unique_ptr<SdlDisplay> display = SdlDisplay::Create(def, error);
        if (!display) {
            err << program << ": " << error << "\n";
            SDL_Quit();
            return 1;
        }
        // External pages (More, Rate, Privacy) open in the system's browser.
        session->engine().service<Application>().SetUrlBackend(CreateSdlUrlBackend());
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR); // play goes on without them
        SoundDef sound;
        sound.soundsDirectory = DefaultAssetsDirectory() + "/sounds";
        // Says so once when there is no sound device (through the log's echo with --log).
        StartSound(session->engine(), sound, options.log ? nullptr : &err);
        {
            Loop loop(options, err, *session, *display);
            code = loop.Run();
        }
        session.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    }
    SDL_Quit();
    return code;
}

} // namespace tk
