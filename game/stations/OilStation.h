#pragma once
// What the two station components share: the fields of a station (in their scene order), its HUD
// buttons, the per-frame gauges, the leak and explosion sequences, and the small actions they are
// made of (show a fill message, freeze, brake or release the truck). OilFill reacts to the truck
// entering, staying in and leaving its volume; oilfill1 only to it leaving. Not a component itself.
//
// The truck's load is the HUD oil gauge (UIController::OilPickup, 1.0 = 1000 gallons). Every station
// life is visible in the trace as kind `station` (object, event).

#include <cstdint>

#include "game/stations/Gallons.h"
#include "platform/core/Binding.h"
#include "platform/core/Component.h"

namespace tk {

class Anim_Walk;
class Anim_Welding;
class GameManager;
class MeshRenderer;
class Rigidbody;
class UIController;

class OilStation : public Component {
public:
    /// The kind of a station.
    enum class SliderType : int32_t { Mechanics = 0, OilDelivery = 1, oilPickup = 2, oilempty = 3 };
    /// The actions run by CompleteAfter, in their configured order.
    using TriggerEvents = EventList;
    /// Required_Oil of a station the scene does not set, gallons.
    static constexpr float kDefaultRequiredOil = 300;

    Ref<UIController> Ui;
    Ref<GameManager> g_manager;
    Ref<GameObject> OilButn;        ///< HUD button for filling
    Ref<GameObject> DeliveryButn;   ///< HUD button for delivering
    Ref<GameObject> MechanicButton; ///< HUD button for the mechanic
    Ref<GameObject> oilEmptyButton; ///< HUD button for emptying
    Ref<GameObject> pickupCylinder; ///< the station's marker, hidden when the job is done
    Ref<GameObject> truckpos;       ///< held for the scene; unused
    Ref<GameObject> truckpickpos1;  ///< held for the scene; unused
    Ref<GameObject> carcontroller;  ///< the on-screen driving controls, hidden while the truck is held
    Ref<GameObject> oilTanker;      ///< the player's truck, with its Rigidbody
    bool isTruckEnter = false;      ///< the truck is accepted and not yet let go
    bool tocheck = false;           ///< unused
    static constexpr float kDefaultOilFill = 0.1f;
    static constexpr float kDefaultSpeed = 1;
    float Oil_fill = kDefaultOilFill;         ///< gauge rate factor
    float speed = kDefaultSpeed;              ///< gauge rate factor: gauges move Oil_fill x speed per second
    float Litre = 0;                          ///< the load in gallons as this station last saw it filling
    Ref<Anim_Walk> Weld_anim;                 ///< the walking worker, enabled when a truck with oil arrives
    Ref<Anim_Welding> welding;                ///< the welder, enabled by the mechanic button
    bool S_active = false;                    ///< the fill button is held
    bool Delivery_act = false;                ///< the deliver button is held
    bool Mechanic_act = false;                ///< the mechanic button is held
    bool oilempty_act = false;                ///< the empty button is held
    bool finish = false;                      ///< the delivery gauge has reached full
    bool Mech_work = false;                   ///< mechanic leak: the leak sequence drains the oil gauge
    bool leakage_work = false;                ///< tank leak: drains the oil gauge and rewrites the gallons
    float Required_Oil = kDefaultRequiredOil; ///< gallons: acceptance limit, pickup minimum, delivery size
    Ref<GameObject> cutscene;                 ///< the station's cut-scene camera
    Ref<GameObject> Maincmra;                 ///< the main camera
    Ref<GameObject> particle;                 ///< the oil flow shown while filling
    Ref<GameObject> F_img;                    ///< backdrop of the Isfull message
    Ref<GameObject> Petr_img;                 ///< backdrop of the Petroltext message
    Ref<MeshRenderer> truckfrnt;              ///< front of the cut-scene truck, greyed by the explosion
    Ref<MeshRenderer> truckback;              ///< back of the cut-scene truck
    Ref<GameObject> OilTruck;                 ///< the cut-scene truck of a mechanic station
    Ref<GameObject> Explosion;                ///< the explosion effect
    Ref<GameObject> Welderman;                ///< the welder figure
    bool end = false;                         ///< the explosion is scheduled (once per station)
    Ref<GameObject> trailer;                  ///< the cut-scene truck's trailer

protected:
    bool complete = false; ///< this delivery station has counted its delivery point

public:
    SliderType TYpe = SliderType::Mechanics;
    TriggerEvents AfterComplete;

    /// True for the drive-through variant (oilfill1), which the HUD tells apart whatever its TYpe.
    [[nodiscard]] virtual bool drivesThrough() const { return false; }

    /// Chimes for a station that opens during play.
    void OnEnable() override;
    /// Starts the leak sequence.
    void Start() override;
    /// Moves the gauges of the buttons held.
    void Update() override;

    void CompleteAfter();
    void OilHndButton(bool act);
    void DeliHandButton(bool active);
    void Mechanicbutton(bool enable);
    void Oilemptybutton(bool oilenable);

    /// The leak: every 1 or 2 s of game time, drains the oil gauge for each leak flag that is set and
    /// fails the level once a flag finds the tank empty. One successor per draining cycle.
    Sequence Mechwork();
    /// Blows up the cut-scene truck `wait` seconds of game time from now and fails the level.
    Sequence Explosionwork(float wait);

protected:
    static constexpr float kBrakeAbove = 3.0f; ///< units/s: a truck this fast or slower is not braked

    OilStation() = default;
    OilStation(const OilStation&) = default;

    /// The oil gauge's fill, 0..1.
    [[nodiscard]] float OilGauge() const;
    void SetOilGauge(float fill);
    /// Oil_fill x speed x this frame's game time.
    [[nodiscard]] float GaugeRate() const;
    /// Enables the Isfull text, shows its backdrop and writes `message`.
    void ShowFillMessage(const char* message);
    /// "Oil is less than the requirement" below RequireGallons, "Oil is upto your requirement" above
    /// it, no new message at it.
    void ShowRequirementMessage(float litre);
    /// "Oil is full", and the marker hidden.
    void ShowFull();
    /// Switches the station off and hides its marker.
    void Close();
    void ShowControls(bool shown);
    /// The player's truck kinematic (held still) or not.
    void FreezeTruck(bool frozen);
    /// Stops `body` dead when it moves faster than 3 units/s.
    static void Brake(Rigidbody& body);
    /// The Rigidbody that carries `other` (its own object's when it is on none).
    static Rigidbody& BodyOf(Collider& other);
    /// Sets the truck onto the level state's Positionpoint, keeping its height and rotation.
    void PlaceTruck();
    /// The second step of a fade back, before its per-kind part: the fade panel toggles, the main
    /// camera replaces the cut-scene camera, the truck and the controls come back.
    void RestoreMainView();
    /// The station's life in the trace: kind `station`, with `object` and `event`; the events the player
    /// should hear and feel also go out as cues (the explosion, a finished job).
    void TraceEvent(const char* event) const;
};

} // namespace tk
