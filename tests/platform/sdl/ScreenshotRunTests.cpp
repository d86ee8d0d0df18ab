/*
 * Runs the game headless on a tiny scene it writes itself and checks the PNG screenshots that come
 * out. WriteScene puts the scene in the test's temporary folder, RunGame plays it with a given
 * command line, and PixelOf reads single pixels back from the images. One test compares the traces
 * of a run with screenshots and a run without; the other goes through requests that must fail and
 * checks the exit code and the error text.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/RunGame.h"
#include "support/TraceReader.h"

namespace tk {
namespace {

using namespace test;

// A scene with a camera, a red box straight ahead, a light and the demo beacon (which writes the trace).
void WriteScene(const TempDir& dir) {
    dir.Write("scenes/build.json", R"({"scenes": [{"index": 0, "name": "shot", "file": "shot.json"}]})");
    // The box is unlit, so its red doesn't depend on the sun and the pixel checks can use fixed
    // thresholds. It stands at the origin, 6 in front of the camera, against a pure blue
    // background.
    dir.Write("scenes/shot.json", R"({"name": "shot", "objects": [
      {"id": "cam", "name": "Main Camera", "transform": {"position": [0, 0, -6]},
       "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 1, 1]}}]},
      {"id": "sun", "name": "Sun", "transform": {"rotation": [50, -30, 0]}, "components": [{"type": "Light"}]},
      {"id": "box", "name": "Box", "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Box", "size": [2, 2, 2], "color": [1, 0, 0, 1], "unlit": true}}]},
      {"id": "beacon", "name": "Beacon", "components": [{"type": "DemoBeacon",
        "fields": {"light": {"ref": "lamp"}, "blinkSeconds": 0.25}}]},
      {"id": "lamp", "name": "Lamp", "parent": "beacon"}]})");
}

// The colour at (x, y) of a PNG file, or alpha 0 when it cannot be read.
SDL_Color PixelOf(const std::string& file, int x, int y, int& width, int& height) {
    // On failure the caller's width and height stay untouched, so a caller that starts them at 0
    // also sees its size checks fail.
    SDL_Color c{0, 0, 0, 0};
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return c;
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which is what p[0] to
    // p[3] rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return c;
    width = rgba->w;
    height = rgba->h;
    // Rows are pitch bytes apart, which may be more than width * 4. x and y must lie inside the
    // image.
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    c = {p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(rgba);
    return c;
}

TEST(ScreenshotRun, HeadlessScreenshotsFromTheScriptAndTheCommandLineLeaveTheRunAsItWas) {
    TempDir dir;
    WriteScene(dir);
    // The shot is taken while W goes down at the same moment, and its path lies inside the folder
    // given as --output-dir.
    std::string script = dir.Write("script.jsonl", "{\"t\": 0.5, \"key\": \"W\", \"down\": true}\n"
                                                   "{\"t\": 0.5, \"screenshot\": \"" +
                                                       dir.File("a.png") +
                                                       "\"}\n"
                                                       "{\"t\": 0.6, \"key\": \"W\", \"down\": false}\n");
    // The second run replaces entries by position: 4 is the script, 6 the data folder and 10 the
    // trace. Adding or moving an argument here means changing those indices.
    std::vector<std::string> args = {"--headless", "--scenes",   dir.File("scenes"),   "--script",
                                     script,       "--data-dir", dir.File("d1"),       "--until",
                                     "1.5",        "--trace",    dir.File("t1.jsonl"), "--output-dir",
                                     dir.path()};
    std::vector<std::string> shots = args;
    shots.insert(shots.end(), {"--screenshot-at", "1", dir.File("b.png")});
    GameRun r = RunGame(shots, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* name : {"a.png", "b.png"}) {
        int w = 0, h = 0;
        // (512, 288) is the centre of a 1024 x 576 picture, where the box is.
        SDL_Color middle = PixelOf(dir.File(name), 512, 288, w, h);
        EXPECT_EQ(w, 1024) << name;
        EXPECT_EQ(h, 576) << name;
        EXPECT_GT(middle.r, 200) << name << ": the red box ahead";
        EXPECT_LT(middle.b, 50) << name;
        SDL_Color corner = PixelOf(dir.File(name), 10, 10, w, h);
        EXPECT_GT(corner.b, 200) << name << ": the camera's background";
    }

    // The same run without screenshots writes the same trace: drawing changes nothing in the game.
    std::vector<std::string> plain = args;
    // A data folder of its own keeps the second run from seeing what the first one left behind.
    plain[6] = dir.File("d2");
    plain[10] = dir.File("t2.jsonl");
    std::string scriptNoShot = dir.Write("plain.jsonl", "{\"t\": 0.5, \"key\": \"W\", \"down\": true}\n"
                                                        "{\"t\": 0.6, \"key\": \"W\", \"down\": false}\n");
    plain[4] = scriptNoShot;
    ASSERT_EQ(RunGame(plain, dir).exitCode, 0);
    std::string t1, t2;
    ReadTextFile(dir.File("t1.jsonl"), t1);
    ReadTextFile(dir.File("t2.jsonl"), t2);
    // Two empty traces would be equal as well, so the first must hold at least one "store" record
    // for the comparison to mean something.
    EXPECT_FALSE(OfKind(ReadTrace(t1), "store").empty());
    EXPECT_EQ(t1, t2);
}

TEST(ScreenshotRun, BadOrMissedScreenshotsSayWhichAndFail) {
    TempDir dir;
    WriteScene(dir);
    std::string badScript = dir.Write("bad.jsonl", "{\"t\": 0.5, \"screenshot\": \"shot.jpg\"}\n");
    std::string outside = dir.Write("outside.jsonl", "{\"t\": 0.5, \"screenshot\": \"../escape.png\"}\n");
    std::string fifoShot = dir.Write("fifo.jsonl", "{\"t\": 0.5, \"screenshot\": \"fifo.png\"}\n");
    // From shots, ../escape.png leads to its parent, which is still inside the temporary folder
    // but outside the output folder of that case.
    std::filesystem::create_directories(dir.File("shots"));
    // The pipe has a .png name, so it gets past the extension check and is refused for its file
    // type.
    ASSERT_EQ(mkfifo(dir.File("fifo.png").c_str(), 0644), 0);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    std::vector<std::string> base = {"--headless", "--scenes", dir.File("scenes"), "--data-dir",
                                     dir.File("d")};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = base;
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    // Exit code 2 goes with arguments or scripts that are refused, 1 with a screenshot that was
    // accepted but not taken or not written. The ":1:" in the script messages is the script's
    // line.
    const Case cases[] = {
        {with({"--screenshot-at", "1", "shot.bmp"}), 2,
         "--screenshot-at: expected a .png file, got 'shot.bmp'"},
        {with({"--screenshot-at", "soon", "shot.png"}), 2, "--screenshot-at: expected seconds, got 'soon'"},
        {with({"--screenshot-at", "1"}), 2, "--screenshot-at: expected seconds and a .png file"},
        {with({"--script", badScript}), 2, badScript + ":1: \"screenshot\" must name a .png file"},
        {with({"--until", "1", "--screenshot-at", "2", dir.File("late.png")}), 1,
         "screenshot " + dir.File("late.png") + " at 2 s was not taken: the run ended at 1 s"},
        {with({"--screenshot-at", "0.1", dir.File("nowhere/x.png")}), 1,
         "cannot write " + dir.File("nowhere/x.png")},
        // A script writes only inside the folder the run gives it (--output-dir, else the working
        // folder), and never to something that is not a regular file.
        {with({"--script", outside, "--output-dir", dir.File("shots")}), 2,
         outside + ":1: screenshot ../escape.png: it lies outside " + dir.File("shots")},
        {with({"--script", fifoShot, "--output-dir", dir.path()}), 2,
         fifoShot + ":1: screenshot fifo.png: it is a FIFO, not a regular file"},
        {with({"--screenshot-at", "0.1", dir.File("fifo.png")}), 2,
         "--screenshot-at " + dir.File("fifo.png") + ": it is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        GameRun r = RunGame(c.args, dir);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message << "\n" << r.err;
        // The message only has to appear somewhere in the error output, so other lines around it
        // don't matter.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot: " << r.err;
    }
    // A screenshot alone keeps the run going until it is taken.
    GameRun r = RunGame(with({"--screenshot-at", "2.5", dir.File("later.png")}), dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::error_code ec;
    // With the error code overload a missing file gives false and a failed check, not an
    // exception.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("later.png"), ec));
}

} // namespace
} // namespace tk
