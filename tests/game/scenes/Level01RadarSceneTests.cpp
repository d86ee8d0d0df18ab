// Level 1's radar and mini-map as its scene file builds them: a blip pair on every station, the
// mini-map camera drawing only the "Radar" layer into the texture the mini-map display shows, and the
// camera riding over the truck and turning with it.

#include <cmath>

#include <gtest/gtest.h>

#include "game/controls/GUIManager.h"
#include "game/controls/GameLayers.h"
#include "game/controls/Radar.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/GuiPass.h"
#include "platform/render/UiMaterial.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

bool OnlyRadar(const LayerMask& mask) {
    return mask.bits == (1u << GameLayers::kRadar);
}

class Level01Radar : public ::testing::Test {
protected:
    void SetUp() override {
        LoadProjectScene(t.engine, 1);
        t.Frames(2);
        t.engine.time().SetTimeScale(1); // as once the tutorial is closed: game time stands still behind it
        t.Frames(2);
        ASSERT_EQ(t.log.Count(LogLevel::Error), 0) << t.log.Of(LogLevel::Error)[0];
        GameObject* holder = Named("Radar");
        ASSERT_NE(holder, nullptr);
        radar = holder->GetComponent<Radar>().get();
        ASSERT_NE(radar, nullptr);
        truck = Named("OilTruck");
        ASSERT_NE(truck, nullptr);
        for (const auto& o : t.engine.objects())
            if (Camera* c = o->GetComponent<Camera>().get(); c && c->targetTexture)
                textureCameras.push_back(c);
        ASSERT_EQ(textureCameras.size(), 1u) << "one camera draws into a texture: the mini-map's";
        miniCamera = textureCameras[0];
    }
    GameObject* Named(const std::string& name) const { return FindNamed(t.engine, name); }
    static Vector3 Flat(Vector3 v) { return Vector3{v.x, 0, v.z}.normalized(); }

    TestEngine t;
    Radar* radar = nullptr;
    GameObject* truck = nullptr;
    std::vector<Camera*> textureCameras;
    Camera* miniCamera = nullptr;
};

TEST_F(Level01Radar, EveryStationHasOneBlipPairShowingOneBlip) {
    const std::vector<std::string> stations = {"PickupStation", "DeliveryStation", "EmptyStation",
                                               "MechanicStation", "DriveThroughStation"};
    ASSERT_EQ(radar->trackedObjects.size(), stations.size());
    ASSERT_EQ(radar->nearBlips().size(), stations.size());
    ASSERT_EQ(radar->borderObjects.size(), stations.size());
    const Vector3 centre = radar->transform().position();
    for (size_t i = 0; i < stations.size(); ++i) {
        GameObject& station = *radar->trackedObjects[i];
        EXPECT_EQ(station.name, stations[i]);
        GameObject& nearBlip = *radar->nearBlips()[i];
        GameObject& edgeBlip = *radar->borderObjects[i];
        EXPECT_EQ(nearBlip.transform().parent(), &station) << stations[i];
        EXPECT_EQ(edgeBlip.transform().parent(), &station) << stations[i];
        for (GameObject* blip : {&nearBlip, &edgeBlip}) {
            GameObject* sprite = blip->transform().Find("radarSprite");
            ASSERT_NE(sprite, nullptr) << stations[i];
            EXPECT_EQ(sprite->layer, blip->layer) << stations[i] << ": the sprite shows with its blip";
        }
        // Exactly one of the pair is on the mini-map; far stations show theirs on the range limit.
        float d = Vector3::Distance(station.transform().position(), centre);
        bool near = d <= radar->switchDistance;
        EXPECT_EQ(nearBlip.layer, near ? GameLayers::kRadar : GameLayers::kInvisible) << stations[i];
        EXPECT_EQ(edgeBlip.layer, near ? GameLayers::kInvisible : GameLayers::kRadar) << stations[i];
        if (!near) {
            Vector3 offset = edgeBlip.transform().position() - centre;
            EXPECT_NEAR(offset.magnitude(), radar->switchDistance, 1e-3) << stations[i];
            EXPECT_NEAR(
                Vector3::Dot(offset.normalized(), (station.transform().position() - centre).normalized()), 1,
                1e-4)
                << stations[i];
        }
    }
    // The template itself stays off every camera.
    EXPECT_EQ(radar->radarPrefab->layer, GameLayers::kInvisible);
    EXPECT_EQ(radar->radarPrefab->transform().Find("radarSprite")->layer, GameLayers::kInvisible);
}

TEST_F(Level01Radar, TheMiniMapCameraDrawsOnlyTheRadarLayerIntoTheDisplayedTexture) {
    EXPECT_TRUE(miniCamera->orthographic);
    EXPECT_TRUE(OnlyRadar(miniCamera->cullingMask));
    EXPECT_NEAR(miniCamera->transform().forward().y, -1, 1e-4) << "it looks straight down";
    EXPECT_GT(miniCamera->orthographicSize, radar->switchDistance) << "edge blips fall inside the picture";

    const GuiPass& pass = t.engine.service<GuiPass>();
    t.Frames(1); // the pass runs from the frame after the service is first asked for
    ASSERT_EQ(pass.lastDraws().size(), 1u);
    const GuiDrawTexture& draw = pass.lastDraws()[0];
    EXPECT_EQ(draw.texture.get(), miniCamera->targetTexture.get());
    ASSERT_NE(draw.material.get(), nullptr);
    EXPECT_EQ(draw.material->mask, UiMask::Circle);
    EXPECT_NEAR(draw.rect.x, 819.2f, 1e-3);
    EXPECT_NEAR(draw.rect.height, 161.28f, 1e-3);

    // The picture keeps the rectangle's proportions, so the round mask shows an undistorted map.
    const RenderTexture& texture = *miniCamera->targetTexture;
    EXPECT_NEAR(static_cast<float>(texture.width) / static_cast<float>(texture.height),
                draw.rect.width / draw.rect.height, 0.01f);

    const Camera* main = Named("Main Camera")->GetComponent<Camera>().get();
    EXPECT_FALSE(main->cullingMask.Contains(GameLayers::kRadar)) << "blips show on the mini-map only";
    EXPECT_FALSE(main->cullingMask.Contains(GameLayers::kInvisible));
}

TEST_F(Level01Radar, TheCameraAndTheRadarRideOverTheTruckAndTurnWithIt) {
    const float height = miniCamera->transform().position().y;
    // Put the rig on the east-west road z = -60, heading east.
    Quaternion east = Quaternion::Euler({0, 90, 0});
    truck->GetComponent<Rigidbody>()->SetPosition({20, 0, -60});
    truck->GetComponent<Rigidbody>()->SetRotation(east);
    GameObject* trailer = Named("Trailer");
    trailer->GetComponent<Rigidbody>()->SetPosition({12.5f, 0, -60});
    trailer->GetComponent<Rigidbody>()->SetRotation(east);
    t.Frames(3);

    Vector3 at = truck->transform().position();
    ASSERT_NEAR(at.x, 20, 0.5) << "the truck was moved";
    for (const Transform* follower : {&miniCamera->transform(), &radar->transform()}) {
        EXPECT_NEAR(follower->position().x, at.x, 1e-3) << follower->gameObject().name;
        EXPECT_NEAR(follower->position().z, at.z, 1e-3) << follower->gameObject().name;
    }
    EXPECT_NEAR(miniCamera->transform().position().y, height, 1e-4) << "it keeps its height";
    EXPECT_NEAR(radar->transform().position().y, 0, 1e-4) << "the radar measures on the ground";
    // Truck-up: the top of the mini-map is the truck's heading.
    EXPECT_NEAR(Vector3::Dot(Flat(miniCamera->transform().up()), Flat(truck->transform().forward())), 1,
                1e-3);
}

} // namespace
} // namespace tk
