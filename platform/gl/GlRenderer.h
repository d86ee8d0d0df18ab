#pragma once
// The OpenGL ES 3.0 renderer: turns a draw list into pixels in the current context (a window or an
// offscreen surface; the same code for both). Meshes are made once, instances are drawn in one call
// per batch, render-texture cameras draw into framebuffers, the directional light into a shadow map.
// It is also the painter the interface draws through, over the 3D view in the same context.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/RenderBackend.h"

namespace tk {

/// A rectangle of the framebuffer in pixels, GL's bottom-left origin.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class GlRenderer : public UiPainter {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shaders and makes the meshes; needs a current GLES 3.0 context. False with a reason.
    bool Init(std::string& error);
    /// Frees every GL object; the context must still be current. Safe to call twice.
    void Shutdown();

    /// Draws `list` into `gameArea` of the default framebuffer (`framebufferWidth` x `framebufferHeight`
    /// pixels, cleared black around it), then the overlays.
    void DrawFrame(const DrawList& list, PixelRect gameArea, int framebufferWidth, int framebufferHeight,
                   const std::vector<OverlayPass*>& overlays);
    /// The pixels of `area` of the default framebuffer as drawn so far: RGBA8, rows top to bottom.
    void ReadPixels(PixelRect area, std::vector<uint8_t>& rgba) const;

    // UiPainter
    TextureHandle CreateTexture(int width, int height, const uint8_t* rgba) override;
    void UpdateTexture(TextureHandle texture, int width, int height, const uint8_t* rgba) override;
    void DestroyTexture(TextureHandle texture) override;
    [[nodiscard]] TextureHandle TextureOf(const RenderTexture& target) override;
    void DrawQuad(const QuadDraw& quad) override;
    [[nodiscard]] float pixelScale() const override { return m_pixelScale; }

    /// GL objects alive for render textures (for tests: released when their component goes).
    [[nodiscard]] size_t renderTargetCount() const { return m_targets.size(); }

private:
    struct Mesh {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct Target {
        uint32_t fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct Programs;

    void DrawShadowMap(const DrawList& list);
    void DrawPass(const DrawList& list, const DrawPass& pass, PixelRect gameArea);
    void DrawBatches(const DrawList& list, uint32_t first, uint32_t count, bool transparent);
    /// Puts a mesh's vertices and indices into GL buffers, with the instance attributes bound.
    Mesh Upload(const MeshGeometry& g);
    static void Free(Mesh& m);
    /// The GL mesh of a batch: one of the kinds', or a strip's own (uploaded on first sight).
    const Mesh& MeshOf(const DrawBatch& batch);
    /// Frees the strips no frame has drawn for a while (their renderers went or changed).
    void ReleaseUnusedStrips();
    Target& TargetFor(ObjectId id, int width, int height);
    void ReleaseGoneTargets();

    bool m_ready = false;
    std::unique_ptr<Programs> m_programs;
    Mesh m_meshes[kMeshKindCount];
    struct StripMesh {
        Mesh mesh;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<uint64_t, StripMesh> m_strips; ///< by the geometry's serial
    uint64_t m_frame = 0;
    uint32_t m_instanceBuffer = 0;
    size_t m_instanceCapacity = 0;
    uint32_t m_shadowFbo = 0, m_shadowMap = 0;
    bool m_shadowSoftFilter = false;
    uint32_t m_quadVao = 0, m_quadVbo = 0, m_white = 0;
    std::unordered_map<uint64_t, Target> m_targets;
    std::unordered_set<uint32_t> m_targetTextures;
    std::unordered_set<uint32_t> m_ownTextures;
    PixelRect m_uiArea;
    float m_pixelScale = 1;
};

} // namespace tk
