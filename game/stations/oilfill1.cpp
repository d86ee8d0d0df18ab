#include "game/stations/oilfill1.h"

#include "game/hud/UIController.h"
#include "game/level/PlayerTruck.h"
#include "game/stations/StationFields.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTween.h"

namespace tk {

TK_COMPONENT(oilfill1) {
    ReflectStation(r);
    r.op("Cutscene_End", &oilfill1::Cutscene_End);
}

void oilfill1::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag(kTruckTag)) return;
    isTruckEnter = false;
    TraceEvent("released");
    OilButn->SetActive(false);
    // Acts on the OilFill station that is CurrentPoint, not on this one (nothing when there is none).
    Ui->OilSliderFill(false);
    F_img->SetActive(false);
    StartSequence(Cutscene_End(2));
}

Sequence oilfill1::Cutscene_End(int /*delay*/) {
    Ui->FadePanel->Toggle();
    co_await WaitForSeconds(2.5);
    RestoreMainView();
    if (TYpe == SliderType::OilDelivery) {
        finish = false;
        gameObject().SetActive(false);
        Ui->OilDelivery->SetFillAmount(0);
    }
    if (TYpe == SliderType::oilPickup) {
        // Closes on a full tank even when the oil was taken on elsewhere.
        if (OilGauge() >= 1) Close();
        if (Litre >= Required_Oil) Close();
    }
    if (TYpe == SliderType::oilempty && OilGauge() <= 0) Close();
}

} // namespace tk
