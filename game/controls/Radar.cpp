#include "game/controls/Radar.h"

#include "game/controls/GameLayers.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(Radar) {
    r.required("trackedObjects", &Radar::trackedObjects);
    r.required("radarPrefab", &Radar::radarPrefab);
    r.field("borderObjects", &Radar::borderObjects);
    r.field("switchDistance", &Radar::switchDistance);
    r.required("helpTransform", &Radar::helpTransform);
}

GameObject& Radar::MakeBlip(GameObject& tracked) {
    GameObject& blip =
        engine().Instantiate(*radarPrefab, tracked.transform().position(), Quaternion::identity());
    blip.SetParent(&tracked, true);
    return blip;
}

void Radar::Start() {
    radarObjects.clear();
    borderObjects.clear();
    for (const Ref<GameObject>& tracked : trackedObjects) {
        radarObjects.emplace_back(&MakeBlip(*tracked));
        borderObjects.emplace_back(&MakeBlip(*tracked));
    }
}

void Radar::PutOnLayer(GameObject& blip, int layer) {
    blip.layer = layer;
    if (GameObject* sprite = blip.transform().Find("radarSprite")) sprite->layer = layer;
}

void Radar::FixedUpdate() {
    Vector3 centre = transform().position();
    for (size_t i = 0; i < radarObjects.size(); ++i) {
        GameObject& nearBlip = *radarObjects[i];
        GameObject& edgeBlip = *borderObjects[i];
        float d = Vector3::Distance(nearBlip.transform().position(), centre);
        if (d > switchDistance) {
            helpTransform->transform().LookAt(nearBlip.transform().position());
            edgeBlip.transform().SetPosition(centre + helpTransform->transform().forward() * switchDistance);
            PutOnLayer(edgeBlip, GameLayers::kRadar);
            PutOnLayer(nearBlip, GameLayers::kInvisible);
        } else {
            // At the boundary the object counts as near.
            PutOnLayer(edgeBlip, GameLayers::kInvisible);
            PutOnLayer(nearBlip, GameLayers::kRadar);
        }
    }
}

} // namespace tk
