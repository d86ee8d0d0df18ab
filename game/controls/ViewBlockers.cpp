#include "game/controls/ViewBlockers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace tk {

namespace {
bool OnABody(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->transform().parent())
        if (o->GetComponent<Rigidbody>()) return true;
    return false;
}

float Axis(const Vector3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// Where the segment a + t (b - a), t in 0..1, enters the box [lo, hi]; -1 when it does not, or when
// it starts inside.
float Entry(Vector3 a, Vector3 b, Vector3 lo, Vector3 hi) {
    float enter = 0, leave = 1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        float p = Axis(a, i), d = Axis(b, i) - p, l = Axis(lo, i), h = Axis(hi, i);
        if (p < l || p > h) inside = false;
        if (std::fabs(d) < 1e-9f) {
            if (p < l || p > h) return -1;
            continue;
        }
        float t0 = (l - p) / d, t1 = (h - p) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return -1;
    }
    return inside ? -1 : enter;
}

bool Overlap(Vector3 aLo, Vector3 aHi, Vector3 bLo, Vector3 bHi) {
    return aLo.x <= bHi.x && bLo.x <= aHi.x && aLo.y <= bHi.y && bLo.y <= aHi.y && aLo.z <= bHi.z &&
           bLo.z <= aHi.z;
}

// The world bounds of a box (`size` about `center`, in its object's axes) in the object's current pose:
// its eight corners, taken out.
void WorldBounds(const Transform& t, Vector3 center, Vector3 size, Vector3& lo, Vector3& hi) {
    Vector3 half = size * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 local = center + Vector3{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                         corner & 4 ? half.z : -half.z};
        Vector3 w = t.TransformPoint(local);
        lo = corner == 0 ? w : Vector3{std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = corner == 0 ? w : Vector3{std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    // A little room for the rounding of the exact test, which works in the box's own axes.
    Vector3 pad = (hi - lo) * 1e-4f + Vector3::one() * 1e-3f;
    lo = lo - pad;
    hi = hi + pad;
}

constexpr int kMaxCellsPerSide = 256;
constexpr float kTallProp = 1.5f;  // world units: a prop (or a roof) this tall ...
constexpr float kThickProp = 1.5f; // ... and at least this thick keeps the camera out
} // namespace

void ViewBlockers::Collect(const Engine& engine, float cellSize) {
    m_boxes.clear();
    m_cells.clear();
    for (const auto& object : engine.objects())
        for (BoxCollider* box : object->GetComponents<BoxCollider>())
            if (!box->isTrigger && !OnABody(*object)) {
                Blocker b;
                b.box = Ref<BoxCollider>(box);
                WorldBounds(box->transform(), box->center, box->size, b.lo, b.hi);
                m_boxes.push_back(b);
            }
    // Tall, thick props drawn without a collider (roofs, silos, tanks, trees): the camera keeps
    // out of their bounds too. Thin ones (lamp posts, poles) it may pass.
    for (const auto& object : engine.objects())
        for (MeshRenderer* mesh : object->GetComponents<MeshRenderer>()) {
            if (OnABody(*object) || object->layer != Layers::kDefault || mesh->mesh == MeshKind::Plane ||
                mesh->mesh == MeshKind::Quad || mesh->mesh == MeshKind::Strip)
                continue;
            Blocker b;
            WorldBounds(mesh->transform(), {}, mesh->size, b.lo, b.hi);
            bool tall = b.hi.y - b.lo.y >= kTallProp,
                 thick = std::min(b.hi.x - b.lo.x, b.hi.z - b.lo.z) >= kThickProp;
            if (!tall || !thick || object->GetComponent<BoxCollider>()) continue;
            b.prop = Ref<MeshRenderer>(mesh);
            m_boxes.push_back(b);
        }
    if (m_boxes.empty()) return;
    float minX = m_boxes[0].lo.x, maxX = m_boxes[0].hi.x, minZ = m_boxes[0].lo.z, maxZ = m_boxes[0].hi.z;
    for (const Blocker& b : m_boxes) {
        minX = std::min(minX, b.lo.x);
        maxX = std::max(maxX, b.hi.x);
        minZ = std::min(minZ, b.lo.z);
        maxZ = std::max(maxZ, b.hi.z);
    }
    // A sight line is a few metres: cells of 8 m, fewer and larger for a very wide scene.
    float span = std::max(maxX - minX, maxZ - minZ);
    m_cellSize = std::max({8.0f, cellSize, span / kMaxCellsPerSide});
    m_originX = minX;
    m_originZ = minZ;
    m_columns = std::min(kMaxCellsPerSide, static_cast<int>((maxX - minX) / m_cellSize) + 1);
    m_rows = std::min(kMaxCellsPerSide, static_cast<int>((maxZ - minZ) / m_cellSize) + 1);
    m_cells.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), {});
    for (uint32_t i = 0; i < m_boxes.size(); ++i) {
        CellRange r = CellsCovering(m_boxes[i].lo, m_boxes[i].hi);
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x)
                m_cells[static_cast<size_t>(z) * static_cast<size_t>(m_columns) + static_cast<size_t>(x)]
                    .push_back(i);
    }
}

ViewBlockers::CellRange ViewBlockers::CellsCovering(Vector3 lo, Vector3 hi) const {
    auto cell = [this](float at, float origin, int count) {
        float c = std::floor((at - origin) / m_cellSize);
        if (!(c >= 0)) return 0; // below the grid, or not a number
        return c >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(c);
    };
    return {cell(lo.x, m_originX, m_columns), cell(hi.x, m_originX, m_columns), cell(lo.z, m_originZ, m_rows),
            cell(hi.z, m_originZ, m_rows)};
}

float ViewBlockers::ClearFraction(Vector3 from, Vector3 to) const {
    float clear = 1;
    if (m_boxes.empty()) return clear;
    Vector3 lo{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)};
    Vector3 hi{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)};
    if (++m_look == 0) { // wrapped: no box may think it was tested in this look
        for (const Blocker& b : m_boxes)
            b.lastLook = 0;
        m_look = 1;
    }
    CellRange r = CellsCovering(lo, hi);
    for (int z = r.z0; z <= r.z1; ++z)
        for (int x = r.x0; x <= r.x1; ++x)
            for (uint32_t i :
                 m_cells[static_cast<size_t>(z) * static_cast<size_t>(m_columns) + static_cast<size_t>(x)]) {
                const Blocker& b = m_boxes[i];
                if (b.lastLook == m_look || !Overlap(lo, hi, b.lo, b.hi)) continue;
                b.lastLook = m_look;
                if (const MeshRenderer* prop = b.prop.get()) {
                    // A prop stands still: its bounds as collected.
                    if (!prop->enabled() || !prop->gameObject().activeInHierarchy()) continue;
                    float hit = Entry(from, to, b.lo, b.hi);
                    if (hit >= 0) clear = std::min(clear, hit);
                    continue;
                }
                const BoxCollider* box = b.box.get();
                if (!box || !box->enabled() || !box->gameObject().activeInHierarchy()) continue;
                const Transform& t = box->transform();
                // In the box's own axes (its scale and turn undone), where it is an axis-aligned box.
                Vector3 a = t.InverseTransformPoint(from), e = t.InverseTransformPoint(to);
                Vector3 half = box->size * 0.5f;
                float hit = Entry(a, e, box->center - half, box->center + half);
                if (hit >= 0) clear = std::min(clear, hit);
            }
    return clear;
}

} // namespace tk
