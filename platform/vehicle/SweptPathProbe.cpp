/*
 * Drives the vehicle round a steady circle and works out the room it sweeps. Each physics step
 * FixedUpdate sets the controls and, after the settling time, stores the origin and box corners as
 * a sample. When the summed heading change reaches a full turn, Finish fits a circle to the
 * origins, measures the boxes against its centre and brakes the vehicle. Setting `done` there
 * makes later steps return at once.
 */
#include "platform/vehicle/SweptPathProbe.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Trace.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PlaneMath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {

namespace {
constexpr float kTwoPi = 6.28318530718f;

// The centre of the circle nearest to `points` (least squares on x² + z² = 2ax + 2bz + c).
Vector2 FitCentre(const std::vector<Vector2>& points) {
    double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0, sxr = 0, szr = 0, sr = 0;
    for (Vector2 p : points) {
        double x = p.x, z = p.y, r = x * x + z * z;
        sx += x, sz += z, sxx += x * x, szz += z * z, sxz += x * z, sxr += x * r, szr += z * r, sr += r;
    }
    double n = static_cast<double>(points.size());
    // Normal equations of [2x 2z 1] [a b c]ᵀ = r.
    double m[3][4] = {
        {4 * sxx, 4 * sxz, 2 * sx, 2 * sxr}, {4 * sxz, 4 * szz, 2 * sz, 2 * szr}, {2 * sx, 2 * sz, n, sr}};
    // Gauss-Jordan elimination clears each column above and below its pivot, so a and b are then
    // just the right side over the diagonal. Swapping in the largest pivot limits rounding error.
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 3; ++row)
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
        std::swap(m[col], m[pivot]);
        // Points on one line, or too few of them, fix no circle; the result is then (0, 0).
        if (std::fabs(m[col][col]) < 1e-12) return {};
        for (int row = 0; row < 3; ++row) {
            if (row == col) continue;
            double f = m[row][col] / m[col][col];
            for (int k = col; k < 4; ++k)
                m[row][k] -= f * m[col][k];
        }
    }
    return {static_cast<float>(m[0][3] / m[0][0]), static_cast<float>(m[1][3] / m[1][1])};
}

// How far `p` is from the box with corners `c` (in order round it); 0 inside.
float DistanceToBox(Vector2 p, const Vector2* c) {
    Vector2 u = c[1] - c[0], v = c[3] - c[0], d = p - c[0];
    float lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
    if (lu < 1e-6f || lv < 1e-6f) return std::hypot(d.x, d.y);
    // These are the coordinates of `p` along the two edges from corner 0, which must be at right
    // angles. In a 2 by 4 box, a = 5 and b = -4 lie 3 and 4 outside, so the distance is 5.
    float a = (d.x * u.x + d.y * u.y) / lu, b = (d.x * v.x + d.y * v.y) / lv;
    float da = std::fmax(0.0f, std::fmax(-a, a - lu)), db = std::fmax(0.0f, std::fmax(-b, b - lv));
    return std::hypot(da, db);
}
} // namespace

void SweptPathProbe::FixedUpdate() {
    if (m_figures.done) return;
    GameObject* v = vehicle.get();
    VehiclePhysics* drive = v ? v->GetComponent<VehiclePhysics>().get() : nullptr;
    Rigidbody* body = v ? v->GetComponent<Rigidbody>().get() : nullptr;
    // Returning before the clock advances means settling time counts only while both components
    // are present.
    if (!drive || !body) return;
    float dt = time().deltaTime();
    m_elapsed += dt;
    // The wheel held; the accelerator and brake holding the speed.
    float heading = plane::Yaw(v->transform().rotation());
    float along = Vector3::Dot(body->velocity(), plane::Forward(heading));
    float error = speed - along;
    drive->SetSteering(steer);
    // At the target speed the accelerator rests at 0.3. At 0.5 too slow it is 0.7; at 0.5 too fast
    // it is 0 and the brake is 0.4.
    drive->SetAccelerator(std::clamp(0.3f + 0.8f * error, 0.0f, 1.0f));
    drive->SetBrake(std::clamp(-0.8f * error, 0.0f, 1.0f));
    if (m_elapsed < settle) return;
    if (!m_measuring) {
        m_measuring = true;
        // Makes the first measured turn zero, so heading changed while settling does not count.
        m_lastHeading = heading;
    }
    float turn = heading - m_lastHeading;
    // Takes the short way across the wrap of the angle: from 3.1 to -3.1 is -6.2, which becomes
    // about 0.083. The absolute value below lets left and right circles both count up.
    turn = std::remainder(turn, kTwoPi);
    m_turned += std::fabs(turn);
    m_lastHeading = heading;

    Sample s;
    Vector3 o = v->transform().position();
    s.origin = {o.x, o.z};
    for (const Ref<GameObject>& part : parts) {
        const GameObject* g = part.get();
        if (!g) continue;
        for (const BoxCollider* box : g->GetComponents<BoxCollider>()) {
            if (!box || box->isTrigger || !box->isActiveAndEnabled()) continue;
            const Transform& t = g->transform();
            float yaw = plane::Yaw(t.rotation());
            Vector3 f = plane::Forward(yaw), r = plane::Right(yaw), scale = t.lossyScale();
            const Vector3 &centre = box->center, &size = box->size;
            // The box centre is in the part's own axes, so it is scaled and then turned by the
            // heading; height is left out.
            Vector3 c = t.position() + r * (centre.x * scale.x) + f * (centre.z * scale.z);
            float hx = 0.5f * size.x * scale.x, hz = 0.5f * size.z * scale.z;
            // The corners must go round the box, because DistanceToBox takes corners 1 and 3 as
            // the neighbours of corner 0.
            for (auto [sx, sz] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                Vector3 p = c + r * (sx * hx) + f * (sz * hz);
                s.corners.push_back({p.x, p.z});
            }
        }
    }
    m_samples.push_back(std::move(s));
    if (m_turned >= kTwoPi) Finish();
}

void SweptPathProbe::Finish() {
    std::vector<Vector2> origins;
    for (const Sample& s : m_samples)
        origins.push_back(s.origin);
    Vector2 centre = FitCentre(origins);
    Figures f;
    f.done = true;
    // Starts at infinity so that the first box replaces it; with no boxes at all it is set to 0
    // further down.
    f.innerRadius = INFINITY;
    for (const Sample& s : m_samples) {
        f.centreRadius += std::hypot(s.origin.x - centre.x, s.origin.y - centre.y);
        for (size_t i = 0; i + 3 < s.corners.size(); i += 4) {
            // The nearest point may lie on an edge, so the whole box is tested, while the farthest
            // point of a box is always a corner.
            f.innerRadius = std::fmin(f.innerRadius, DistanceToBox(centre, &s.corners[i]));
            for (size_t k = i; k < i + 4; ++k)
                f.outerRadius = std::fmax(f.outerRadius,
                                          std::hypot(s.corners[k].x - centre.x, s.corners[k].y - centre.y));
        }
    }
    f.centreRadius /= static_cast<float>(std::max<size_t>(1, m_samples.size()));
    if (!std::isfinite(f.innerRadius)) f.innerRadius = 0;
    m_figures = f;
    m_samples.clear();
    if (GameObject* v = vehicle.get()) {
        if (auto drive = v->GetComponent<VehiclePhysics>()) {
            // FixedUpdate no longer touches the controls after this, so these last settings are
            // what stops the vehicle.
            drive->SetAccelerator(0);
            drive->SetBrake(1);
        }
    }
    // The vehicle may be gone by now, in which case the name is traced as empty.
    if (engine().trace().enabled())
        engine().trace().Emit("sweptPath", {{"object", vehicle.get() ? vehicle->name : std::string()},
                                            {"speed", static_cast<double>(speed)},
                                            {"steer", static_cast<double>(steer)},
                                            {"centreRadius", static_cast<double>(f.centreRadius)},
                                            {"innerRadius", static_cast<double>(f.innerRadius)},
                                            {"outerRadius", static_cast<double>(f.outerRadius)}});
}

// Only the settings are registered here, not the measuring state or the figures.
TK_COMPONENT(SweptPathProbe) {
    r.field("vehicle", &SweptPathProbe::vehicle);
    r.field("parts", &SweptPathProbe::parts);
    r.field("speed", &SweptPathProbe::speed);
    r.field("steer", &SweptPathProbe::steer);
    r.field("settle", &SweptPathProbe::settle);
}

} // namespace tk
