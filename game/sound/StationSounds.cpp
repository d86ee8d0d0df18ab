/*
 * Chooses one looping clip for all the level's stations together. Start collects the stations
 * once; each frame Update takes the highest state WorkOf reports and touches the source only when
 * that differs from m_work.
 */
#include "game/sound/StationSounds.h"

#include <algorithm>

#include "game/hud/UIController.h"
#include "game/stations/Anim_Walk.h"
#include "game/stations/OilStation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"

namespace tk {

TK_COMPONENT(StationSounds) {
    r.field("pouring", &StationSounds::pouring);
    r.field("welding", &StationSounds::welding);
}

void StationSounds::Start() {
    m_source = GetComponent<AudioSource>();
    m_source->loop = true;
    for (const auto& object : engine().objects()) // the closed stations too: they open later
        if (Ref<OilStation> station = object->GetComponent<OilStation>()) m_stations.push_back(station);
}

StationSounds::Work StationSounds::WorkOf(const OilStation& s) {
    if (!s.gameObject().activeInHierarchy() || !s.enabled()) return Work::None;
    // A full gauge ends the sound even while the flag is still set.
    if (s.Mechanic_act && s.Ui->Mech_img->fillAmount() < 1) return Work::Welding; // the repair
    if (s.Weld_anim && s.Weld_anim->enabled() && s.Weld_anim->isWelding())
        return Work::Welding;                              // oil on board
    bool filling = s.S_active && s.particle->activeSelf(); // the oil flow shows while it runs
    bool delivering = s.Delivery_act && s.Ui->OilDelivery->fillAmount() < 1;
    // This gauge runs down, so the work ends at 0 instead of 1.
    bool draining = s.oilempty_act && s.Ui->OilPickup->fillAmount() > 0;
    return filling || delivering || draining ? Work::Pouring : Work::None;
}

void StationSounds::Update() {
    Work now = Work::None;
    // Work's values are in order of priority, so welding at one station wins over pouring at
    // another. With game time stopped the result stays None, which silences the clip.
    if (time().timeScale() > 0)
        for (const Ref<OilStation>& station : m_stations)
            if (station) now = std::max(now, WorkOf(*station));
    if (now == m_work) return;
    m_work = now;
    if (now == Work::None) {
        m_source->Stop();
        return;
    }
    m_source->clip = now == Work::Welding ? welding : pouring;
    m_source->Play();
}

} // namespace tk
