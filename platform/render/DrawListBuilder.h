#pragma once
// The CPU side of drawing a frame: orders the cameras, culls the renderers of each by layer and view
// volume, sorts what is left (opaque by mesh then near to far, transparent far to near) into batches,
// fits the shadow map around the main camera and collects its casters. Reuses its buffers.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tk {

class Camera;
class Light;
class MeshRenderer;
struct DrawList;
struct MeshGeometry;
struct DrawPass;

struct DrawListSettings {
    float shadowDistance = 60; ///< world units in front of the main camera that receive shadows
};

class DrawListBuilder {
public:
    /// Fills `out` from enabled cameras, lights and renderers (as the render service lists them).
    void Build(const std::vector<Camera*>& cameras, const std::vector<Light*>& lights,
               const std::vector<MeshRenderer*>& renderers, int screenWidth, int screenHeight,
               const DrawListSettings& settings, DrawList& out);

private:
    struct Object {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec3 center; ///< bounding sphere, world space
        float radius;
        int layer;
        uint8_t mesh;
        const MeshGeometry* geometry; ///< a strip's, else null
        uint64_t geometryId;
        bool unlit;
        bool castShadows;
    };
    struct Key {
        uint64_t order;
        uint32_t object;
    };
    void Gather(const std::vector<MeshRenderer*>& renderers);
    /// Appends the batches of the objects that pass `planes` (and `layerBits`) to `out`.
    void Collect(const glm::vec4 (&planes)[6], uint32_t layerBits, glm::vec3 eye, glm::vec3 forward,
                 bool castersOnly, DrawList& out, uint32_t& firstBatch, uint32_t& batchCount);

    std::vector<Object> m_objects;
    std::vector<Key> m_keys;
    std::vector<const Camera*> m_order;
};

} // namespace tk
