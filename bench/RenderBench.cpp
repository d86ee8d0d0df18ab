// Drawing one frame of a town-sized scene with 2,000 drawn objects, a soft shadow map and a mini-map
// camera into a render texture, at 1024 x 576: the CPU side alone (culling, sorting, draw list), the
// submission of the GL calls, and the whole frame on Mesa's software GL offscreen (until finished).

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/sdl/SdlDisplay.h"

namespace tk {
namespace {

constexpr int kColumns = 50, kRows = 40; // 2,000 objects on the ground
constexpr int kBlips = 20;

// A street grid of small low-poly things in front of a follow camera, a sun, a ground and radar blips.
std::unique_ptr<Engine> MakeTown(LightShadows shadows = LightShadows::Soft) {
    auto engine = std::make_unique<Engine>();
    GameObject& cam = engine->CreateGameObject("Main Camera");
    cam.transform().localPosition = {0, 45, -30};
    cam.transform().localRotation = Quaternion::Euler(50, 0, 0);
    Camera& main = cam.AddComponent<Camera>();
    main.cullingMask.bits = ~(1u << Layers::kRadar | 1u << Layers::kInvisible);
    main.farClip = 300;

    GameObject& texture = engine->CreateGameObject("MiniMapTexture");
    RenderTexture& rt = texture.AddComponent<RenderTexture>();
    GameObject& miniObject = engine->CreateGameObject("MiniMapCamera");
    miniObject.transform().localPosition = {0, 80, 20};
    miniObject.transform().localRotation = Quaternion::Euler(90, 0, 0);
    Camera& mini = miniObject.AddComponent<Camera>();
    mini.orthographic = true;
    mini.orthographicSize = 40;
    mini.cullingMask.bits = 1u << Layers::kRadar;
    mini.targetTexture = &rt;

    GameObject& sun = engine->CreateGameObject("Sun");
    sun.transform().localRotation = Quaternion::Euler(50, -30, 0);
    sun.AddComponent<Light>().shadows = shadows;

    const MeshKind kinds[] = {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Capsule,
                              MeshKind::Wedge};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            GameObject& o = engine->CreateGameObject("Thing");
            o.transform().localPosition = {static_cast<float>(c - kColumns / 2) * 1.2f, 0.5f,
                                           static_cast<float>(r) * 1.2f};
            o.transform().localRotation = Quaternion::Euler(0, static_cast<float>((r * 7 + c * 13) % 360), 0);
            MeshRenderer& m = o.AddComponent<MeshRenderer>();
            m.mesh = kinds[(r + c) % 5];
            m.color = {0.3f + 0.01f * static_cast<float>(c), 0.4f, 0.2f + 0.015f * static_cast<float>(r), 1};
            m.size = {0.8f, 0.6f + 0.1f * static_cast<float>((r + c) % 7), 0.8f};
        }
    for (int i = 0; i < kBlips; ++i) {
        GameObject& b = engine->CreateGameObject("Blip");
        b.layer = Layers::kRadar;
        b.transform().localPosition = {static_cast<float>(i * 3 - 30), 2, static_cast<float>(i * 2)};
        b.AddComponent<MeshRenderer>().mesh = MeshKind::Sphere;
    }
    return engine;
}

SdlDisplay* Offscreen(benchmark::State& state) {
    static std::unique_ptr<SdlDisplay> display;
    static std::string error;
    if (!display && error.empty()) {
        DisplayDef def;
        def.offscreen = true;
        def.vsync = false;
        display = SdlDisplay::Create(def, error);
    }
    if (!display) state.SkipWithError(("no offscreen GL: " + error).c_str());
    return display.get();
}

void BM_RenderCpuDrawList(benchmark::State& state) {
    std::unique_ptr<Engine> engine = MakeTown();
    RenderService& render = engine->service<RenderService>();
    DrawList list;
    for (auto _ : state) {
        render.BuildDrawList(list, 1024, 576);
        benchmark::DoNotOptimize(list.instances.data());
    }
    state.counters["drawn"] = static_cast<double>(list.drawnCount());
    state.counters["casters"] = static_cast<double>(list.instances.size() - list.drawnCount());
}
BENCHMARK(BM_RenderCpuDrawList)->Unit(benchmark::kMicrosecond);

// Issuing the frame's GL calls; the software rasteriser works on them in its own threads meanwhile.
void BM_RenderCpuSubmission(benchmark::State& state) {
    SdlDisplay* display = Offscreen(state);
    if (!display) return;
    std::unique_ptr<Engine> engine = MakeTown();
    RenderService& render = engine->service<RenderService>();
    DrawList list;
    render.BuildDrawList(list, display->screenWidth(), display->screenHeight());
    for (auto _ : state) {
        display->DrawFrame(list, {});
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["drawn"] = static_cast<double>(list.drawnCount());
}
BENCHMARK(BM_RenderCpuSubmission)->Unit(benchmark::kMicrosecond);

// The whole frame: draw list, submission and Mesa's software GL drawing it all.
void BM_RenderWholeFrameSoftwareGl(benchmark::State& state) {
    SdlDisplay* display = Offscreen(state);
    if (!display) return;
    std::unique_ptr<Engine> engine = MakeTown(static_cast<LightShadows>(state.range(0)));
    RenderService& render = engine->service<RenderService>();
    DrawList list;
    for (auto _ : state) {
        render.BuildDrawList(list, display->screenWidth(), display->screenHeight());
        display->DrawFrame(list, {});
        glFinish();
    }
    state.counters["drawn"] = static_cast<double>(list.drawnCount());
}
BENCHMARK(BM_RenderWholeFrameSoftwareGl)
    ->ArgName("shadows")
    ->Arg(static_cast<int>(LightShadows::Soft))
    ->Arg(static_cast<int>(LightShadows::Hard))
    ->Arg(static_cast<int>(LightShadows::None))
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tk
