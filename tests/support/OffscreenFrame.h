#pragma once
// Draws frames of a test engine offscreen (SDL's offscreen driver, Mesa's software GL) and reads the
// pixels back, so that tests can check regions of the picture in reference pixels (1024 x 576).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <glm/glm.hpp>

#include "platform/core/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/sdl/SdlDisplay.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    [[nodiscard]] bool IsRed() const { return r > 150 && g < 90 && b < 90; }
    [[nodiscard]] bool IsBlue() const { return b > 150 && r < 90 && g < 90; }
    [[nodiscard]] int Brightness() const { return r + g + b; }
};

/// One offscreen display shared by the tests of a program (making a GL context is slow).
inline SdlDisplay* SharedOffscreenDisplay(std::string& error) {
    static std::unique_ptr<SdlDisplay> display;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        DisplayDef def;
        def.offscreen = true;
        def.vsync = false;
        display = SdlDisplay::Create(def, failure);
    }
    error = failure;
    return display.get();
}

class OffscreenFrame {
public:
    /// Draws one frame of `t` (ticking it once) and keeps its pixels.
    bool Draw(TestEngine& t, std::string& error) {
        SdlDisplay* d = SharedOffscreenDisplay(error);
        if (!d) return false;
        RenderService& render = t.engine.service<RenderService>();
        render.SetBackend(d);
        t.Frames(1);
        render.SetBackend(nullptr);
        list = render.lastDrawList();
        m_width = d->screenWidth();
        m_height = d->screenHeight();
        d->renderer().ReadPixels({0, 0, m_width, m_height}, m_pixels);
        return true;
    }

    /// The colour at a point in reference pixels.
    [[nodiscard]] Rgb At(float x, float y) const {
        int px = std::clamp(static_cast<int>(x * static_cast<float>(m_width) / 1024.0f), 0, m_width - 1);
        int py = std::clamp(static_cast<int>(y * static_cast<float>(m_height) / 576.0f), 0, m_height - 1);
        const uint8_t* p =
            &m_pixels[(static_cast<size_t>(py) * static_cast<size_t>(m_width) + static_cast<size_t>(px)) * 4];
        return {p[0], p[1], p[2]};
    }

    /// The share of pixels in a rectangle (reference pixels) for which `test` holds.
    template <class F>
    [[nodiscard]] double Share(float x, float y, float w, float h, F test) const {
        int hits = 0, all = 0;
        for (float py = y; py < y + h; py += 4)
            for (float px = x; px < x + w; px += 4, ++all)
                hits += test(At(px, py)) ? 1 : 0;
        return all ? static_cast<double>(hits) / all : 0;
    }

    /// Where a world point lands on the screen through the last screen pass, in reference pixels.
    [[nodiscard]] glm::vec2 Project(glm::vec3 world) const {
        glm::vec4 clip = list.passes.back().viewProjection * glm::vec4(world, 1);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {(ndc.x + 1) * 0.5f * 1024.0f, (1 - ndc.y) * 0.5f * 576.0f};
    }

    DrawList list;

private:
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
};

inline GameObject& MakeCamera(TestEngine& t, Vector3 position, Vector3 euler, LayerMask mask = {}) {
    GameObject& o = t.Make("Camera");
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalRotation(Quaternion::Euler(euler));
    Camera& c = o.AddComponent<Camera>();
    c.cullingMask = mask;
    return o;
}

inline MeshRenderer& MakeMesh(TestEngine& t, const std::string& name, MeshKind kind, Vector3 position,
                              Vector3 size, Color color, bool unlit = true) {
    GameObject& o = t.Make(name);
    o.transform().SetLocalPosition(position);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.mesh = kind;
    r.size = size;
    r.color = color;
    r.unlit = unlit;
    return r;
}

inline LayerMask MaskOf(std::initializer_list<int> layers) {
    LayerMask m;
    m.bits = 0;
    for (int l : layers)
        m.bits |= 1u << l;
    return m;
}

} // namespace tk::test
