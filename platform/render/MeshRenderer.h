#pragma once
// Draws one of the engine's generated meshes with the renderer's own material. Objects are built from
// these (a truck is a cab, a tank and wheels); changing a renderer's colour changes only that one.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Vector3.h"
#include "platform/render/RenderSlot.h"

namespace tk {

/// The generated meshes. Each fills the box of the renderer's `size` centred on the object: the cylinder
/// and capsule stand along y, the wedge is a ramp that is full height at its back (-z) and thin at its
/// front (+z), the plane lies flat facing up, the quad stands in x-y facing -z (towards a camera behind it).
enum class MeshKind { Box, Cylinder, Capsule, Sphere, Wedge, Plane, Quad };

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

    /// The renderer's own material; other renderers keep theirs.
    [[nodiscard]] Material material() const { return {color, unlit}; }
    void SetColor(Color c) { color = c; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderService;
    RenderSlot m_slot;
};

} // namespace tk
