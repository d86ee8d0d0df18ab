#pragma once
// One frame of 3D drawing as plain data: a pass per camera in depth order with its culled and sorted
// instances in batches of one mesh, the shadow casters of the directional light, and the light. The
// CPU side (DrawListBuilder) fills it; a render backend submits it. Nothing here touches a GPU.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"
#include "platform/values/Color.h"

namespace tk {
struct MeshGeometry;
}

namespace tk {

/// Per-instance data exactly as the GPU reads it: world matrix, colour, flags (x: 1 when unlit).
struct DrawInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 params{0.0f};
};

/// Consecutive instances of one mesh, drawn with one instanced call.
struct DrawBatch {
    MeshKind mesh = MeshKind::Box;
    const MeshGeometry* geometry = nullptr; ///< a strip's own geometry (mesh Strip), valid for the frame
    uint64_t geometryId = 0;                ///< its serial: the same id, the same geometry
    bool transparent = false;               ///< blended, drawn after the opaque batches, back to front
    uint32_t first = 0;                     ///< first instance in DrawList::instances
    uint32_t count = 0;
};

/// What one camera draws.
struct DrawPass {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 eye{0.0f};
    Color background;
    bool clearColor = true;
    ObjectId target; ///< the RenderTexture component drawn into; null for the screen
    int width = 0;   ///< target size in pixels
    int height = 0;
    bool receiveShadows = false;
    uint32_t firstBatch = 0; ///< in DrawList::batches
    uint32_t batchCount = 0;
};

/// The directional light's shadow map for the frame: an orthographic view fitted around the main
/// camera's nearer view, and the casters inside it.
struct DrawShadow {
    bool enabled = false;
    bool soft = false;
    glm::mat4 viewProjection{1.0f};
    uint32_t firstBatch = 0;
    uint32_t batchCount = 0;
};

struct DrawLight {
    bool present = false;                ///< false: a soft default light, no shadows
    glm::vec3 direction{0.3f, -1, 0.2f}; ///< the way the light travels, world space, unit length
    glm::vec3 color{1.0f};
    float intensity = 1;
};

struct DrawList {
    std::vector<DrawPass> passes; ///< render-texture cameras and screen cameras, each in depth order
    std::vector<DrawBatch> batches;
    std::vector<DrawInstance> instances;
    DrawShadow shadow;
    DrawLight light;
    int screenWidth = 0; ///< pixels of the screen's game area
    int screenHeight = 0;

    void Clear() {
        passes.clear();
        batches.clear();
        instances.clear();
        shadow = {};
        light = {};
    }
    /// Instances drawn by camera passes (shadow casters not counted).
    [[nodiscard]] size_t drawnCount() const;
};

} // namespace tk
