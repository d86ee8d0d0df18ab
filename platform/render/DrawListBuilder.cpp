/*
 * Turns the scene's cameras, lights and mesh renderers into the flat DrawList of one frame. Build
 * has Gather flatten the renderers into m_objects once, then runs Collect for each camera and, if
 * the main screen camera and a shadowing directional light exist, once more for the shadow
 * casters. Each Collect reads the same m_objects, uses m_keys as scratch space and appends to the
 * shared batch and instance arrays. A pass therefore refers to its batches by index range, which
 * stays valid while the arrays grow.
 */
#include "platform/render/DrawListBuilder.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace tk {

namespace {
// Alpha below this counts as blended; the small gap under 1 keeps nearly opaque colours in the
// cheaper, mesh-sorted opaque group.
constexpr float kTransparentBelow = 0.999f;
constexpr float kCasterMargin =
    40; // world units behind the shadow volume (towards the light) that still cast
constexpr float kShadowMapSize = 2048; // texels; matches the GL renderer's shadow map

glm::vec3 ToGlm(Vector3 v) {
    return {v.x, v.y, v.z};
}

glm::mat4 RotationMatrix(Quaternion q) {
    // The glm::quat constructor used here takes w first.
    return glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
}

// The game looks along +z with +x to the right and +y up; GL's eye space looks along -z. The view
// matrix mirrors z so that the picture comes out the right way round.
glm::mat4 ViewMatrix(const Transform& t) {
    glm::mat4 world = glm::translate(glm::mat4(1.0f), ToGlm(t.position())) * RotationMatrix(t.rotation());
    // The transform's scale is left out on purpose: a scaled camera object must not stretch the
    // picture.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 ProjectionMatrix(const Camera& c, float aspect) {
    // Keeps near above zero and far beyond near, because the projection divides by their
    // difference: near 0 and far 0 become 0.0001 and 0.0001001.
    float nearClip = std::max(c.nearClip, 1e-4f);
    float farClip = std::max(c.farClip, nearClip * 1.001f);
    if (c.orthographic) {
        float h = c.orthographicSize;
        return glm::ortho(-h * aspect, h * aspect, -h, h, nearClip, farClip);
    }
    float fov = std::clamp(c.fieldOfView, 0.01f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
}

// Reads the six clip planes out of a view-projection matrix. A point is inside when -w <= x, y, z
// <= w in clip space, and each of these tests is a sum or difference of two matrix rows; glm
// stores columns, hence m[column][i]. The normals point inwards, and dividing by their length
// makes plane distances world units that SphereInside can compare with a radius.
void FrustumPlanes(const glm::mat4& m, glm::vec4 (&planes)[6]) {
    glm::vec4 rows[4];
    for (int i = 0; i < 4; ++i)
        rows[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    planes[0] = rows[3] + rows[0];
    planes[1] = rows[3] - rows[0];
    planes[2] = rows[3] + rows[1];
    planes[3] = rows[3] - rows[1];
    planes[4] = rows[3] + rows[2];
    planes[5] = rows[3] - rows[2];
    for (glm::vec4& p : planes)
        p /= glm::length(glm::vec3(p));
}

// Rejects a sphere only when it lies wholly behind one plane. A sphere just outside a corner of
// the volume can pass, which costs a needless draw but never drops a visible object.
bool SphereInside(const glm::vec4 (&planes)[6], glm::vec3 c, float r) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

// Orders non-negative floats as their bit patterns do.
uint32_t DepthBits(float d) {
    // Depth 1.0 gives 0x3F800000 and 2.0 gives 0x40000000. Centres behind the eye are raised to 0,
    // as a negative float has its top bit set and would sort as the farthest.
    return std::bit_cast<uint32_t>(std::max(d, 0.0f));
}
} // namespace

size_t DrawList::drawnCount() const {
    // An object seen by two cameras counts twice.
    size_t n = 0;
    for (const DrawPass& p : passes)
        for (uint32_t b = p.firstBatch; b < p.firstBatch + p.batchCount; ++b)
            n += batches[b].count;
    return n;
}

void DrawListBuilder::Gather(const std::vector<MeshRenderer*>& renderers) {
    m_objects.clear();
    m_objects.reserve(renderers.size());
    for (MeshRenderer* r : renderers) {
        const GameObject& go = r->gameObject();
        const Transform& t = go.transform();
        glm::vec3 pos = ToGlm(t.position());
        Object o;
        o.geometry = nullptr;
        o.geometryId = 0;
        if (r->mesh == MeshKind::Strip) {
            // A strip is laid in real units: only the transform's own scale applies.
            MeshRenderer::StripMesh strip = r->Strip();
            if (!strip.geometry) continue;
            Vector3 scale = t.lossyScale();
            o.model = glm::translate(glm::mat4(1.0f), pos) * RotationMatrix(t.rotation()) *
                      glm::scale(glm::mat4(1.0f), ToGlm(scale));
            // A strip's centre may lie away from its origin, so it goes through the whole matrix.
            // The radius grows by the largest absolute scale, which also covers mirrored axes:
            // radius 10 with scale (1, -3, 2) gives 30.
            o.center = glm::vec3(o.model * glm::vec4(ToGlm(strip.centre), 1));
            o.radius = strip.radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            o.geometry = strip.geometry;
            o.geometryId = strip.id;
        } else {
            Vector3 scale = Vector3::Scale(t.lossyScale(), r->size);
            o.model = glm::translate(glm::mat4(1.0f), pos) * RotationMatrix(t.rotation()) *
                      glm::scale(glm::mat4(1.0f), ToGlm(scale));
            o.center = pos;
            // Half the diagonal of the scaled box: 2 x 3 x 6 has diagonal 7, so radius 3.5.
            o.radius = 0.5f * scale.magnitude();
        }
        o.color = {r->color.r, r->color.g, r->color.b, r->color.a};
        o.layer = go.layer;
        o.mesh = static_cast<uint8_t>(r->mesh);
        o.unlit = r->unlit;
        o.castShadows = r->castShadows;
        m_objects.push_back(o);
    }
}

void DrawListBuilder::Collect(const glm::vec4 (&planes)[6], uint32_t layerBits, glm::vec3 eye,
                              glm::vec3 forward, bool castersOnly, DrawList& out, uint32_t& firstBatch,
                              uint32_t& batchCount) {
    m_keys.clear();
    for (uint32_t i = 0; i < m_objects.size(); ++i) {
        const Object& o = m_objects[i];
        // The range test comes first because shifting a 32-bit mask by 32 or more is undefined;
        // objects on such layers are not drawn.
        if (o.layer < 0 || o.layer > 31 || !((layerBits >> o.layer) & 1u)) continue;
        if (castersOnly && !o.castShadows) continue;
        if (!SphereInside(planes, o.center, o.radius)) continue;
        uint32_t depth = DepthBits(glm::dot(o.center - eye, forward));
        bool transparent = !castersOnly && o.color.a < kTransparentBelow;
        // Opaque keys hold the mesh from bit 40 and the depth below it, so mesh 2 at depth 1.0 is
        // 0x000002003F800000. Transparent keys set bit 63 to come last and invert the depth, so
        // far objects sort first. Casters are never marked transparent, so see-through objects
        // cast full shadows.
        uint64_t order =
            transparent ? (uint64_t{1} << 63) | uint64_t{~depth} : (uint64_t{o.mesh} << 40) | uint64_t{depth};
        m_keys.push_back({order, i});
    }
    std::sort(m_keys.begin(), m_keys.end(), [](const Key& a, const Key& b) {
        // Equal keys fall back to the gathering order, since std::sort alone may swap them.
        return a.order != b.order ? a.order < b.order : a.object < b.object;
    });
    firstBatch = static_cast<uint32_t>(out.batches.size());
    for (const Key& k : m_keys) {
        const Object& o = m_objects[k.object];
        auto mesh = static_cast<MeshKind>(o.mesh);
        bool transparent = (k.order >> 63) != 0;
        // The size test stops a pass from extending the last batch of the pass before it. Only
        // neighbours merge: transparent box, sphere, box in depth order make three batches, as
        // blending needs that order.
        if (out.batches.size() == firstBatch || out.batches.back().mesh != mesh ||
            out.batches.back().geometryId != o.geometryId || out.batches.back().transparent != transparent)
            out.batches.push_back({mesh, o.geometry, o.geometryId, transparent,
                                   static_cast<uint32_t>(out.instances.size()), 0});
        out.instances.push_back({o.model, o.color, {o.unlit ? 1.0f : 0.0f, 0, 0, 0}});
        ++out.batches.back().count;
    }
    batchCount = static_cast<uint32_t>(out.batches.size()) - firstBatch;
}

void DrawListBuilder::Build(const std::vector<Camera*>& cameras, const std::vector<Light*>& lights,
                            const std::vector<MeshRenderer*>& renderers, int screenWidth, int screenHeight,
                            const DrawListSettings& settings, DrawList& out) {
    out.Clear();
    out.screenWidth = screenWidth;
    // Clear leaves the screen size alone, so it is set on every build.
    out.screenHeight = screenHeight;
    Gather(renderers);

    // Render-texture cameras first, so that the screen's passes (and the interface) can show their
    // images in the same frame; each group in depth order, ties by creation.
    m_order.assign(cameras.begin(), cameras.end());
    std::sort(m_order.begin(), m_order.end(), [](const Camera* a, const Camera* b) {
        bool sa = !a->targetTexture, sb = !b->targetTexture;
        if (sa != sb) return sb;
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->id().index < b->id().index;
    });

    const Light* sun = nullptr;
    // The lowest id wins, so the choice does not depend on the order of the list.
    for (const Light* l : lights)
        if (l->type == LightType::Directional && (!sun || l->id().index < sun->id().index)) sun = l;
    if (sun) {
        out.light.present = true;
        out.light.direction = glm::normalize(ToGlm(sun->transform().forward()));
        out.light.color = glm::vec3(sun->color.r, sun->color.g, sun->color.b);
        out.light.intensity = sun->intensity;
    }

    const Camera* mainCamera = nullptr;
    for (const Camera* c : m_order) {
        DrawPass pass;
        const RenderTexture* target = c->targetTexture.get();
        // At least one pixel each way, so the aspect ratio never divides by zero.
        pass.width = target ? std::max(target->width, 1) : std::max(screenWidth, 1);
        pass.height = target ? std::max(target->height, 1) : std::max(screenHeight, 1);
        pass.target = target ? target->id() : ObjectId{};
        const Transform& t = c->transform();
        pass.view = ViewMatrix(t);
        pass.projection =
            ProjectionMatrix(*c, static_cast<float>(pass.width) / static_cast<float>(pass.height));
        pass.viewProjection = pass.projection * pass.view;
        pass.eye = ToGlm(t.position());
        pass.background = c->backgroundColor;
        pass.clearColor = c->clearColor;
        pass.receiveShadows = !target && sun && sun->shadows != LightShadows::None;
        // m_order is sorted, so this is the screen camera with the lowest depth; the shadow map is
        // fitted to it.
        if (!target && !mainCamera) mainCamera = c;
        glm::vec4 planes[6];
        FrustumPlanes(pass.viewProjection, planes);
        Collect(planes, c->cullingMask.bits, pass.eye, glm::normalize(ToGlm(t.forward())), false, out,
                pass.firstBatch, pass.batchCount);
        out.passes.push_back(pass);
    }

    if (!mainCamera || !sun || sun->shadows == LightShadows::None) return;

    // The shadow map covers a sphere around the main camera's view up to the shadow distance.
    const Camera& c = *mainCamera;
    const Transform& t = c.transform();
    float aspect =
        static_cast<float>(std::max(screenWidth, 1)) / static_cast<float>(std::max(screenHeight, 1));
    float nearD = std::max(c.nearClip, 1e-4f);
    // The upper bound is raised to the lower one if need be, because std::clamp requires that
    // order. With near 0.3, a shadow distance of 60 stays 60 for far clip 1000 and becomes 40 for
    // far clip 40.
    float farD = std::clamp(settings.shadowDistance, nearD * 1.001f, std::max(c.farClip, nearD * 1.001f));
    float hN, hF;
    if (c.orthographic) {
        hN = hF = c.orthographicSize;
    } else {
        float tanHalf = std::tan(glm::radians(std::clamp(c.fieldOfView, 0.01f, 179.0f)) * 0.5f);
        hN = nearD * tanHalf;
        hF = farD * tanHalf;
    }
    glm::vec3 eye = ToGlm(t.position());
    glm::mat3 rot = glm::mat3(RotationMatrix(t.rotation()));
    // A sphere round the view keeps its size when the camera turns, so the texel size stays
    // constant too and the snapping below can work.
    glm::vec3 center = eye + rot * glm::vec3(0, 0, 0.5f * (nearD + farD));
    float radius = 0;
    for (float z : {nearD, farD}) {
        float h = z == nearD ? hN : hF;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                glm::vec3 corner = eye + rot * glm::vec3(sx * h * aspect, sy * h, z);
                radius = std::max(radius, glm::length(corner - center));
            }
    }
    radius = std::max(radius, 1.0f);
    glm::vec3 dir = out.light.direction;
    // lookAt breaks down when the up vector is parallel to the view direction, as with a light
    // shining straight down.
    glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightRotation = glm::lookAt(glm::vec3(0), dir, up);
    glm::vec4 cl = lightRotation * glm::vec4(center, 1);
    // Moving the map by whole texels keeps shadow edges from crawling as the camera moves.
    float texel = 2 * radius / kShadowMapSize;
    // With radius 64 a texel is 0.0625 units, so 10.10 snaps to 10.0625.
    cl.x = std::floor(cl.x / texel) * texel;
    cl.y = std::floor(cl.y / texel) * texel;
    glm::mat4 lightView = glm::translate(glm::mat4(1.0f), -glm::vec3(cl)) * lightRotation;
    // The near plane is negative, so the volume begins radius + kCasterMargin before the centre,
    // towards the light, and catches casters outside the view.
    glm::mat4 lightProjection =
        glm::ortho(-radius, radius, -radius, radius, -(radius + kCasterMargin), radius);
    out.shadow.enabled = true;
    out.shadow.soft = sun->shadows == LightShadows::Soft;
    out.shadow.viewProjection = lightProjection * lightView;
    glm::vec4 planes[6];
    FrustumPlanes(out.shadow.viewProjection, planes);
    Collect(planes, c.cullingMask.bits, center - dir * radius, dir, true, out, out.shadow.firstBatch,
            out.shadow.batchCount);
}

} // namespace tk
