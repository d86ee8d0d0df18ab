#include "platform/web/WebRunner.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/headless/GameSession.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/Script.h"
#include "platform/input/OrientationTilt.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/WindowLoop.h"
#include "platform/services/Application.h"
#include "platform/services/UrlBackend.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/BrowserPage.h"
#include "platform/web/BrowserVibration.h"
#include "platform/web/SyncedStore.h"

namespace tk {

namespace {
// clang-format off
EM_JS(void, JsConsole, (int level, const char* line), {
    var text = UTF8ToString(line);
    if (level == 2) console.error(text);
    else if (level == 1) console.warn(text);
    else console.log(text);
});

// The first frame: everything of this build is loaded, so a newer build waiting in the service
// worker may take over now (for the next visit).
EM_JS(void, JsMarkFirstFrame, (), {
    Module.tankerFirstFrameAt = performance.now();
    if (Module.tankerLetNewBuildIn) Module.tankerLetNewBuildIn();
});
// clang-format on

// Everything the frames need, alive for as long as the page: the browser calls Frame until the game
// quits, then the page stays on its last picture.
struct WebGame {
    RunOptions options;
    GameHooks hooks;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<SdlDisplay> display;
    std::unique_ptr<WindowLoop> loop;
    bool stopped = false;
    bool drawn = false;
    bool upright = false; ///< the page shows its "Turn your phone" screen
    Vector3 tilt;
};

WebGame* g_game = nullptr; // the page's one game, for tanker_run_script

void Frame(void* arg) {
    WebGame& game = *static_cast<WebGame*>(arg);
    if (game.stopped) return;
    Engine& engine = game.session->engine();
    // Held upright, the page covers the game with its hint: the player cannot see it, and it stands
    // still (a level opens its pause panel) until the phone is turned back.
    if (bool upright = browser::Portrait(); upright != game.upright) {
        game.upright = upright;
        engine.service<Application>().SetHidden(upright);
    }
    if (game.upright) return;
    // The page lays the canvas out (the whole window); the game's window follows its size, so that
    // the picture is not stretched and touches land where they are drawn.
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS) {
        int w = static_cast<int>(cssWidth), h = static_cast<int>(cssHeight);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(game.display->window(), &ww, &wh);
        if (w > 0 && h > 0 && (w != ww || h != wh)) SDL_SetWindowSize(game.display->window(), w, h);
    }
    float beta = 0, gamma = 0;
    if (browser::ReadOrientation(beta, gamma)) {
        Vector3 a = AccelerationFromOrientation(beta, gamma, browser::ScreenAngle());
        engine.input().SetAcceleration(a);
        if (engine.trace().enabled() && Vector3::Distance(a, game.tilt) > 0.01f) {
            game.tilt = a;
            engine.trace().Emit("tilt", {{"x", double{a.x}}, {"y", double{a.y}}, {"z", double{a.z}}});
        }
    }
    bool more = game.loop->Frame();
    if (!game.drawn) {
        game.drawn = true;
        JsMarkFirstFrame();
    }
    if (more) return;
    game.stopped = true;
    game.loop->End();
    emscripten_cancel_main_loop();
}
} // namespace

int RunWeb(const RunOptions& options, const GameHooks& hooks, std::ostream& err) {
    // Touch reaches the game as fingers; SDL's copies of them as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    auto* game = new WebGame(); // lives as long as the page
    game->options = options;
    game->hooks = hooks;
    if (game->options.dataDir.empty()) game->options.dataDir = "/data/tanker-run";
    game->session = GameSession::Open(game->options, hooks, err);
    if (!game->session) return 2;
    Engine& engine = game->session->engine();
    engine.log().AddSink([log = options.log](LogLevel level, const std::string& message) {
        if (level != LogLevel::Info || log) JsConsole(static_cast<int>(level), message.c_str());
    });
    engine.tracedStore().SetBackend(
        std::make_unique<SyncedStore>(engine.tracedStore().TakeBackend(), engine.log()));
    engine.service<Application>().SetUrlBackend(
        std::make_unique<FunctionUrlBackend>("browser", [](const std::string& address, std::string&) {
            browser::OpenInNewTab(address);
            return true;
        }));

    std::string error;
    DisplayDef def;
    def.vsync = false; // the browser's animation frames keep the pace
    game->display = SdlDisplay::Create(def, error);
    if (!game->display) {
        err << "tanker-run: " << error << "\n";
        return 1;
    }
    SoundDef sound;
    sound.soundsDirectory = DefaultAssetsDirectory() + "/sounds";
    StartSound(engine, sound, nullptr);
    engine.service<Haptics>().SetBackend(std::make_unique<BrowserVibration>());
    game->loop = std::make_unique<WindowLoop>(game->options, err, *game->session, *game->display, false);
    // Full screen is the page's, through the browser's Fullscreen API (a borderless window the size
    // of the display means nothing in a page).
    game->loop->SetFullScreenHandler([](bool full) {
        if (full)
            browser::EnterFullScreen();
        else
            browser::LeaveFullScreen();
    });
    game->loop->Begin();
    g_game = game;
    // 0: every animation frame; true: main() does not return, so nothing above is unwound.
    emscripten_set_main_loop_arg(Frame, game, 0, true);
    return 0;
}

} // namespace tk

/// Plays script lines (the headless runner's format, times from now) in the running page:
/// Module.ccall('tanker_run_script', 'number', ['string'], [lines]). Returns 0 and logs the reason
/// on a bad line, 1 when queued.
namespace {
/// A rectangle of reference pixels in CSS pixels of the page's canvas, as "[x, y, width, height]".
std::string CssRect(const tk::Rect& r) {
    const tk::WindowGeometry& g = tk::g_game->display->geometry();
    float sx = static_cast<float>(g.area.width) / tk::kReferenceWidth;
    float sy = static_cast<float>(g.area.height) / tk::kReferenceHeight;
    float toCss =
        g.drawableWidth > 0 ? static_cast<float>(g.windowWidth) / static_cast<float>(g.drawableWidth) : 1;
    char text[128];
    std::snprintf(text, sizeof text, "[%.1f, %.1f, %.1f, %.1f]",
                  static_cast<double>((static_cast<float>(g.area.x) + r.x * sx) * toCss),
                  static_cast<double>((static_cast<float>(g.area.y) + r.y * sy) * toCss),
                  static_cast<double>(r.width * sx * toCss), static_cast<double>(r.height * sy * toCss));
    return text;
}

/// The names of the object and its parents, root first, joined by '/': which panel an element is on.
std::string PathOf(const tk::GameObject& object) {
    std::string path = object.name;
    for (const tk::GameObject* o = object.transform().parent(); o; o = o->transform().parent())
        path = o->name + "/" + path;
    return path;
}

/// The name as a JSON string (the scenes' names are plain, but a quote or backslash stays legal).
std::string JsonName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}
} // namespace

/// Where the interface element on the active object `name` is on the page, as "[x, y, width,
/// height]" in CSS pixels of the canvas, or "null" when there is none: the page's test finds its
/// buttons this way, as a player finds them by looking.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tanker_element_rect(const char* name) {
    static std::string answer;
    answer = "null";
    if (!tk::g_game || !tk::g_game->session || !name) return answer.c_str();
    tk::UiSystem& ui = tk::g_game->session->engine().service<tk::UiSystem>();
    tk::Selectable* element = ui.FindElement(name);
    if (!element) return answer.c_str();
    answer = CssRect(ui.ScreenRect(element->gameObject()));
    return answer.c_str();
}

/// Every element that takes presses in the running game, shown or not, as a JSON list of {"name",
/// "path" (its parents' names and its own, joined by '/'), "shown", "rect" (where it is now), "rest" (where
/// it is once shown, its panels open), "touch" (the touch area at rest)}, all in CSS pixels of the canvas,
/// and the interface "scale": the page's test checks the sizes of every button against a finger this way.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tanker_elements() {
    static std::string answer;
    answer = "{}";
    if (!tk::g_game || !tk::g_game->session) return answer.c_str();
    tk::Engine& engine = tk::g_game->session->engine();
    tk::UiSystem& ui = engine.service<tk::UiSystem>();
    std::vector<tk::Selectable*> shown = ui.ShownElements();
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.3f", static_cast<double>(ui.metrics().scale));
    answer = std::string("{\"scale\": ") + scale + ", \"elements\": [";
    bool first = true;
    for (const auto& object : engine.objects()) {
        if (object->isDestroying()) continue;
        for (tk::Selectable* s : object->GetComponents<tk::Selectable>()) {
            if (!s->enabled()) continue;
            bool isShown = std::find(shown.begin(), shown.end(), s) != shown.end();
            tk::Rect rest = ui.RestingRect(*object);
            tk::Rect touch = ui.TouchArea(rest);
            answer += std::string(first ? "" : ", ") + "{\"name\": " + JsonName(object->name) +
                      ", \"path\": " + JsonName(PathOf(*object)) +
                      ", \"shown\": " + (isShown ? "true" : "false") +
                      ", \"rect\": " + CssRect(ui.ScreenRect(*object)) + ", \"rest\": " + CssRect(rest) +
                      ", \"touch\": " + CssRect(touch) + "}";
            first = false;
        }
    }
    answer += "]}";
    return answer.c_str();
}

/// Every text the player sees now, as a JSON list of {"name", "path", "text", "size" (its glyphs' size at
/// rest, in CSS pixels), "rect"}: the page's test checks that each is readable.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tanker_texts() {
    static std::string answer;
    answer = "[]";
    if (!tk::g_game || !tk::g_game->session) return answer.c_str();
    tk::UiSystem& ui = tk::g_game->session->engine().service<tk::UiSystem>();
    std::vector<tk::UiDrawItem> items;
    ui.CollectDrawList(items);
    const tk::InterfaceMetrics& m = ui.metrics();
    float cssPerReference = m.pointsPerReference > 0 ? m.pointsPerReference : 1;
    answer = "[";
    bool first = true;
    for (const tk::UiDrawItem& item : items) {
        if (!item.text || item.text->text().empty() || item.alpha <= 0.01f) continue;
        char size[32];
        std::snprintf(size, sizeof size, "%.2f",
                      static_cast<double>(static_cast<float>(item.text->fontSize) * item.textBoost * m.scale *
                                          cssPerReference));
        answer += std::string(first ? "" : ", ") + "{\"name\": " + JsonName(item.object->name) +
                  ", \"path\": " + JsonName(PathOf(*item.object)) +
                  ", \"text\": " + JsonName(item.text->text()) + ", \"size\": " + size +
                  ", \"rect\": " + CssRect(item.rect) + "}";
        first = false;
    }
    answer += "]";
    return answer.c_str();
}

/// Runs level 1 headless inside the page for `seconds` of game time at 1/60 s a frame (as
/// tanker-run --headless --scene 1 --until SECONDS does on the desktop) and returns the wall time it
/// took, in milliseconds, or -1 when the run failed. For the browser test's benchmark, after its
/// checks: the run shares the game's shared instances and menu flags.
extern "C" EMSCRIPTEN_KEEPALIVE double tanker_bench_level(double seconds) {
    tk::RunOptions options;
    options.mode = tk::RunOptions::Mode::Headless;
    options.scene = 1;
    options.until = seconds;
    options.dataDir = "/tmp/tanker-bench";
    // What the game plays from a level's start to its play (GameHooks::levelStartScript), so that
    // the frames timed are frames of play, as the desktop's benchmarks time them.
    if (tk::g_game && !tk::g_game->hooks.levelStartScript.empty()) {
        options.script = "/tmp/tanker-bench-level-start.jsonl";
        std::ofstream(options.script) << tk::g_game->hooks.levelStartScript;
    }
    double start = emscripten_get_now();
    int code = tk::RunHeadless(options, {}, std::cerr);
    return code == 0 ? emscripten_get_now() - start : -1;
}

extern "C" EMSCRIPTEN_KEEPALIVE int tanker_run_script(const char* lines) {
    if (!tk::g_game || !tk::g_game->session) return 0;
    tk::Script script;
    std::string error;
    tk::Engine& engine = tk::g_game->session->engine();
    if (!tk::ParseScript(lines ? lines : "", "page script", script, error)) {
        engine.log().Error(error);
        return 0;
    }
    tk::g_game->session->player().Insert(script, tk::g_game->loop->elapsed());
    return 1;
}
