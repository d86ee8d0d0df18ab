// Registration of the render components for scene files.

#include <atomic>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/UiMaterial.h"

namespace tk {

template <>
struct EnumNames<LightShadows> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"None", "Hard", "Soft"};
        return n;
    }
    static int count() { return 3; }
};

template <>
struct EnumNames<LightType> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Directional", "Point"};
        return n;
    }
    static int count() { return 2; }
};

// Each name stands at the index equal to its enumerator's value: "Wedge" is entry 4, as
// MeshKind::Wedge is 4. The count is one above kMeshKindCount because Strip has a name here but no
// geometry from MakeMesh. A new kind needs its name at the matching place and a higher count.
template <>
struct EnumNames<MeshKind> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Box",   "Cylinder", "Capsule", "Sphere",
                                        "Wedge", "Plane",    "Quad",    "Strip"};
        return n;
    }
    static int count() { return 8; }
};

template <>
struct EnumNames<UiMask> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"None", "Circle"};
        return n;
    }
    static int count() { return 2; }
};

TK_COMPONENT(UiMaterial) {
    r.field("tint", &UiMaterial::tint);
    r.field("mask", &UiMaterial::mask);
}

TK_COMPONENT(Light) {
    r.field("type", &Light::type);
    r.field("shadows", &Light::shadows);
    r.field("color", &Light::color);
    r.field("intensity", &Light::intensity);
}

TK_COMPONENT(Camera) {
    r.field("orthographic", &Camera::orthographic);
    r.field("fieldOfView", &Camera::fieldOfView);
    r.field("orthographicSize", &Camera::orthographicSize);
    r.field("nearClip", &Camera::nearClip);
    r.field("farClip", &Camera::farClip);
    r.field("depth", &Camera::depth);
    r.field("cullingMask", &Camera::cullingMask);
    r.field("backgroundColor", &Camera::backgroundColor);
    r.field("clearColor", &Camera::clearColor);
    r.field("targetTexture", &Camera::targetTexture);
}

TK_COMPONENT(RenderTexture) {
    r.field("width", &RenderTexture::width);
    r.field("height", &RenderTexture::height);
}

// The made strip is not a field here, since Strip() derives it from mesh, size, path and dash.
TK_COMPONENT(MeshRenderer) {
    r.field("mesh", &MeshRenderer::mesh);
    r.field("color", &MeshRenderer::color);
    r.field("unlit", &MeshRenderer::unlit);
    r.field("castShadows", &MeshRenderer::castShadows);
    r.field("size", &MeshRenderer::size);
    r.field("path", &MeshRenderer::path);
    r.field("dash", &MeshRenderer::dash);
}

// Compares the fields with the snapshot taken at the last make and calls MakeStrip only when one
// differs, so an unchanged strip keeps its geometry and id from call to call. The returned pointer
// is owned by the cached state, not by the caller, and lasts only while some renderer still holds
// that state.
MeshRenderer::StripMesh MeshRenderer::Strip() {
    if (mesh != MeshKind::Strip) return {};
    if (!m_strip || m_strip->size != size || m_strip->dash != dash || m_strip->path != path) {
        // One counter for all renderers, raised before use, so ids start at 1 and 0 stays with
        // strips that have nothing to draw.
        static std::atomic<uint64_t> serial{0};
        // A new state is filled instead of the old one being changed, because copies of this
        // renderer may still share the old one.
        auto strip = std::make_shared<StripState>();
        strip->path = path;
        strip->size = size;
        strip->dash = dash;
        strip->geometry =
            std::make_shared<const MeshGeometry>(MakeStrip({path, size.x, size.y, dash.x, dash.y}));
        const MeshGeometry& g = *strip->geometry;
        // Without triangles the mesh keeps its null geometry, yet the state is still stored, so a
        // path of one point is not made again on every call.
        if (!g.indices.empty()) {
            // The box starts inside out, so the first vertex sets both corners.
            Vector3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
            for (const MeshVertex& v : g.vertices) {
                lo = {std::fmin(lo.x, v.position[0]), std::fmin(lo.y, v.position[1]),
                      std::fmin(lo.z, v.position[2])};
                hi = {std::fmax(hi.x, v.position[0]), std::fmax(hi.y, v.position[1]),
                      std::fmax(hi.z, v.position[2])};
            }
            // The sphere is the one around the bounding box: corners (-1, 0, -2) and (1, 0, 2)
            // give centre (0, 0, 0) and radius 0.5 * sqrt(20), about 2.24.
            strip->mesh = {&g, ++serial, (lo + hi) * 0.5f, 0.5f * (hi - lo).magnitude()};
        }
        m_strip = std::move(strip);
    }
    return m_strip->mesh;
}

// A renderer, camera or light takes part in drawing exactly while it is enabled on an active object.
void MeshRenderer::OnEnable() {
    engine().service<RenderService>().Add(*this);
}
void MeshRenderer::OnDisable() {
    // The service lists plain pointers, so a renderer must leave the list before it is destroyed.
    engine().service<RenderService>().Remove(*this);
}
void Camera::OnEnable() {
    engine().service<RenderService>().Add(*this);
}
void Camera::OnDisable() {
    engine().service<RenderService>().Remove(*this);
}
void Light::OnEnable() {
    engine().service<RenderService>().Add(*this);
}
void Light::OnDisable() {
    engine().service<RenderService>().Remove(*this);
}

} // namespace tk
