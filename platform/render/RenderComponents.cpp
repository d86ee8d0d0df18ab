// Registration of the render components for scene files.

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/UiMaterial.h"

namespace tk {

// Names stand in enumerator order: index 2 is "Soft" and LightShadows::Soft is 2. Inserting or
// moving an enumerator means moving its name to the same position, or names and values drift
// apart.
template <>
struct EnumNames<LightShadows> {
    static constexpr bool known = true;
    static const char* const* names() {
        // Static storage keeps the returned pointer valid after the call.
        static const char* const n[] = {"None", "Hard", "Soft"};
        return n;
    }
    // Must equal the array's length, since names() returns a bare pointer that carries no size.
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

template <>
struct EnumNames<MeshKind> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Box", "Cylinder", "Capsule", "Sphere", "Wedge", "Plane", "Quad"};
        return n;
    }
    // The same number as kMeshKindCount; a new mesh kind needs both raised, a name at its
    // enumerator's position and a case in MakeMesh.
    static int count() { return 7; }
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

// The private m_slot is not registered: RenderService, a friend of the class, has access to it,
// and scene files have no say in it.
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

// There is no material entry because material() builds one from color and unlit on each call, so
// these two fields are all it needs.
TK_COMPONENT(MeshRenderer) {
    r.field("mesh", &MeshRenderer::mesh);
    r.field("color", &MeshRenderer::color);
    r.field("unlit", &MeshRenderer::unlit);
    r.field("castShadows", &MeshRenderer::castShadows);
    r.field("size", &MeshRenderer::size);
}

// A renderer, camera or light takes part in drawing exactly while it is enabled on an active object.
void MeshRenderer::OnEnable() {
    // Add here and Remove in OnDisable form a pair, as they do for the camera and light below; a
    // change to one side needs its match on the other. The service is looked up on each call, so
    // the component keeps no pointer to it.
    engine().service<RenderService>().Add(*this);
}
void MeshRenderer::OnDisable() {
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
