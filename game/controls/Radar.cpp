/*
 * Places two blips per tracked object and shows one of them, depending on the distance to the
 * radar. The two blip lists run in parallel with the tracked objects, so index i means the same
 * object in each of them. Start must have filled them before the first step. Each full step ends
 * by recording pose versions, and the next step compares against these to decide whether it has
 * work.
 */
#include "game/controls/Radar.h"

#include "game/controls/GameLayers.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(Radar) {
    r.required("trackedObjects", &Radar::trackedObjects);
    r.required("radarPrefab", &Radar::radarPrefab);
    // Not required from the scene, since Start empties the list and fills it again.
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

// The blip and its sprite child change layer together; a blip without that child only changes its
// own.
void Radar::PutOnLayer(GameObject& blip, int layer) {
    blip.layer = layer;
    if (GameObject* sprite = blip.transform().Find("radarSprite")) sprite->layer = layer;
}

// Compares versions instead of positions. True before the first placement, after a range change,
// when the number of blips differs from the record, or when an object is gone.
bool Radar::Moved() const {
    if (!m_placed || m_range != switchDistance) return true;
    size_t n = radarObjects.size();
    // Slots 0 and 1 hold the radar and the help transform, then come near and edge for each
    // object: three objects make 8 entries, the last pair at 6 and 7.
    if (m_versions.size() != 2 + 2 * n) return true;
    const GameObject* help = helpTransform.get();
    if (m_versions[0] != transform().poseVersion() || !help ||
        m_versions[1] != help->transform().poseVersion())
        return true;
    for (size_t i = 0; i < n; ++i) {
        const GameObject* nearBlip = radarObjects[i].get();
        const GameObject* edgeBlip = i < borderObjects.size() ? borderObjects[i].get() : nullptr;
        if (!nearBlip || !edgeBlip || m_versions[2 + 2 * i] != nearBlip->transform().poseVersion() ||
            m_versions[3 + 2 * i] != edgeBlip->transform().poseVersion())
            return true;
    }
    return false;
}

void Radar::KeepVersions() {
    m_versions.clear();
    m_versions.push_back(transform().poseVersion());
    m_versions.push_back(helpTransform->transform().poseVersion());
    for (size_t i = 0; i < radarObjects.size(); ++i) {
        m_versions.push_back(radarObjects[i]->transform().poseVersion());
        m_versions.push_back(borderObjects[i]->transform().poseVersion());
    }
    m_range = switchDistance;
    m_placed = true;
}

void Radar::FixedUpdate() {
    // With nothing moved, the step would place every blip where it is and turn the help transform to
    // look where it looks.
    if (!Moved()) return;
    Vector3 centre = transform().position();
    for (size_t i = 0; i < radarObjects.size(); ++i) {
        GameObject& nearBlip = *radarObjects[i];
        GameObject& edgeBlip = *borderObjects[i];
        float d = Vector3::Distance(nearBlip.transform().position(), centre);
        if (d > switchDistance) {
            // LookAt works from the help transform's own position, so the direction is right only
            // while it sits at the radar. With a range of 50, an object 80 away gets its edge blip
            // 50 from the centre.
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
    // Must come last: the placing above writes poses itself, and versions taken before it would
    // make the next step look moved.
    KeepVersions();
}

} // namespace tk
