// Drawing one frame of a town-sized scene with 2,000 drawn objects, a soft shadow map and a mini-map
// camera into a render texture, at 1024 x 576: the CPU side alone (culling, sorting, draw list), the
// submission of the GL calls, and the whole frame on Mesa's software GL offscreen (until finished).
// The level frames add the HUD (gauges, texts, buttons, the steering wheel) and the round mini-map
// that the interface draws over the 3D view.

#include <memory>
#include <string>

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "game/controls/GUIManager.h"
#include "game/controls/GameLayers.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/InterfaceOverlay.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/UiMaterial.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tk {
namespace {

constexpr int kColumns = 50, kRows = 40; // 2,000 objects on the ground
constexpr int kBlips = 20;

// A street grid of small low-poly things in front of a follow camera, a sun, a ground and radar blips.
std::unique_ptr<Engine> MakeTown(LightShadows shadows = LightShadows::Soft) {
    auto engine = std::make_unique<Engine>();
    GameObject& cam = engine->CreateGameObject("Main Camera");
    cam.transform().SetLocalPosition({0, 45, -30});
    cam.transform().SetLocalRotation(Quaternion::Euler(50, 0, 0));
    Camera& main = cam.AddComponent<Camera>();
    main.cullingMask.bits = ~(1u << GameLayers::kRadar | 1u << GameLayers::kInvisible);
    main.farClip = 300;

    GameObject& texture = engine->CreateGameObject("MiniMapTexture");
    RenderTexture& rt = texture.AddComponent<RenderTexture>();
    GameObject& miniObject = engine->CreateGameObject("MiniMapCamera");
    miniObject.transform().SetLocalPosition({0, 80, 20});
    miniObject.transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    Camera& mini = miniObject.AddComponent<Camera>();
    mini.orthographic = true;
    mini.orthographicSize = 40;
    mini.cullingMask.bits = 1u << GameLayers::kRadar;
    mini.targetTexture = &rt;

    GameObject& sun = engine->CreateGameObject("Sun");
    sun.transform().SetLocalRotation(Quaternion::Euler(50, -30, 0));
    sun.AddComponent<Light>().shadows = shadows;

    const MeshKind kinds[] = {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Capsule,
                              MeshKind::Wedge};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            GameObject& o = engine->CreateGameObject("Thing");
            o.transform().SetLocalPosition(
                {static_cast<float>(c - kColumns / 2) * 1.2f, 0.5f, static_cast<float>(r) * 1.2f});
            o.transform().SetLocalRotation(
                Quaternion::Euler(0, static_cast<float>((r * 7 + c * 13) % 360), 0));
            MeshRenderer& m = o.AddComponent<MeshRenderer>();
            m.mesh = kinds[(r + c) % 5];
            m.color = {0.3f + 0.01f * static_cast<float>(c), 0.4f, 0.2f + 0.015f * static_cast<float>(r), 1};
            m.size = {0.8f, 0.6f + 0.1f * static_cast<float>((r + c) % 7), 0.8f};
        }
    for (int i = 0; i < kBlips; ++i) {
        GameObject& b = engine->CreateGameObject("Blip");
        b.layer = GameLayers::kRadar;
        b.transform().SetLocalPosition({static_cast<float>(i * 3 - 30), 2, static_cast<float>(i * 2)});
        b.AddComponent<MeshRenderer>().mesh = MeshKind::Sphere;
    }
    return engine;
}

// The level HUD as the players see it while driving: gauges, the counter, messages, the clock, the
// pause button, the steering wheel and the pedals; and the mini-map through its round mask.
void AddHud(Engine& engine) {
    GameObject& canvas = engine.CreateGameObject("UIController");
    canvas.AddComponent<Canvas>();
    auto element = [&](const char* name, Vector2 anchor, Vector2 position, Vector2 size) -> GameObject& {
        GameObject& o = engine.CreateGameObject(name, &canvas);
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return o;
    };
    auto text = [&](const char* name, Vector2 anchor, Vector2 position, Vector2 size, const char* value) {
        Text& t = element(name, anchor, position, size).AddComponent<Text>();
        t.color = Color::white();
        t.SetText(value);
    };
    auto gauge = [&](const char* name, Vector2 anchor, Vector2 position, float amount) {
        element(name, anchor, position, {240, 28}).AddComponent<Image>().color = {0.1f, 0.1f, 0.1f, 0.8f};
        Image& fill = element(name, anchor, position, {240, 28}).AddComponent<Image>();
        fill.color = {0.95f, 0.6f, 0.1f, 1};
        fill.type = ImageType::Filled;
        fill.SetFillAmount(amount);
    };
    auto button = [&](const char* name, Vector2 anchor, Vector2 position, Vector2 size, const char* label) {
        GameObject& o = element(name, anchor, position, size);
        Image& image = o.AddComponent<Image>();
        image.color = {0.16f, 0.45f, 0.85f, 1};
        image.sprite = "rounded";
        o.AddComponent<Text>().SetText(label);
        o.AddComponent<Button>();
    };
    gauge("OilPickup", {0, 0}, {16, 16}, 0.6f);
    gauge("OilDelivery", {0.5f, 0}, {0, 120}, 0.3f);
    text("DeliveryText", {0, 0}, {16, 52}, {200, 36}, "Deliveries 1/3");
    text("Isfull", {0.5f, 0}, {0, 16}, {600, 40}, "Oil is successfully delivered");
    text("time", {1, 0}, {-100, 24}, {160, 36}, "01:23");
    button("PauseButton", {1, 0}, {-16, 16}, {72, 72}, "II");
    button("Accelerate", {1, 1}, {-24, -24}, {120, 120}, "Go");
    button("Brake", {1, 1}, {-160, -24}, {120, 120}, "Brake");
    GameObject& wheel = element("steering", {0, 1}, {24, -24}, {180, 180});
    Image& wheelImage = wheel.AddComponent<Image>();
    wheelImage.sprite = "circle";
    wheelImage.color = {1, 1, 1, 0.6f};
    wheel.GetComponent<RectTransform>()->rotation = 30;

    RenderTexture* rt = nullptr;
    for (Camera* c : engine.service<RenderService>().cameras())
        if (c->targetTexture) rt = c->targetTexture.get();
    GameObject& gui = engine.CreateGameObject("GUIManager");
    UiMaterial& material = gui.AddComponent<UiMaterial>();
    material.mask = UiMask::Circle;
    GUIManager& manager = gui.AddComponent<GUIManager>();
    manager.MiniMapTexture = rt;
    manager.MiniMapMaterial = &material;
}

// A painter that only counts: the interface's own CPU work, without GL.
class CountingPainter : public UiPainter {
public:
    TextureHandle CreateTexture(int, int, const uint8_t*) override { return ++m_next; }
    void UpdateTexture(TextureHandle, int, int, const uint8_t*) override {}
    void DestroyTexture(TextureHandle) override {}
    TextureHandle TextureOf(const RenderTexture&) override { return 1; }
    void DrawQuad(const QuadDraw&) override { ++quads; }
    [[nodiscard]] float pixelScale() const override { return 1; }
    long quads = 0;

private:
    TextureHandle m_next = 100;
};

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

// The CPU side of a level frame: the draw list of the town and the interface's quads (texts cached);
// with range 0 the interface alone.
void BM_LevelFrameCpu(benchmark::State& state) {
    SdlDisplay* display = Offscreen(state); // for the text rasterizer
    if (!display) return;
    const bool withTown = state.range(0) != 0;
    std::unique_ptr<Engine> engine = MakeTown();
    AddHud(*engine);
    engine->Tick(1.0 / 60); // starts the components
    RenderService& render = engine->service<RenderService>();
    InterfaceOverlay& ui = render.interface();
    ui.SetTextRasterizer(display->textRasterizer());
    CountingPainter painter;
    DrawList list;
    for (auto _ : state) {
        if (withTown) render.BuildDrawList(list, 1024, 576);
        ui.DrawOverlay(painter);
        benchmark::DoNotOptimize(list.instances.data());
    }
    state.counters["drawn"] = static_cast<double>(list.drawnCount());
    state.counters["quads"] = static_cast<double>(painter.quads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelFrameCpu)->ArgName("town")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The HUD's interface work alone on a phone held in landscape (a reference pixel of 390 / 576 CSS
// pixels): the canvas grown about its anchors, texts held at their readable minimum. Against
// BM_LevelFrameCpu/town:0, the same HUD at the desktop's size.
void BM_LevelInterfacePhone(benchmark::State& state) {
    SdlDisplay* display = Offscreen(state);
    if (!display) return;
    std::unique_ptr<Engine> engine = MakeTown();
    AddHud(*engine);
    engine->Tick(1.0 / 60);
    engine->service<UiSystem>().SetPointsPerReference(390.0f / 576.0f);
    InterfaceOverlay& ui = engine->service<RenderService>().interface();
    ui.SetTextRasterizer(display->textRasterizer());
    CountingPainter painter;
    for (auto _ : state)
        ui.DrawOverlay(painter);
    state.counters["scale"] = static_cast<double>(engine->service<UiSystem>().metrics().scale);
    state.counters["quads"] = static_cast<double>(painter.quads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelInterfacePhone)->Unit(benchmark::kMicrosecond);

// Issuing the GL calls of a level frame with its HUD and mini-map (Mesa's vertex work included).
void BM_LevelFrameSubmission(benchmark::State& state) {
    SdlDisplay* display = Offscreen(state);
    if (!display) return;
    std::unique_ptr<Engine> engine = MakeTown();
    AddHud(*engine);
    engine->Tick(1.0 / 60);
    RenderService& render = engine->service<RenderService>();
    render.interface().SetTextRasterizer(display->textRasterizer());
    DrawList list;
    render.BuildDrawList(list, display->screenWidth(), display->screenHeight());
    std::vector<OverlayPass*> overlays{&render.interface()};
    for (auto _ : state) {
        display->DrawFrame(list, overlays);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["drawn"] = static_cast<double>(list.drawnCount());
}
BENCHMARK(BM_LevelFrameSubmission)->Unit(benchmark::kMillisecond);

// A whole level frame as the game runs it: the engine's tick, the 3D view with soft shadows, the
// mini-map, the HUD, until Mesa's software GL has finished.
void BM_LevelFrameWholeSoftwareGl(benchmark::State& state) {
    SdlDisplay* display = Offscreen(state);
    if (!display) return;
    std::unique_ptr<Engine> engine = MakeTown();
    AddHud(*engine);
    RenderService& render = engine->service<RenderService>();
    render.SetBackend(display);
    for (auto _ : state) {
        engine->Tick(1.0 / 60);
        glFinish();
    }
    render.SetBackend(nullptr);
    state.counters["drawn"] = static_cast<double>(render.lastDrawList().drawnCount());
}
BENCHMARK(BM_LevelFrameWholeSoftwareGl)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tk
