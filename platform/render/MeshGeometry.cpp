#include "platform/render/MeshGeometry.h"

#include <cmath>

#include "platform/values/Vector3.h"

namespace tk {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 12; // around the round meshes: low-poly, as the town is, and cheap on software GL
constexpr int kRings = 8;     // pole to pole on the sphere

class Builder {
public:
    explicit Builder(MeshGeometry& g) : m_g(g) {}

    uint16_t Vertex(Vector3 p, Vector3 n) {
        m_g.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
        return static_cast<uint16_t>(m_g.vertices.size() - 1);
    }
    // Adds a triangle, turning it so that it faces along `outward`.
    void Triangle(uint16_t a, uint16_t b, uint16_t c, Vector3 outward) {
        if (Vector3::Dot(Vector3::Cross(At(b) - At(a), At(c) - At(a)), outward) < 0) std::swap(b, c);
        m_g.indices.insert(m_g.indices.end(), {a, b, c});
    }
    // A flat face: four corners going round its edge, one normal.
    void Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 n) {
        uint16_t a = Vertex(p0, n), b = Vertex(p1, n), c = Vertex(p2, n), d = Vertex(p3, n);
        Triangle(a, b, c, n);
        Triangle(a, c, d, n);
    }
    void FlatTriangle(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 n) {
        Triangle(Vertex(p0, n), Vertex(p1, n), Vertex(p2, n), n);
    }
    // A smooth band between corresponding points of two rings of vertices (ring size kSegments + 1).
    void Band(uint16_t ringA, uint16_t ringB) {
        for (uint16_t i = 0; i < kSegments; ++i) {
            uint16_t a = static_cast<uint16_t>(ringA + i), b = static_cast<uint16_t>(ringA + i + 1);
            uint16_t c = static_cast<uint16_t>(ringB + i + 1), d = static_cast<uint16_t>(ringB + i);
            Vector3 outward = Normal(a) + Normal(b) + Normal(c) + Normal(d);
            if (At(a) == At(b) || At(c) == At(d)) { // at a pole one side shrinks to a point
                if (At(a) == At(b))
                    Triangle(a, c, d, outward);
                else
                    Triangle(a, b, c, outward);
                continue;
            }
            Triangle(a, b, c, outward);
            Triangle(a, c, d, outward);
        }
    }

private:
    Vector3 At(uint16_t i) const {
        const float* p = m_g.vertices[i].position;
        return {p[0], p[1], p[2]};
    }
    Vector3 Normal(uint16_t i) const {
        const float* n = m_g.vertices[i].normal;
        return {n[0], n[1], n[2]};
    }
    MeshGeometry& m_g;
};

void Box(Builder& b) {
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            Vector3 n = axes[a] * sign, u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
            Vector3 c = n * 0.5f;
            b.Quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
}

// A ring of kSegments + 1 vertices (the seam repeated) at height y, radius r, with normals from `normal`.
template <class N>
uint16_t Ring(Builder& b, float y, float r, N normal) {
    uint16_t first = 0;
    for (int i = 0; i <= kSegments; ++i) {
        float t = 2 * kPi * static_cast<float>(i % kSegments) / kSegments;
        Vector3 dir{std::cos(t), 0, std::sin(t)};
        uint16_t v = b.Vertex({dir.x * r, y, dir.z * r}, normal(dir));
        if (i == 0) first = v;
    }
    return first;
}

void Cap(Builder& b, float y, Vector3 n) {
    uint16_t centre = b.Vertex({0, y, 0}, n);
    uint16_t ring = Ring(b, y, 0.5f, [n](Vector3) { return n; });
    for (uint16_t i = 0; i < kSegments; ++i)
        b.Triangle(centre, static_cast<uint16_t>(ring + i), static_cast<uint16_t>(ring + i + 1), n);
}

void Cylinder(Builder& b) {
    auto side = [](Vector3 dir) { return dir; };
    uint16_t low = Ring(b, -0.5f, 0.5f, side);
    uint16_t high = Ring(b, 0.5f, 0.5f, side);
    b.Band(high, low);
    Cap(b, 0.5f, {0, 1, 0});
    Cap(b, -0.5f, {0, -1, 0});
}

// Rings of a round body from the top pole down: each ring at polar angle phi around centre height yc,
// with the body's vertical extent scaled by `squash` (normals corrected for it).
void RoundBody(Builder& b, const std::vector<std::pair<float, float>>& rings, float squash) {
    uint16_t previous = 0;
    for (size_t k = 0; k < rings.size(); ++k) {
        auto [phi, yc] = rings[k];
        float s = std::sin(phi), c = std::cos(phi);
        uint16_t ring = Ring(b, (yc + 0.5f * c) * squash, 0.5f * s, [s, c, squash](Vector3 dir) {
            return Vector3{dir.x * s, c / squash, dir.z * s}.normalized();
        });
        if (k > 0) b.Band(previous, ring);
        previous = ring;
    }
}

void Sphere(Builder& b) {
    std::vector<std::pair<float, float>> rings;
    for (int j = 0; j <= kRings; ++j)
        rings.emplace_back(kPi * static_cast<float>(j) / kRings, 0.0f);
    RoundBody(b, rings, 1.0f);
}

// The common capsule (radius 0.5, height 2) squashed to height 1, so that a size of (1, 2, 1) gives it back.
void Capsule(Builder& b) {
    std::vector<std::pair<float, float>> rings;
    constexpr int kHalf = kRings / 2;
    for (int j = 0; j <= kHalf; ++j)
        rings.emplace_back(0.5f * kPi * static_cast<float>(j) / kHalf, 0.5f);
    for (int j = 0; j <= kHalf; ++j)
        rings.emplace_back(0.5f * kPi + 0.5f * kPi * static_cast<float>(j) / kHalf, -0.5f);
    RoundBody(b, rings, 0.5f);
}

void Wedge(Builder& b) {
    const float h = 0.5f;
    Vector3 bl{-h, -h, -h}, br{h, -h, -h}, fl{-h, -h, h}, fr{h, -h, h}; // base: back/front, left/right
    Vector3 tl{-h, h, -h}, tr{h, h, -h};                                // top edge, at the back
    b.Quad(bl, br, fr, fl, {0, -1, 0});
    b.Quad(bl, br, tr, tl, {0, 0, -1});
    b.Quad(tl, tr, fr, fl, Vector3{0, 1, 1}.normalized());
    b.FlatTriangle(bl, tl, fl, {-1, 0, 0});
    b.FlatTriangle(br, tr, fr, {1, 0, 0});
}

void Plane(Builder& b) {
    const float h = 0.5f;
    b.Quad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
}

void QuadMesh(Builder& b) {
    const float h = 0.5f;
    b.Quad({-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1});
}

float Length(Vector2 v) {
    return std::hypot(v.x, v.y);
}

// The left of travel along d (x right, z ahead): (-d.z, d.x), unit.
Vector2 LeftOf(Vector2 d) {
    float n = Length(d);
    return n > 1e-6f ? Vector2{-d.y / n, d.x / n} : Vector2{-1, 0};
}

// The cut of `points` (with arc lengths `along`) from s0 to s1.
std::vector<Vector2> Piece(const std::vector<Vector2>& points, const std::vector<float>& along, float s0,
                           float s1) {
    auto at = [&](float s) {
        size_t i = 1;
        while (i + 1 < points.size() && along[i] < s)
            ++i;
        float seg = along[i] - along[i - 1];
        float t = seg > 0 ? std::fmin(1.0f, std::fmax(0.0f, (s - along[i - 1]) / seg)) : 0;
        return points[i - 1] + (points[i] - points[i - 1]) * t;
    };
    std::vector<Vector2> out{at(s0)};
    for (size_t i = 1; i + 1 < points.size(); ++i)
        if (along[i] > s0 + 1e-4f && along[i] < s1 - 1e-4f) out.push_back(points[i]);
    out.push_back(at(s1));
    return out;
}

// One unbroken band along `line`: its top, and its sides and ends when it stands `height` high.
void Band(Builder& b, const std::vector<Vector2>& line, float half, float height, bool closed) {
    const size_t n = line.size();
    std::vector<Vector2> left(n);
    for (size_t i = 0; i < n; ++i) {
        bool first = i == 0, last = i + 1 == n;
        Vector2 in = first ? (closed ? line[n - 1] - line[n - 2] : line[1] - line[0]) : line[i] - line[i - 1];
        Vector2 out = last ? (closed ? line[1] - line[0] : line[n - 1] - line[n - 2]) : line[i + 1] - line[i];
        Vector2 a = LeftOf(in), c = LeftOf(out);
        Vector2 m = a + c;
        float len = Length(m);
        m = len > 1e-6f ? m * (1 / len) : a;
        // The mitre keeps the band's width square to each side; a sharp bend caps it at 2.5 times.
        float cosHalf = std::fmax(0.4f, m.x * a.x + m.y * a.y);
        left[i] = m * (half / cosHalf);
    }
    const Vector3 up{0, 1, 0};
    auto at = [&](size_t i, float side, float y) {
        Vector2 p = line[i] + left[i] * side;
        return Vector3{p.x, y, p.y};
    };
    for (size_t i = 0; i + 1 < n; ++i)
        b.Quad(at(i, 1, height), at(i, -1, height), at(i + 1, -1, height), at(i + 1, 1, height), up);
    if (height <= 0) return;
    for (float side : {1.0f, -1.0f})
        for (size_t i = 0; i + 1 < n; ++i) {
            Vector2 l = LeftOf(line[i + 1] - line[i]) * side;
            b.Quad(at(i, side, 0), at(i + 1, side, 0), at(i + 1, side, height), at(i, side, height),
                   {l.x, 0, l.y});
        }
    if (closed) return;
    Vector2 d0 = line[0] - line[1], d1 = line[n - 1] - line[n - 2];
    d0 = d0 * (1 / std::fmax(Length(d0), 1e-6f));
    d1 = d1 * (1 / std::fmax(Length(d1), 1e-6f));
    b.Quad(at(0, 1, 0), at(0, -1, 0), at(0, -1, height), at(0, 1, height), {d0.x, 0, d0.y});
    b.Quad(at(n - 1, 1, 0), at(n - 1, -1, 0), at(n - 1, -1, height), at(n - 1, 1, height), {d1.x, 0, d1.y});
}
} // namespace

MeshGeometry MakeStrip(const StripShape& shape) {
    MeshGeometry g;
    std::vector<Vector2> line;
    for (Vector2 p : shape.path) {
        if (line.size() >= kStripMaxPoints) break;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (line.empty() || Length(p - line.back()) > 1e-4f) line.push_back(p);
    }
    float half = 0.5f * shape.width;
    if (line.size() < 2 || !(half > 0) || !std::isfinite(half)) return g;
    float height = std::isfinite(shape.height) ? std::fmax(0.0f, shape.height) : 0;
    std::vector<float> along{0};
    for (size_t i = 1; i < line.size(); ++i)
        along.push_back(along.back() + Length(line[i] - line[i - 1]));
    Builder b(g);
    bool dashed =
        shape.dashOn > 0 && std::isfinite(shape.dashOn) && shape.dashOff > 0 && std::isfinite(shape.dashOff);
    if (!dashed) {
        bool closed = line.size() > 3 && Length(line.front() - line.back()) < 1e-3f;
        Band(b, line, half, height, closed);
        return g;
    }
    // Dashes centred on the line's length, as many whole ones as fit.
    float total = along.back(), period = shape.dashOn + shape.dashOff;
    auto count = static_cast<size_t>((total + shape.dashOff) / period);
    float start = 0.5f * (total - (static_cast<float>(count) * period - shape.dashOff));
    for (size_t k = 0; k < count; ++k) {
        float s0 = start + static_cast<float>(k) * period;
        std::vector<Vector2> dash = Piece(line, along, s0, s0 + shape.dashOn);
        if (g.vertices.size() + 12 * dash.size() + 8 > 65535) break;
        Band(b, dash, half, height, false);
    }
    return g;
}

MeshGeometry MakeMesh(MeshKind kind) {
    MeshGeometry g;
    Builder b(g);
    switch (kind) {
    case MeshKind::Box:
        Box(b);
        break;
    case MeshKind::Cylinder:
        Cylinder(b);
        break;
    case MeshKind::Capsule:
        Capsule(b);
        break;
    case MeshKind::Sphere:
        Sphere(b);
        break;
    case MeshKind::Wedge:
        Wedge(b);
        break;
    case MeshKind::Plane:
        Plane(b);
        break;
    case MeshKind::Quad:
        QuadMesh(b);
        break;
    case MeshKind::Strip: // made per renderer, from its path (MakeStrip)
        break;
    }
    return g;
}

} // namespace tk
