#pragma once
// The stations at work, heard: oil pouring while a station fills the tank, takes a delivery or drains
// it, and welding while the mechanic repairs the truck. One looping clip at a time on the audio source
// beside it (which ducks the music). The level's stations are gathered once at start (also those that
// open later); every frame it reads their held buttons and gauges, nothing more.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace tk {

class AudioSource;
class OilStation;

class StationSounds : public Component {
public:
    AudioClip pouring; ///< while oil flows in or out
    AudioClip welding; ///< while the welder repairs the truck

    void Start() override;
    void Update() override;

    enum class Work { None, Pouring, Welding };
    /// What the stations do now.
    [[nodiscard]] Work work() const { return m_work; }

private:
    [[nodiscard]] static Work WorkOf(const OilStation& station);

    Ref<AudioSource> m_source;
    std::vector<Ref<OilStation>> m_stations;
    Work m_work = Work::None;
};

} // namespace tk
