#include "game/stations/OilFill.h"

#include "game/controls/MobileInput.h"
#include "game/hud/UIController.h"
#include "game/level/GameManager.h"
#include "game/level/PlayerTruck.h"
#include "game/stations/Anim_Walk.h"
#include "game/stations/StationFields.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"

namespace tk {

TK_COMPONENT(OilFill) {
    ReflectStation(r);
    r.op("Cutscene_Start", &OilFill::Cutscene_Start);
    r.op("Cutscene_End", &OilFill::Cutscene_End);
}

namespace {
constexpr int kCutsceneArgument = 2; // what the stations pass; the sequences do not read it
constexpr float kExplosionDelay = 6.7f;
constexpr double kFadeSeconds = 2.5;

bool IsTruck(const Collider& other) {
    return other.gameObject().CompareTag(kTruckTag);
}
} // namespace

void OilFill::OnTriggerEnter(Collider& other) {
    if (isTruckEnter || !IsTruck(other) || Litre > Required_Oil) return;
    isTruckEnter = true;
    g_manager->CurrentPoint = &gameObject();
    g_manager->Positionpoint = &gameObject();
    TraceEvent("accepted");
    StartSequence(Cutscene_Start(kCutsceneArgument));
    ShowControls(false);
}

void OilFill::OnTriggerStay(Collider& other) {
    if (!IsTruck(other)) return;
    Rigidbody& truck = BodyOf(other);
    // The kinds are tested in this fixed order.
    if (TYpe == SliderType::oilPickup) StayPickup(truck);
    if (TYpe == SliderType::OilDelivery) StayDelivery(truck);
    if (TYpe == SliderType::oilempty) StayEmpty(truck);
    if (TYpe == SliderType::Mechanics) StayMechanic(truck);
}

void OilFill::StayPickup(Rigidbody& truck) {
    if (OilGauge() < 1) {
        Brake(truck);
    } else {
        if (truck.velocity().magnitude() > kBrakeAbove) {
            ShowFillMessage("Oil is full");
            OilButn->SetActive(false);
            truck.SetVelocity(Vector3{});
        }
        ShowControls(true);
    }
    if (Litre >= g_manager->RequireGallons) {
        ShowControls(true);
        truck.isKinematic = false;
    }
}

void OilFill::StayDelivery(Rigidbody& truck) {
    Image& gauge = *Ui->OilDelivery;
    if (gauge.fillAmount() < 1) {
        if (!finish) {
            leakage_work = false;
            Ui->delivery_slider->SetActive(true);
            gauge.SetEnabled(true);
            Brake(truck);
        }
        return;
    }
    finish = true;
    if (gauge.fillAmount() != 1) return;
    gauge.SetFillAmount(0);
    // Worked out from the gallons last written, not from the gauge: a drain since then comes back.
    g_manager->deliverGallons = g_manager->CurrentgalnCollected - Required_Oil;
    SetOilGauge(g_manager->deliverGallons / kGallonsPerFill);
    g_manager->CurrentgalnCollected = OilGauge() * kGallonsPerFill;
    Petr_img->SetActive(true);
    Ui->Petroltext->SetEnabled(true);
    Ui->Petroltext->SetText("Oil is successfully delivered");
    DeliveryButn->SetActive(false);
    gauge.SetEnabled(false);
    Ui->delivery_slider->SetActive(false);
    TraceEvent("delivered");
    if (!complete) {
        complete = true;
        g_manager->Delpoint();
        OilButn->SetActive(false);
        Ui->OilSliderFill(false);
        F_img->SetActive(false);
        // When the point was the level's last, the level state has switched the station off already
        // and there is no fade back.
        FadeBackAfterDelivery();
        finish = false;
        gameObject().SetActive(false);
        gauge.SetFillAmount(0);
        Maincmra->SetActive(true);
        isTruckEnter = false;
    }
    ShowControls(true);
    truck.isKinematic = false;
}

void OilFill::StayEmpty(Rigidbody& truck) {
    if (OilGauge() != 0) {
        Brake(truck);
        return;
    }
    Mech_work = false;
    truck.isKinematic = false;
    oilEmptyButton->SetActive(false);
    pickupCylinder->SetActive(false);
    ShowControls(true);
    TraceEvent("emptied");
    if (OilGauge() <= 0) Close();
    CloseEntryFade();
    isTruckEnter = false;
    OilButn->SetActive(false);
    Ui->OilSliderFill(false);
    F_img->SetActive(false);
    Maincmra->SetActive(true);
    // The station is already off, so this fade back does not run.
    StartFadeBack();
    FreezeTruck(false);
    ShowControls(true);
}

void OilFill::StayMechanic(Rigidbody& truck) {
    if (OilGauge() <= 0) {
        if (Ui->Mech_img->fillAmount() >= 1) return;
        Ui->mech_slider->SetActive(true);
        MechanicButton->SetActive(true);
        Welderman->SetActive(true);
    } else {
        Weld_anim->SetEnabled(true);
        OilTruck->SetActive(true);
        Welderman->SetActive(true);
        if (!end) {
            StartSequence(Explosionwork(kExplosionDelay));
            end = true;
        }
    }
    Brake(truck);
}

void OilFill::OnTriggerExit(Collider& other) {
    if (!isTruckEnter || !IsTruck(other)) return;
    if (Litre >= Required_Oil) {
        isTruckEnter = false;
        TraceEvent("released");
        LetGo();
    }
}

void OilFill::LetGo() {
    OilButn->SetActive(false);
    Ui->OilSliderFill(false);
    F_img->SetActive(false);
    StartFadeBack();
}

void OilFill::StartFadeBack() {
    // A sequence started on an inactive station would not run; skipping it spares the log warning.
    if (gameObject().activeInHierarchy()) StartSequence(Cutscene_End(kCutsceneArgument));
}

namespace {
// The second half of the fade back, run by the HUD because the station is off by then.
Sequence CloseFadeLater(Ref<UiTween> fade) {
    co_await WaitForSeconds(kFadeSeconds);
    if (fade && fade->isOpen) fade->Toggle();
}
} // namespace

void OilFill::FadeBackAfterDelivery() {
    if (!gameObject().activeInHierarchy()) return;
    // The station switches itself off in this step, which would stop Cutscene_End after its first
    // toggle and leave the fade panel shut over the view until the next station: the black screen
    // would follow the truck. So the fade opens here as Cutscene_End's first step does, and the HUD
    // opens it again 2.5 s later.
    Ui->FadePanel->Toggle();
    Ui->StartSequence(CloseFadeLater(Ui->FadePanel));
}

void OilFill::CloseEntryFade() {
    if (!m_entryFading) return;
    m_entryFading = false;
    if (Ui->FadePanel->isOpen) Ui->FadePanel->Toggle();
}

Sequence OilFill::Cutscene_Start(int /*delay*/) {
    Ui->FadePanel->Toggle();
    m_entryFading = true;
    co_await WaitForSeconds(kFadeSeconds);
    m_entryFading = false;
    Ui->FadePanel->Toggle();
    FreezeTruck(true);
    Maincmra->SetActive(false);
    cutscene->SetActive(true);
    g_manager->mb->Reset();
    if (TYpe == SliderType::Mechanics) {
        Ref<GameObject>(FindWithTag("Trailer"))->SetActive(false);
        oilTanker->SetActive(false);
        OilTruck->SetActive(true);
    }
    if (TYpe == SliderType::oilPickup) {
        PlaceTruck();
        OilButn->SetActive(true);
        ShowRequirementMessage(Litre);
        if (OilGauge() >= 1) ShowFull();
    }
    if (TYpe == SliderType::OilDelivery) {
        DeliveryButn->SetActive(true);
        ShowControls(false);
        PlaceTruck();
    }
    if (TYpe == SliderType::oilempty) {
        oilEmptyButton->SetActive(true);
        PlaceTruck();
    }
}

Sequence OilFill::Cutscene_End(int /*delay*/) {
    Ui->FadePanel->Toggle();
    co_await WaitForSeconds(kFadeSeconds);
    RestoreMainView();
    if (TYpe == SliderType::OilDelivery) {
        finish = false;
        gameObject().SetActive(false);
        Ui->OilDelivery->SetFillAmount(0);
        isTruckEnter = false;
    }
    if (TYpe == SliderType::oilPickup && Litre >= Required_Oil) Close();
    if (TYpe == SliderType::oilempty && OilGauge() <= 0) Close();
}

} // namespace tk
