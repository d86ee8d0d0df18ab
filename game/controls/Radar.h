#pragma once
// Gives each tracked object a near blip and an edge blip (copies of the blip template, children of
// the tracked object). Every physics step the near blip shows when the object is within range, else
// the edge blip shows at the range limit in the object's direction. Blips are shown and hidden by
// moving them and their "radarSprite" child between the layers "Radar" and "Invisible". A step in
// which neither the radar nor a blip moved since the last one (a truck standing at a station) has
// nothing to place and is passed over.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace tk {

class Radar : public Component {
public:
    std::vector<Ref<GameObject>> trackedObjects; ///< the objects that get blips
    Ref<GameObject> radarPrefab;                 ///< the blip template, with a child "radarSprite"
    std::vector<Ref<GameObject>> borderObjects;  ///< the edge blips, filled at start
    float switchDistance = 0;                    ///< the radar range, world units
    Ref<GameObject> helpTransform;               ///< sits at the radar's position; turned toward blips

    void Start() override;
    void FixedUpdate() override;

    [[nodiscard]] const std::vector<Ref<GameObject>>& nearBlips() const { return radarObjects; }

private:
    std::vector<Ref<GameObject>> radarObjects; // the near blips, one per tracked object
    GameObject& MakeBlip(GameObject& tracked);
    static void PutOnLayer(GameObject& blip, int layer);
    /// True when a pose the last step read or wrote has been written since, or the range changed.
    [[nodiscard]] bool Moved() const;
    void KeepVersions();

    // The poses of the last step, as versions: the radar's, the help transform's, and each near and
    // edge blip's (two per tracked object); the range it used.
    std::vector<uint64_t> m_versions;
    float m_range = 0;
    bool m_placed = false;
};

} // namespace tk
