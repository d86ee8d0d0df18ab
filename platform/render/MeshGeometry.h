#pragma once
// The engine's generated meshes as vertex and index arrays, made once per kind. Every mesh fits the
// box from -0.5 to 0.5 on each axis (the plane and quad are flat in it); triangles wind counter-
// clockwise seen from outside, in right-handed terms (cross(b - a, c - a) points outwards).

#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace tk {

struct MeshVertex {
    float position[3];
    float normal[3];
};

struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices; ///< triangles
};

/// The geometry of one mesh kind (box, cylinder, capsule, sphere, wedge, plane, quad).
[[nodiscard]] MeshGeometry MakeMesh(MeshKind kind);

inline constexpr int kMeshKindCount = 7;

} // namespace tk
