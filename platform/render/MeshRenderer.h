#pragma once
// Draws one of the engine's generated meshes with the renderer's own material. Objects are built from
// these (a truck is a cab, a tank and wheels); changing a renderer's colour changes only that one.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderSlot.h"
#include "platform/values/Color.h"
#include "platform/values/Vector3.h"

namespace tk {

/// The generated meshes. Each fills the box of the renderer's `size` centred on the object: the cylinder
/// and capsule stand along y, the wedge is a ramp that is full height at its back (-z) and thin at its
/// front (+z), the plane lies flat facing up, the quad stands in x-y facing -z (towards a camera behind it).
/// A strip is a band along the renderer's own `path` (a road, its markings, a kerb): `size.x` wide,
/// `size.y` high (0: flat), in real units, each strip a mesh of its own.
enum class MeshKind { Box, Cylinder, Capsule, Sphere, Wedge, Plane, Quad, Strip };

struct MeshGeometry;

struct Material {
    Color color = Color::white();
    bool unlit = false; ///< drawn without lighting (markers, effects)
};

class MeshRenderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    Color color = Color::white(); ///< the renderer's own material colour
    bool unlit = false;
    bool castShadows = true;
    Vector3 size = Vector3::one(); ///< mesh size in local units, before the transform's scale
    std::vector<Vector2> path;     ///< Strip: the centre line in the object's own x/z
    Vector2 dash;                  ///< Strip: dash and gap lengths along it; zero draws it whole

    /// The renderer's own material; other renderers keep theirs.
    [[nodiscard]] Material material() const { return {color, unlit}; }
    void SetColor(Color c) { color = c; }

    void OnEnable() override;
    void OnDisable() override;

    /// A strip's geometry, made for its fields as they are now, with a serial of its own and its
    /// bounding sphere in the object's own units.
    struct StripMesh {
        const MeshGeometry* geometry = nullptr; ///< null: not a strip, or nothing to draw
        uint64_t id = 0;
        Vector3 centre;
        float radius = 0;
    };
    /// The strip's geometry (made again when its fields changed; copies share it until then).
    [[nodiscard]] StripMesh Strip();

private:
    friend class RenderService;
    RenderSlot m_slot;
    // The strip's geometry as made, with what it was made from.
    struct StripState {
        std::shared_ptr<const MeshGeometry> geometry;
        StripMesh mesh;
        std::vector<Vector2> path;
        Vector3 size;
        Vector2 dash;
    };
    std::shared_ptr<StripState> m_strip;
};

} // namespace tk
