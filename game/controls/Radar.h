#pragma once
// Gives each tracked object a near blip and an edge blip (copies of the blip template, children of
// the tracked object). Every physics step the near blip shows when the object is within range, else
// the edge blip shows at the range limit in the object's direction. Blips are shown and hidden by
// moving them and their "radarSprite" child between the layers "Radar" and "Invisible".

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
};

} // namespace tk
