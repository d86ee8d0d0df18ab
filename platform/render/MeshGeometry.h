#pragma once
// The engine's generated meshes as vertex and index arrays, made once per kind. Every mesh fits the
// box from -0.5 to 0.5 on each axis (the plane and quad are flat in it); triangles wind counter-
// clockwise seen from outside, in right-handed terms (cross(b - a, c - a) points outwards).

#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/values/Vector3.h"

namespace tk {

struct MeshVertex {
    float position[3];
    float normal[3];
};

struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices; ///< triangles
};

/// The geometry of one mesh kind (box, cylinder, capsule, sphere, wedge, plane, quad); a strip has
/// no geometry of its kind alone (MakeStrip makes one per renderer).
[[nodiscard]] MeshGeometry MakeMesh(MeshKind kind);

/// The kinds MakeMesh makes, the first kMeshKindCount of MeshKind.
inline constexpr int kMeshKindCount = 7;

/// How a strip is laid along its centre line.
struct StripShape {
    std::vector<Vector2> path; ///< centre line in local x/z, two or more points
    float width = 1;           ///< across the centre line, units
    float height = 0;          ///< 0: flat at y = 0; else a slab from y = 0 to this, with its sides
    float dashOn = 0;          ///< dash length along the line; 0 draws it whole
    float dashOff = 0;         ///< gap after each dash
};

/// The most points a strip takes: its vertices must fit 16-bit indices.
inline constexpr size_t kStripMaxPoints = 5000;

/// A band `width` wide along `path` in real units (no scale of the renderer's size): mitred where the
/// line bends (the mitre capped at sharp bends), cut into dashes where asked, with upright sides and
/// end caps when it has a height. Fewer than two distinct points give no geometry; points past
/// kStripMaxPoints are dropped.
[[nodiscard]] MeshGeometry MakeStrip(const StripShape& shape);

} // namespace tk
