/*
 * Does the work that the station kinds share: HUD buttons set flags, Update turns each set flag
 * into gauge movement, and two sequences run the leak and the explosion. The HUD oil gauge holds
 * the truck's load, so stations act on one shared amount, while Litre and CurrentgalnCollected are
 * copies in gallons, refreshed only at certain steps. Start launches the leak, which restarts
 * itself as long as it drains. Repair and explosion report to the trace and the level state before
 * the station switches itself off.
 */
#include "game/stations/OilStation.h"

#include "game/garage/TruckUpgrades.h"
#include "game/hud/FailureNote.h"
#include "game/hud/UIController.h"
#include "game/level/GameManager.h"
#include "game/sound/Cue.h"
#include "game/stations/Anim_Walk.h"
#include "game/stations/Anim_Welding.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"
#include "platform/values/Quaternion.h"

namespace tk {

float OilStation::OilGauge() const {
    return Ui->OilPickup->fillAmount();
}

void OilStation::SetOilGauge(float fill) {
    Ui->OilPickup->SetFillAmount(fill);
}

// Scaled by frame time, so the speed does not depend on the frame rate: with the defaults 0.1 x 1,
// a 0.02 s frame moves a gauge by 0.002, and a full sweep takes 10 s.
float OilStation::GaugeRate() const {
    return Oil_fill * speed * Component::time().deltaTime();
}

void OilStation::ShowFillMessage(const char* message) {
    Ui->Isfull->SetEnabled(true);
    F_img->SetActive(true);
    Ui->Isfull->SetText(message);
}

void OilStation::ShowRequirementMessage(float litre) {
    if (litre < g_manager->RequireGallons)
        ShowFillMessage("Oil is less than the requirement");
    else if (litre > g_manager->RequireGallons)
        ShowFillMessage("Oil is upto your requirement");
}

void OilStation::ShowFull() {
    ShowFillMessage("Oil is full");
    pickupCylinder->SetActive(false);
}

void OilStation::Close() {
    gameObject().SetActive(false);
    pickupCylinder->SetActive(false);
}

void OilStation::ShowControls(bool shown) {
    carcontroller->SetActive(shown);
}

void OilStation::FreezeTruck(bool frozen) {
    oilTanker->GetComponent<Rigidbody>()->isKinematic = frozen;
}

void OilStation::Brake(Rigidbody& body) {
    if (body.velocity().magnitude() > kBrakeAbove) body.SetVelocity(Vector3{});
}

Rigidbody& OilStation::BodyOf(Collider& other) {
    if (Rigidbody* attached = other.attachedRigidbody()) return *attached;
    return *other.gameObject().GetComponent<Rigidbody>();
}

// Relies on OilFill::OnTriggerEnter having set Positionpoint before Cutscene_Start gets here.
void OilStation::PlaceTruck() {
    Vector3 at = g_manager->Positionpoint->transform().position();
    Ref<Rigidbody> body = oilTanker->GetComponent<Rigidbody>();
    body->SetPosition({at.x, oilTanker->transform().position().y, at.z});
}

void OilStation::RestoreMainView() {
    Ui->FadePanel->Toggle();
    Maincmra->SetActive(true);
    cutscene->SetActive(false);
    FreezeTruck(false);
    ShowControls(true);
}

void OilStation::TraceEvent(const char* event) const {
    Trace& trace = engine().trace();
    if (trace.enabled())
        trace.Emit("station", {{"object", gameObject().name}, {"event", std::string(event)}});
    // Cues go out whether or not tracing is on. The view makes == compare the text; on the bare
    // pointer it would compare addresses.
    std::string_view e = event;
    if (e == "exploded")
        SendCue(engine(), Cue::Exploded);
    else if (e == "filled" || e == "delivered" || e == "emptied" || e == "repaired")
        SendCue(engine(), Cue::StationDone);
}

void OilStation::OnEnable() {
    SendCue(engine(), Cue::StationOpened); // the level's own first stations are not news: see CuePlayer
}

void OilStation::Start() {
    StartSequence(Mechwork());
}

void OilStation::CompleteAfter() {
    AfterComplete.Invoke(engine());
}

void OilStation::Update() {
    if (S_active) {
        // Taken before the gauge moves, so "filled" is sent only on the frame that reaches 1,
        // however long the button stays held.
        bool wasFull = OilGauge() >= 1;
        SetOilGauge(OilGauge() + GaugeRate());
        // Read back from the gauge after the write, so Litre follows its limit: 0.45 gives 450
        // gallons.
        Litre = OilGauge() * kGallonsPerFill;
        g_manager->CurrentgalnCollected = Litre;
        particle->SetActive(true);
        FreezeTruck(true);
        ShowControls(false);
        // Must follow the freeze above, which it undoes: at 1000 gallons the truck ends the frame
        // free.
        if (Litre >= kGallonsPerFill) {
            FreezeTruck(false);
            particle->SetActive(false);
        }
        ShowRequirementMessage(Litre);
        // Comes after the requirement message so that "Oil is full" is the text left showing.
        if (OilGauge() >= 1) {
            ShowFull();
            if (!wasFull) TraceEvent("filled");
        }
    }
    // Only the delivery gauge moves here; OilFill::StayDelivery takes the load off the oil gauge
    // in one step once this one is full.
    if (Delivery_act) Ui->OilDelivery->SetFillAmount(Ui->OilDelivery->fillAmount() + GaugeRate());
    if (oilempty_act) SetOilGauge(OilGauge() - GaugeRate());
    if (Mechanic_act) {
        Ui->Mech_img->SetFillAmount(Ui->Mech_img->fillAmount() + GaugeRate());
        // Exactly 1: the gauge stops there, so holding the button gets to it.
        if (Ui->Mech_img->fillAmount() == 1) {
            Ui->mech_slider->SetActive(false);
            MechanicButton->SetActive(false);
            cutscene->SetActive(true);
            TraceEvent("repaired");
            g_manager->Level_cmplete(1.0f);
            gameObject().SetActive(false);
        }
    }
}

void OilStation::OilHndButton(bool act) {
    S_active = act;
    F_img->SetActive(false);
    Ui->Isfull->SetEnabled(false);
    if (act) return;
    // The marker stays hidden, but the text gives way to the requirement message below unless
    // Litre equals RequireGallons.
    if (OilGauge() >= 1) ShowFull();
    // With RequireGallons at 600, releasing at 450 holds the truck for more filling and releasing
    // at 700 frees it; exactly 600 changes neither the truck nor the controls.
    if (Litre < g_manager->RequireGallons) {
        ShowControls(false);
        FreezeTruck(true);
        ShowFillMessage("Oil is less than the requirement");
    } else if (Litre > g_manager->RequireGallons) {
        ShowFillMessage("Oil is upto your requirement");
        FreezeTruck(false);
        ShowControls(true);
    }
    particle->SetActive(false);
}

void OilStation::DeliHandButton(bool active) {
    // Release hides the controls too; OilFill::StayDelivery gives them back when the gauge is
    // full.
    Delivery_act = active;
    ShowControls(false);
}

void OilStation::Mechanicbutton(bool enable) {
    Mechanic_act = enable;
    welding->SetEnabled(true);
    ShowControls(false);
}

void OilStation::Oilemptybutton(bool oilenable) {
    oilempty_act = oilenable;
    ShowControls(false);
    // Stops the mechanic leak from drawing on the gauge the button is emptying; leakage_work keeps
    // its value.
    Mech_work = false;
}

Sequence OilStation::Mechwork() {
    // The flags are read after this wait, so clearing one in the meantime prevents its draw.
    co_await WaitForSeconds(random().Range(1, 3));
    // Each set flag drains once; the level fails at most once and one successor runs per cycle, so
    // two flags do not double the leak every cycle.
    bool drained = false;
    bool dry = false;
    // The garage's tank lets out only a share of each draw (the draws stay the same, so a seed
    // replays the same run whatever the truck carries).
    float leak = TruckUpgrades::LeakFactorOf(oilTanker.get());
    if (Mech_work) {
        // Tested before the draw, so the draw that empties the tank does not itself fail the
        // level; the next flag to look does, in this cycle or the following one.
        if (OilGauge() == 0) {
            dry = true;
        } else {
            SetOilGauge(OilGauge() - random().Range(0.005f, 0.01f) * leak);
            drained = true;
        }
    }
    if (leakage_work) {
        if (OilGauge() == 0) {
            dry = true;
        } else {
            // At a leak factor of 1 this takes 10 to 25 gallons, at 0.5 only 5 to 12.5.
            SetOilGauge(OilGauge() - random().Range(0.01f, 0.025f) * leak);
            g_manager->CurrentgalnCollected = OilGauge() * kGallonsPerFill;
            drained = true;
        }
    }
    if (dry) {
        TraceEvent("leak_failed");
        FailureNote::NoteOn(*Ui, FailureNote::Cause::TankDry);
        Ui->LevelFailed();
    }
    // With no flag set nothing drains and the chain ends here.
    if (drained) StartSequence(Mechwork());
}

Sequence OilStation::Explosionwork(float wait) {
    co_await WaitForSeconds(wait);
    Explosion->SetActive(true);
    // Both bodies must stop being kinematic for physics to move the wreck.
    OilTruck->GetComponent<Rigidbody>()->isKinematic = false;
    trailer->GetComponent<Rigidbody>()->isKinematic = false;
    OilTruck->transform().SetRotation(Quaternion::Euler(50, 90, 50));
    trailer->transform().SetRotation(Quaternion::Euler(50, 30, 50));
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    truckback->SetColor(grey);
    truckfrnt->SetColor(grey);
    TraceEvent("exploded");
    FailureNote::NoteOn(*Ui, FailureNote::Cause::Exploded);
    g_manager->Lev_failed(3.0f);
    Ui->FadePanel->SetEnabled(false);
    cutscene->SetActive(true);
    gameObject().SetActive(false);
}

} // namespace tk
