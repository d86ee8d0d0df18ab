/*
 * Builds a playable level as a code scene, loads it, and then lets a test drive the truck and look
 * at the result. The constructor registers a builder that first makes the general level and then
 * adds and wires the station parts; loading runs it, and one frame follows before the test gets
 * control. The driving helpers hold the throttle and step frame by frame until a condition holds
 * or a step limit runs out. State is read in two ways: through accessors that look up live scene
 * objects, and through a trace that has been collecting since before the scene was loaded.
 */
#pragma once
// A level with the truck and one oil station, built in code for the station tests: the HUD of
// LevelFixture with the station gauges, texts and buttons, the driving input and its feeder, the
// truck (tag "OilTruck") with its hitched trailer (tag "Trailer") 20 units south of the station,
// the two cameras, and the station's markers, effects, cut-scene truck and workers. Every frame is
// one physics step (0.02 s). The station's life is read from the trace.

#include <functional>
#include <stdexcept>
#include <string>

#include "game/controls/MobileInput.h"
#include "game/controls/MobileInputGet.h"
#include "game/stations/Anim_Walk.h"
#include "game/stations/Anim_Welding.h"
#include "game/stations/OilFill.h"
#include "game/stations/oilfill1.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/vehicle/TrailerHitch.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "support/LevelFixture.h"
#include "support/TraceCapture.h"

namespace tk::test {

using Kind = OilStation::SliderType;

// Both positions are world positions and neither follows the other: moving the station alone
// changes the distance the truck has to drive. The trailer is placed relative to `truck`, the
// cut-scene truck and trailer relative to `station`.
struct StationOptions {
    Kind kind = Kind::oilPickup;
    bool variant = false; ///< oilfill1 instead of OilFill
    int pointComp = 1;    ///< delivery points that complete the level
    bool allComplete = true;
    Vector3 station{0, 0, 0}; ///< where the station stands
    Vector3 truck{0, 1, -20}; ///< where the truck starts, heading north (+z)
};

class StationFixture {
public:
    // `Seconds` divides by this and rounds to the nearest frame count: 1 s gives 1 / 0.02 + 0.5 =
    // 50.5, cut to 50 frames. The 500-step limits below are 10 s only at this step.
    static constexpr double kStep = 0.02;

    explicit StationFixture(StationOptions options = {}) {
        // The options are captured by value because the engine keeps the builder and may run it
        // after the constructor has returned, when a reference to the parameter would dangle.
        lf.t.engine.scenes().AddCodeScene(1, "level", [options](Engine& e) {
            LevelOptions level;
            level.pointComp = options.pointComp;
            level.allComplete = options.allComplete;
            level.startingcamera = true;
            // Must come before `Build`, which looks up the UIController, GameManager and InGame
            // objects made here and throws if one is absent.
            LevelFixture::BuildLevel(e, level);
            Build(e, options);
        });
        lf.t.engine.LoadSceneNow(1);
        // The starts of a scene loaded at once run with the next frame, so this frame lets them
        // happen before a test touches anything.
        Steps(1);
    }

    /// Runs `n` frames of one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            lf.t.engine.Tick(kStep);
    }
    /// Runs frames for `seconds` of real time (game time too at time scale 1).
    void Seconds(double seconds) { Steps(static_cast<int>(seconds / kStep + 0.5)); }
    /// Drives north at full throttle until the station has accepted the truck (at most 10 s).
    bool DriveIn() {
        input().SetAccel(1);
        // The condition is tested before each step, so a station that has already accepted the
        // truck costs no frame.
        for (int i = 0; i < 500 && !station().isTruckEnter; ++i)
            Steps(1);
        // The throttle is set once and stays on across frames, so it has to be released here on
        // success and on timeout alike; otherwise later steps would keep driving.
        input().SetAccel(0);
        return station().isTruckEnter;
    }
    /// Drives north at full throttle until `done` holds after a step (at most 10 s); returns `done`.
    bool DriveUntil(const std::function<bool()>& done) {
        input().SetAccel(1);
        // `done` is called before every step and once more for the result, so it should be cheap
        // to repeat and free of side effects. If it holds at the start, no frame runs.
        for (int i = 0; i < 500 && !done(); ++i)
            Steps(1);
        input().SetAccel(0);
        return done();
    }
    /// Drives north at full throttle until the truck's colliders are out of the volume (at most 10 s).
    void DriveOut(float pastZ = 12) {
        input().SetAccel(1);
        // `pastZ` is a world z for the truck's position, not a distance from the station. With the
        // station at the origin the volume ends at z = 4; at the default 12 the rear of the 7-long
        // truck box is at 12 - 3.5 = 8.5. A station placed further north needs a larger value.
        for (int i = 0; i < 500 && truck().transform().position().z < pastZ; ++i)
            Steps(1);
        input().SetAccel(0);
    }

    // The accessors below search by name on each call instead of keeping references, so they
    // follow a rebuilt scene. They dereference the result unchecked: the object and its component
    // must exist.
    GameObject* Obj(const std::string& name) const { return lf.Obj(name); }
    bool Shown(const std::string& name) const { return lf.Shown(name); }
    GameManager& gm() const { return lf.gm(); }
    UIController& ui() const { return lf.ui(); }
    OilStation& station() const {
        GameObject& s = *Obj("Station");
        // The station carries either OilFill or oilfill1, depending on `variant`; callers get the
        // shared base and need not know which.
        if (Ref<OilFill> f = s.GetComponent<OilFill>()) return *f;
        return *s.GetComponent<oilfill1>();
    }
    // For stations built with `variant` false; use `station()` when either kind will do.
    OilFill& oilFill() const { return *Obj("Station")->GetComponent<OilFill>(); }
    GameObject& truck() const { return *Obj("OilTruck"); }
    Rigidbody& truckBody() const { return *truck().GetComponent<Rigidbody>(); }
    Collider& truckCollider() const { return *truck().GetComponent<BoxCollider>(); }
    VehiclePhysics& vehicle() const { return *truck().GetComponent<VehiclePhysics>(); }
    MobileInput& input() const { return *Obj("MobileInput")->GetComponent<MobileInput>(); }
    MobileInputGet& feeder() const { return *truck().GetComponent<MobileInputGet>(); }
    SteeringWheel& wheel() const { return *Obj("steering")->GetComponent<SteeringWheel>(); }
    Animator& walker() const { return *Obj("Walker")->GetComponent<Animator>(); }
    Animator& welder() const { return *Obj("Welder")->GetComponent<Animator>(); }
    float oilGauge() const { return ui().OilPickup->fillAmount(); }
    void SetOilGauge(float fill) const { ui().OilPickup->SetFillAmount(fill); }
    float deliveryGauge() const { return ui().OilDelivery->fillAmount(); }
    float repairGauge() const { return ui().Mech_img->fillAmount(); }
    std::string fillMessage() const { return ui().Isfull->text(); }
    float timeScale() { return lf.t.engine.time().timeScale(); }

    /// The `station` events of the trace so far, as "event" strings.
    std::vector<std::string> StationEvents() const {
        std::vector<std::string> out;
        for (const TraceEvent& e : trace.OfKind("station"))
            out.push_back(Field(e, "event"));
        return out;
    }
    // Values are compared as the text `Field` gives: a bool matches "true" or "false", an integer
    // its decimal digits, and an absent field reads "<missing>".
    int Count(const std::string& kind, const std::string& field, const std::string& value) const {
        int n = 0;
        for (const TraceEvent& e : trace.OfKind(kind))
            n += Field(e, field) == value;
        return n;
    }
    // Counts from the fixture's construction, so compare with an earlier reading to isolate the
    // fades of one action.
    int FadeToggles() const { return Count("tween", "object", "FadePanel"); }

    // Must be declared before `trace`: the capture attaches to this engine when it is constructed,
    // and on destruction removes its sink while the engine still exists.
    LevelFixture lf;
    TraceCapture trace{lf.t.engine};

private:
    static GameObject& Hidden(Engine& e, const char* name, GameObject* parent = nullptr) {
        GameObject& o = e.CreateGameObject(name, parent);
        o.SetActive(false);
        return o;
    }

    // Static because the stored builder runs it with nothing but the engine and the options;
    // everything it needs from the level is found by name.
    static void Build(Engine& e, const StationOptions& options) {
        auto named = [&e](const char* name) -> GameObject& {
            for (const auto& o : e.objects())
                if (o->name == name) return *o;
            throw std::logic_error(std::string("no object ") + name);
        };
        UIController& ui = *named("UIController").GetComponent<UIController>();
        GameManager& gm = *named("GameManager").GetComponent<GameManager>();
        GameObject& inGame = named("InGame");

        // The HUD's station parts.
        GameObject& deliverySlider = Hidden(e, "delivery_slider", &inGame);
        ui.delivery_slider = &deliverySlider;
        Image& deliveryGauge = e.CreateGameObject("OilDelivery", &deliverySlider).AddComponent<Image>();
        deliveryGauge.SetFillAmount(0);
        ui.OilDelivery = &deliveryGauge;
        GameObject& mechSlider = Hidden(e, "mech_slider", &inGame);
        ui.mech_slider = &mechSlider;
        Image& repairGauge = e.CreateGameObject("Mech_img", &mechSlider).AddComponent<Image>();
        repairGauge.SetFillAmount(0);
        ui.Mech_img = &repairGauge;
        // This gauge already belongs to the level's HUD, unlike the two created above, so only its
        // fill is reset.
        ui.OilPickup->SetFillAmount(0);
        GameObject& fImg = Hidden(e, "F_img", &inGame);
        ui.Isfull = &e.CreateGameObject("Isfull", &fImg).AddComponent<Text>();
        GameObject& petrImg = Hidden(e, "Petr_img", &inGame);
        ui.Petroltext = &e.CreateGameObject("Petroltext", &petrImg).AddComponent<Text>();
        GameObject& oilButn = Hidden(e, "OilButn", &inGame);
        GameObject& deliveryButn = Hidden(e, "DeliveryButn", &inGame);
        GameObject& mechanicButton = Hidden(e, "MechanicButton", &inGame);
        GameObject& emptyButton = Hidden(e, "oilEmptyButton", &inGame);
        GameObject& controls = e.CreateGameObject("CarController", &inGame);
        GameObject& steering = e.CreateGameObject("steering", &controls);
        steering.AddComponent<RectTransform>();
        steering.AddComponent<SteeringWheel>();
        // The wheel is left active while the two other steering controls start hidden.
        GameObject& leftRight = Hidden(e, "LeftRightCarControllers", &controls);
        GameObject& tilt = Hidden(e, "tilt", &controls);
        ui.steering = &steering;
        ui.LeftRightCarControllers = &leftRight;
        ui.tilt = &tilt;

        // Driving input and cameras.
        GameObject& inputObject = e.CreateGameObject("MobileInput");
        MobileInput& mobile = inputObject.AddComponent<MobileInput>();
        // The lookup is dereferenced unchecked, so a clip of this name has to exist.
        mobile.Carbrake = *AudioClip::Find("brake_squeal");
        inputObject.AddComponent<AudioSource>();
        gm.mb = &mobile;
        GameObject& mainCamera = e.CreateGameObject("Main Camera");
        mainCamera.AddComponent<Camera>();
        GameObject& cutscene = Hidden(e, "CutsceneCamera");
        cutscene.AddComponent<Camera>();

        // The truck and its trailer.
        GameObject& truck = e.CreateGameObject("OilTruck");
        truck.tag = "OilTruck";
        truck.transform().SetPosition(options.truck);
        Rigidbody& body = truck.AddComponent<Rigidbody>();
        body.mass = 10;
        truck.AddComponent<BoxCollider>().size = {2.5f, 3, 7};
        truck.AddComponent<VehiclePhysics>();
        truck.AddComponent<MobileInputGet>().steering = &steering;
        gm.Truck = &truck;
        ui.CurrentCar = &truck;
        GameObject& trailer = e.CreateGameObject("Trailer");
        trailer.tag = "Trailer";
        // The offset makes the two hitch points meet at the start. With the truck at z = -20 its
        // anchor is at -20 - 3 = -23, and the trailer at -27.5 has its own at -27.5 + 4.5 = -23.
        // Change -7.5 together with the anchors below, or the hitch starts out stretched.
        trailer.transform().SetPosition(options.truck + Vector3{0, 0, -7.5f});
        trailer.AddComponent<Rigidbody>().mass = 8;
        trailer.AddComponent<BoxCollider>().size = {2.5f, 3, 9};
        TrailerHitch& hitch = trailer.AddComponent<TrailerHitch>();
        hitch.truck = &body;
        hitch.truckAnchor = {0, 0, -3};
        hitch.anchor = {0, 0, 4.5f};
        hitch.axle = {0, 0, -3};

        // The station with its volume, markers, effects, cut-scene truck and workers.
        GameObject& object = e.CreateGameObject("Station");
        object.transform().SetPosition(options.station);
        BoxCollider& volume = object.AddComponent<BoxCollider>();
        // Around a station at the origin this spans -4 to 4 in x and z. The default truck's nose
        // is at -20 + 3.5 = -16.5, so it has 12.5 units to go before it touches the volume.
        volume.size = {8, 4, 8};
        volume.isTrigger = true;
        // The two arms create different types, so each is cast to the common base; the wiring
        // below is then the same for both.
        OilStation& s = options.variant ? static_cast<OilStation&>(object.AddComponent<oilfill1>())
                                        : static_cast<OilStation&>(object.AddComponent<OilFill>());
        s.TYpe = options.kind;
        s.Ui = &ui;
        s.g_manager = &gm;
        s.OilButn = &oilButn;
        s.DeliveryButn = &deliveryButn;
        s.MechanicButton = &mechanicButton;
        s.oilEmptyButton = &emptyButton;
        s.pickupCylinder = &e.CreateGameObject("Marker");
        s.carcontroller = &controls;
        // `oilTanker` is the truck the test drives, whereas `OilTruck` further down is the
        // cut-scene prop, even though the driven truck's object is the one named "OilTruck".
        s.oilTanker = &truck;
        s.cutscene = &cutscene;
        s.Maincmra = &mainCamera;
        s.particle = &Hidden(e, "OilFlow");
        s.F_img = &fImg;
        s.Petr_img = &petrImg;
        s.Explosion = &Hidden(e, "Explosion");
        GameObject& prop = Hidden(e, "CutsceneTruck");
        prop.transform().SetPosition(options.station + Vector3{20, 1, 0});
        // Kinematic, so gravity and forces leave the prop where it is put, 20 units to the side of
        // the station and clear of the truck's lane.
        prop.AddComponent<Rigidbody>().isKinematic = true;
        s.OilTruck = &prop;
        s.truckfrnt = &e.CreateGameObject("CutsceneCab", &prop).AddComponent<MeshRenderer>();
        s.truckback = &e.CreateGameObject("CutsceneTank", &prop).AddComponent<MeshRenderer>();
        GameObject& propTrailer = e.CreateGameObject("CutsceneTrailer");
        propTrailer.transform().SetPosition(options.station + Vector3{20, 1, -8});
        propTrailer.AddComponent<Rigidbody>().isKinematic = true;
        s.trailer = &propTrailer;
        GameObject& welderman = Hidden(e, "Welderman");
        s.Welderman = &welderman;
        auto worker = [&](const char* name) -> Animator& {
            Animator& a = e.CreateGameObject(name, &welderman).AddComponent<Animator>();
            // The state names given to the walking and welding scripts below must appear in this
            // list.
            a.states = {"Idle", "Walk", "Weld", "Torch"};
            a.defaultState = "Idle";
            a.bools = {"welding", "death"};
            return a;
        };
        Anim_Walk& walk = worker("Walker").gameObject().AddComponent<Anim_Walk>();
        walk.anim = "Walk";
        walk.SetEnabled(false);
        // Despite its name, `Weld_anim` takes the walking script; the welding script goes to
        // `welding`. Both start disabled, under a parent that is hidden too.
        s.Weld_anim = &walk;
        Anim_Welding& weld = worker("Welder").gameObject().AddComponent<Anim_Welding>();
        weld.anim = "Weld";
        weld.anim2 = "Torch";
        weld.SetEnabled(false);
        s.welding = &weld;
    }
};

} // namespace tk::test
