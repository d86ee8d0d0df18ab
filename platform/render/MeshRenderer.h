#pragma once
// Draws one of the engine's generated meshes with the renderer's own material. Objects are built from
// these (a truck is a cab, a tank and wheels); changing a renderer's colour changes only that one.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

namespace tk {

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
};

} // namespace tk
