// The strip mesh a road is drawn with: a band along a centre line that follows its curve, cut into
// dashes where asked, standing as a slab with sides when it has a height; and in the draw list, one
// batch of its own geometry per strip, culled by where the band really lies.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

constexpr float kPi = 3.14159265f;

std::vector<Vector2> Arc(float radius, int steps, float turn = kPi / 2) {
    std::vector<Vector2> out;
    for (int i = 0; i <= steps; ++i) {
        float a = turn * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

// Every vertex's distance from the origin in the ground plane, and its height.
void Spread(const MeshGeometry& g, float& nearest, float& farthest, float& top) {
    nearest = INFINITY;
    farthest = 0;
    top = -INFINITY;
    for (const MeshVertex& v : g.vertices) {
        float r = std::hypot(v.position[0], v.position[2]);
        nearest = std::fmin(nearest, r);
        farthest = std::fmax(farthest, r);
        top = std::fmax(top, v.position[1]);
    }
}

TEST(StripMesh, ABandAlongAnArcKeepsItsWidthRoundTheCurveAndFacesUp) {
    MeshGeometry g = MakeStrip({Arc(20, 24), 6});
    ASSERT_FALSE(g.indices.empty());
    float nearest, farthest, top;
    Spread(g, nearest, farthest, top);
    // The mitred corners of a 24-piece arc sit a hair outside the circle of the edge.
    EXPECT_NEAR(nearest, 17, 0.05f);
    EXPECT_NEAR(farthest, 23, 0.05f);
    EXPECT_FLOAT_EQ(top, 0);
    for (size_t i = 0; i < g.indices.size(); i += 3) {
        const float* a = g.vertices[g.indices[i]].position;
        const float* b = g.vertices[g.indices[i + 1]].position;
        const float* c = g.vertices[g.indices[i + 2]].position;
        Vector3 n = Vector3::Cross(Vector3{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                                   Vector3{c[0] - a[0], c[1] - a[1], c[2] - a[2]});
        EXPECT_GT(n.y, 0) << "triangle " << i / 3 << " faces the sky";
    }
}

TEST(StripMesh, ASlabHasSidesAndEndsAndAClosedRingNoEnds) {
    MeshGeometry open = MakeStrip({Arc(20, 8), 3, 0.15f});
    float nearest, farthest, top;
    Spread(open, nearest, farthest, top);
    EXPECT_FLOAT_EQ(top, 0.15f);
    // Eight pieces: a top, two sides and, at each end, a cap: 8 * 3 + 2 quads of two triangles.
    EXPECT_EQ(open.indices.size(), (8 * 3 + 2) * 6u);
    MeshGeometry ring = MakeStrip({Arc(20, 16, 2 * kPi), 3, 0.15f});
    EXPECT_EQ(ring.indices.size(), 16 * 3 * 6u) << "a ring is closed: no end caps";
}

TEST(StripMesh, DashesAreWholeAndCentredOnTheLine) {
    // 28 long, dashes of 3 with gaps of 6: three whole dashes (3 + 6 + 3 + 6 + 3 = 21), 3.5 either end.
    MeshGeometry g = MakeStrip({{{0, 0}, {0, 10}, {0, 28}}, 0.3f, 0, 3, 6});
    ASSERT_EQ(g.indices.size(), 3 * 6u) << "three dashes of one quad each";
    float lo = INFINITY, hi = -INFINITY;
    for (const MeshVertex& v : g.vertices) {
        lo = std::fmin(lo, v.position[2]);
        hi = std::fmax(hi, v.position[2]);
    }
    EXPECT_FLOAT_EQ(lo, 3.5f);
    EXPECT_FLOAT_EQ(hi, 24.5f);
    // Three dashes of 5 on a line of 20 that bends at 10: the middle one (7.5 to 12.5) bends with it.
    EXPECT_EQ(MakeStrip({{{0, 0}, {0, 10}, {10, 10}}, 0.3f, 0, 5, 1}).indices.size(), 4 * 6u);
}

TEST(StripMesh, WhatCannotBeDrawnGivesNoGeometry) {
    const StripShape cases[] = {
        {{}, 6},
        {{{1, 1}}, 6},
        {{{1, 1}, {1, 1}}, 6},            // the same point twice
        {{{0, 0}, {0, 10}}, 0},           // no width
        {{{0, 0}, {NAN, 4}, {0, 0}}, 6},  // what is left is one point
        {{{0, 0}, {0, 10}}, 6, 0, 20, 1}, // a dash longer than the line
    };
    for (const StripShape& s : cases)
        EXPECT_TRUE(MakeStrip(s).indices.empty()) << s.path.size() << " points, width " << s.width;
}

TEST(StripMesh, EachStripIsABatchOfItsOwnGeometryCulledWhereItLies) {
    TestEngine t;
    GameObject& cam = t.Make("Camera");
    cam.transform().SetLocalPosition({0, 50, 0});
    cam.transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    cam.AddComponent<Camera>();
    auto strip = [&](const char* name, Vector3 at, std::vector<Vector2> path) -> MeshRenderer& {
        GameObject& o = t.Make(name);
        o.transform().SetLocalPosition(at);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.mesh = MeshKind::Strip;
        r.size = {6, 0, 1};
        r.path = std::move(path);
        return r;
    };
    // Its object stands far off, but the road it draws runs under the camera.
    MeshRenderer& a = strip("Road", {500, 0, 0}, {{-520, 0}, {-480, 0}});
    strip("Other", {0, 0, 0}, {{0, -20}, {0, 20}});
    strip("Away", {0, 0, 0}, {{900, -20}, {900, 20}});
    DrawList list;
    t.engine.service<RenderService>().BuildDrawList(list, 1024, 576);
    ASSERT_EQ(list.drawnCount(), 2u);
    const DrawPass& pass = list.passes.front();
    ASSERT_EQ(pass.batchCount, 2u) << "one batch per strip";
    uint64_t ids[2];
    for (uint32_t b = 0; b < 2; ++b) {
        const DrawBatch& batch = list.batches[pass.firstBatch + b];
        EXPECT_EQ(batch.mesh, MeshKind::Strip);
        ASSERT_NE(batch.geometry, nullptr);
        ids[b] = batch.geometryId;
        // No size scale: the band's own units.
        EXPECT_FLOAT_EQ(list.instances[batch.first].model[0][0], 1);
    }
    EXPECT_NE(ids[0], ids[1]);

    // The same fields keep the geometry; a changed path makes it again; a copy shares it.
    MeshRenderer::StripMesh before = a.Strip();
    EXPECT_EQ(a.Strip().id, before.id);
    a.path.push_back({-470, 10});
    EXPECT_NE(a.Strip().id, before.id);
    GameObject& copy = t.engine.Instantiate(a.gameObject());
    EXPECT_EQ(copy.GetComponent<MeshRenderer>()->Strip().id, a.Strip().id);
}

} // namespace
} // namespace tk
