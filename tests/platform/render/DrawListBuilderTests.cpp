/*
 * Builds small scenes in a test engine, asks the render service for a draw list at 1024 by 576,
 * and checks that list instead of pixels. Batches point into one shared instance array by first
 * index and count, and the shadow map takes a range of the same batch array as the passes, so the
 * checks follow those indices. A scene change shows only after another Build(), which refills the
 * fixture's single list.
 */
#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

// Layers of a game's own, as a mini-map uses them: one only its camera draws.
constexpr int kMapLayer = Layers::kFirstGameLayer;

using namespace test;

class DrawListTest : public ::testing::Test {
protected:
    // Angles are in degrees, and an unrotated camera looks along +z.
    Camera& AddCamera(Vector3 position, Vector3 euler = {}) {
        GameObject& o = t.Make("Camera");
        o.transform().SetLocalPosition(position);
        o.transform().SetLocalRotation(Quaternion::Euler(euler));
        return o.AddComponent<Camera>();
    }
    MeshRenderer& AddMesh(Vector3 position, MeshKind kind = MeshKind::Box, Color color = Color::white()) {
        GameObject& o = t.Make("Mesh");
        o.transform().SetLocalPosition(position);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.mesh = kind;
        r.color = color;
        return r;
    }
    DrawList& Build() {
        t.engine.service<RenderService>().BuildDrawList(list, 1024, 576);
        return list;
    }
    TestEngine t;
    DrawList list;
};

// Three of the six meshes lie in view, so the count tells what changed: 1 with two of them
// switched off, 3 with both back, 2 once one is destroyed, 3 again with the copy.
TEST_F(DrawListTest, OnlyEnabledRenderersOnActiveObjectsInsideTheViewAreDrawn) {
    AddCamera({0, 0, 0});
    MeshRenderer& ahead = AddMesh({0, 0, 10});
    AddMesh({0, 0, -10});  // behind
    AddMesh({200, 0, 10}); // far off to the side
    AddMesh({0, 0, 2000}); // beyond the far plane
    MeshRenderer& off = AddMesh({1, 0, 10});
    off.SetEnabled(false);
    MeshRenderer& hidden = AddMesh({-1, 0, 10});
    hidden.gameObject().SetActive(false);
    EXPECT_EQ(Build().drawnCount(), 1u);

    off.SetEnabled(true);
    hidden.gameObject().SetActive(true);
    EXPECT_EQ(Build().drawnCount(), 3u);
    t.engine.Destroy(ahead.gameObject());
    t.Frames(1);
    EXPECT_EQ(Build().drawnCount(), 2u);
    t.engine.Instantiate(off.gameObject());
    EXPECT_EQ(Build().drawnCount(), 3u) << "a copy draws as its own renderer";
    // Being registered does not depend on being visible: six added, one destroyed and one copied
    // leave six, the three out of view included.
    EXPECT_EQ(t.engine.service<RenderService>().renderers().size(), 6u);
}

// The meshes are added out of order so that insertion order cannot pass. Expected: boxes at 5 and
// 10, spheres at 20 and 30, then the half-transparent sphere at 25 before the box at 8, because
// blending needs what lies behind drawn first.
TEST_F(DrawListTest, OpaqueBatchesGoByMeshNearToFarThenTransparentOnesFarToNear) {
    AddCamera({0, 0, 0});
    AddMesh({0, 0, 30}, MeshKind::Sphere);
    AddMesh({0, 0, 10}, MeshKind::Box);
    AddMesh({0, 0, 20}, MeshKind::Sphere);
    AddMesh({0, 0, 5}, MeshKind::Box);
    AddMesh({0, 0, 8}, MeshKind::Box, Color{1, 1, 1, 0.5f});
    AddMesh({0, 0, 25}, MeshKind::Sphere, Color{1, 1, 1, 0.5f});
    Build();
    ASSERT_EQ(list.passes.size(), 1u);
    ASSERT_EQ(list.batches.size(), 4u);
    EXPECT_EQ(list.batches[0].mesh, MeshKind::Box);
    EXPECT_EQ(list.batches[0].count, 2u);
    EXPECT_EQ(list.batches[1].mesh, MeshKind::Sphere);
    EXPECT_EQ(list.batches[1].count, 2u);
    EXPECT_TRUE(list.batches[2].transparent);
    EXPECT_EQ(list.batches[2].mesh, MeshKind::Sphere) << "the farther transparent one first";
    EXPECT_EQ(list.batches[3].mesh, MeshKind::Box);
    // Column 3 of the model matrix is the translation, so its element 2 is the instance's z.
    auto z = [&](uint32_t i) { return list.instances[i].model[3][2]; };
    EXPECT_FLOAT_EQ(z(list.batches[0].first), 5);
    EXPECT_FLOAT_EQ(z(list.batches[0].first + 1), 10);
    EXPECT_FLOAT_EQ(z(list.batches[1].first), 20);
}

// Each camera's x tells whose pass it is. The texture camera leads in spite of its depth of 10.
TEST_F(DrawListTest, RenderTextureCamerasComeFirstThenScreenCamerasEachInDepthOrder) {
    GameObject& holder = t.Make("Texture");
    RenderTexture& rt = holder.AddComponent<RenderTexture>();
    rt.width = 128;
    rt.height = 64;
    AddCamera({0, 0, 0}).depth = 2;
    AddCamera({1, 0, 0}).depth = -1;
    Camera& mini = AddCamera({2, 0, 0});
    mini.depth = 10;
    mini.targetTexture = &rt;
    Build();
    ASSERT_EQ(list.passes.size(), 3u);
    EXPECT_EQ(list.passes[0].target, rt.id());
    EXPECT_EQ(list.passes[0].width, 128);
    EXPECT_FLOAT_EQ(list.passes[1].eye.x, 1);
    EXPECT_FLOAT_EQ(list.passes[2].eye.x, 0);
    EXPECT_TRUE(list.passes[1].target.isNull());

    // Once back among the screen cameras, its depth of 10 sorts it last, at index 2.
    t.engine.Destroy(holder);
    t.Frames(1);
    Build();
    EXPECT_TRUE(list.passes[2].target.isNull()) << "a camera whose texture is gone draws on the screen";
}

// Only the first mesh may cast: the second opts out and the third is on a layer outside the
// camera's mask.
TEST_F(DrawListTest, TheShadowMapFollowsTheLightsModeAndTakesOnlyCasters) {
    Camera& c = AddCamera({0, 5, -10}, {30, 0, 0});
    c.cullingMask.bits = 1u << Layers::kDefault;
    GameObject& sunObject = t.Make("Sun");
    sunObject.transform().SetLocalRotation(Quaternion::Euler(60, 0, 0));
    Light& sun = sunObject.AddComponent<Light>();
    AddMesh({0, 0, 0});
    AddMesh({2, 0, 0}).castShadows = false;
    AddMesh({-2, 0, 0}).gameObject().layer = kMapLayer;
    for (LightShadows mode : {LightShadows::None, LightShadows::Hard, LightShadows::Soft}) {
        sun.shadows = mode;
        Build();
        EXPECT_EQ(list.shadow.enabled, mode != LightShadows::None);
        EXPECT_EQ(list.shadow.soft, mode == LightShadows::Soft);
        EXPECT_EQ(list.passes[0].receiveShadows, mode != LightShadows::None);
        uint32_t casters = 0;
        for (uint32_t b = list.shadow.firstBatch; b < list.shadow.firstBatch + list.shadow.batchCount; ++b)
            casters += list.batches[b].count;
        EXPECT_EQ(casters, mode == LightShadows::None ? 0u : 1u);
    }
    EXPECT_TRUE(list.light.present);
    // Pitching the forward axis down by 60 degrees gives y = -sin 60, about -0.866.
    EXPECT_NEAR(list.light.direction.y, -std::sin(60.0f * 3.14159265f / 180.0f), 1e-5)
        << "the light shines down";
    // The loop left the mode at Soft, so here the shadow goes off for want of an active light.
    sunObject.SetActive(false);
    Build();
    EXPECT_FALSE(list.light.present);
    EXPECT_FALSE(list.shadow.enabled);
}

} // namespace
} // namespace tk
