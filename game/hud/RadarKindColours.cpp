/*
 * Waits until the radar has at least as many near blips as tracked objects, then colours the blips
 * once and records each sprite with its starting scale. From then on a frame works from that
 * recorded list, without asking the radar again, and writes sizes computed from the recorded
 * scales, so the pulse never accumulates.
 */
#include "game/hud/RadarKindColours.h"

#include <cmath>
#include <numbers>

#include "game/controls/Radar.h"
#include "game/hud/GoalGuide.h"
#include "game/hud/StationKind.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace tk {

TK_COMPONENT(RadarKindColours) {
    r.field("guide", &RadarKindColours::guide);
    r.field("goalScale", &RadarKindColours::goalScale);
    r.field("pulseSeconds", &RadarKindColours::pulseSeconds);
}

void RadarKindColours::Colour(Radar& radar) {
    const auto& near = radar.nearBlips();
    const auto& edge = radar.borderObjects;
    for (size_t i = 0; i < radar.trackedObjects.size(); ++i) {
        const Ref<GameObject>& tracked = radar.trackedObjects[i];
        if (!tracked) continue;
        std::optional<StationKind> kind = KindOfStation(*tracked);
        for (const auto* blips : {&near, &edge}) {
            // Both blip lists share the index of trackedObjects; a list that is shorter or has a
            // gap there is passed over.
            if (i >= blips->size() || !(*blips)[i]) continue;
            GameObject* sprite = (*blips)[i]->transform().Find("radarSprite");
            if (!sprite) continue;
            if (kind)
                if (Ref<MeshRenderer> mesh = sprite->GetComponent<MeshRenderer>())
                    mesh->SetColor(KindColour(*kind));
            // Recorded even when the object has no station kind, and before any pulse has touched
            // its scale.
            m_sprites.push_back({tracked, Ref<GameObject>(sprite), sprite->transform().localScale()});
        }
    }
}

void RadarKindColours::LateUpdate() {
    if (!m_coloured) {
        Radar* radar = engine().FindObjectOfType<Radar>();
        if (!radar || radar->nearBlips().size() < radar->trackedObjects.size()) return; // no blips yet
        Colour(*radar);
        m_coloured = true;
    }
    m_clock += time().unscaledDeltaTime();
    const GameObject* goal = guide->goal().station;
    // A pulseSeconds of 0 or less holds the phase at 0, a steady swell of 1.575 for a goalScale of
    // 1.8.
    float phase = pulseSeconds > 0 ? static_cast<float>(std::fmod(m_clock / pulseSeconds, 1.0)) : 0.0f;
    // Between 75 % and 100 % of goalScale, so that the goal's blip is always the biggest.
    float swell = goalScale * (0.875f + 0.125f * std::sin(phase * 2 * std::numbers::pi_v<float>));
    // Every blip once for a new goal; then only the goal's, which pulse.
    ObjectId marking = goal ? goal->id() : ObjectId{};
    bool all = !m_sized || marking != m_marked;
    for (Sprite& s : m_sprites) {
        bool marked = goal && s.tracked.targetId() == marking;
        if (!marked && !all) continue;
        GameObject* sprite = s.sprite.get();
        if (!sprite) continue;
        // Only x and z swell. On a change of goal the former goal's blip takes the other branch
        // and returns to its recorded scale.
        Vector3 size = marked ? Vector3{s.scale.x * swell, s.scale.y, s.scale.z * swell} : s.scale;
        sprite->transform().SetLocalScale(size);
    }
    m_marked = marking;
    m_sized = true;
}

} // namespace tk
