#pragma once
// The state of one level, on the scene object "GameManager": counts the delivery points the stations
// serve, holds the oil quantities they compare and update (0..1000, the oil gauge's fill x 1000), and
// turns completion and failure into delayed calls of the HUD. On wake it asks for the level's fixed
// screen size; on start it sets the directional light's shadows from the stored graphics quality.

#include "platform/core/Component.h"

namespace tk {

class MobileInput;
class UIController;

class GameManager : public Component {
public:
    Ref<UIController> UI;
    Ref<GameObject> Pause;        ///< held for the scene; unused
    Ref<GameObject> LvlCmp;       ///< held for the scene; unused
    Ref<GameObject> Lvlfail;      ///< held for the scene; unused
    int DeliveryPoint = 0;        ///< delivery points served in this level
    Ref<GameObject> CurrentPoint; ///< the station the truck entered last
    float RequireGallons = 600;
    float CurrentgalnCollected = 0;
    float deliverGallons = 0;
    Ref<GameObject> Truck;
    int PointComp = 0;        ///< served points that complete the level
    bool AllComplete = false; ///< false: delivery points never complete the level

private:
    int graphicsQuality = 0;

public:
    Ref<GameObject> directional_Light;
    Ref<GameObject> Positionpoint; ///< where the station's camera sequence places the truck
    Ref<MobileInput> mb;           ///< the driving input, cleared by the station's camera sequence

    void Awake() override;
    void Start() override;

    /// Counts one served delivery point, writes "served/needed" on the HUD and checks completion.
    void Delpoint();
    /// Completes the level once exactly `PointComp` points are served (when `AllComplete`).
    void Allcomplete();
    /// Completes the level `time` seconds of game time from now (the mechanic's repair).
    void Level_cmplete(float time);
    /// Fails the level `delay` seconds of game time from now (explosion, pedestrian).
    void Lev_failed(float delay);
    Sequence Level_cmp(int delay);
    Sequence Level_failed(int delay);

    [[nodiscard]] int GraphicsQuality() const { return graphicsQuality; }
    /// The level's shadows for a graphics quality: 0 none, 1 soft, anything else as they are (and the
    /// level whose light is fixed keeps it).
    void ApplyGraphics(int quality);
};

} // namespace tk
