#include "game/controls/ViewBlockers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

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
} // namespace

void ViewBlockers::Collect(const Engine& engine) {
    m_boxes.clear();
    for (const auto& object : engine.objects())
        for (BoxCollider* box : object->GetComponents<BoxCollider>())
            if (!box->isTrigger && !OnABody(*object)) m_boxes.emplace_back(box);
}

float ViewBlockers::ClearFraction(Vector3 from, Vector3 to) const {
    float clear = 1;
    for (const Ref<BoxCollider>& box : m_boxes) {
        if (!box || !box->enabled() || !box->gameObject().activeInHierarchy()) continue;
        const Transform& t = box->transform();
        // In the box's own axes (its scale and turn undone), where it is an axis-aligned box.
        Vector3 a = t.InverseTransformPoint(from), b = t.InverseTransformPoint(to);
        Vector3 half = box->size * 0.5f;
        float hit = Entry(a, b, box->center - half, box->center + half);
        if (hit >= 0) clear = std::min(clear, hit);
    }
    return clear;
}

} // namespace tk
