#include "platform/sdl/WindowRunner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include <SDL.h>

#include "platform/headless/GameSession.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlRumble.h"
#include "platform/sdl/SdlUrlBackend.h"
#include "platform/sdl/WindowLoop.h"
#include "platform/services/Application.h"

namespace tk {

namespace {
// Starts SDL's video and says whether it found a real display (not the offscreen or dummy driver).
// With a real display the video subsystem stays started for the window, which would otherwise connect
// to the display a second time; RunWindow's SDL_Quit ends it.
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
    if (!real) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

} // namespace

int RunWindow(const RunOptions& options, const GameHooks& hooks, std::ostream& err,
              const std::string& program) {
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
        std::unique_ptr<GameSession> session = GameSession::Open(options, hooks, err);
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
        {
            WindowLoop loop(options, err, *session, *display, true);
            loop.Begin();
            // The sound device and the game controllers open after the first frame is on screen: on
            // a machine without sound hardware the search for a device alone takes longer than the
            // frame. Loops started in that frame start on the device when it opens.
            bool more = loop.Frame();
            SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR); // play goes on without them
            SoundDef sound;
            sound.soundsDirectory = DefaultAssetsDirectory() + "/sounds";
            // Says so once when there is no sound device (through the log's echo with --log).
            StartSound(session->engine(), sound, options.log ? nullptr : &err);
            session->engine().service<Haptics>().SetBackend(std::make_unique<SdlRumble>(loop.input()));
            while (more && loop.Frame()) {}
            session->engine().service<Haptics>().SetBackend(nullptr);
            code = loop.End();
        }
        session.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    }
    SDL_Quit();
    return code;
}

} // namespace tk
