#pragma once
// The field list of the station components, shared by OilFill and oilfill1 (which have the same
// fields). Included only by their .cpp files, inside their TK_COMPONENT blocks.

#include "game/hud/UIController.h"
#include "game/level/GameManager.h"
#include "game/stations/Anim_Walk.h"
#include "game/stations/Anim_Welding.h"
#include "game/stations/OilStation.h"
#include "platform/core/Reflect.h"
#include "platform/render/MeshRenderer.h"

namespace tk {

template <>
struct EnumNames<OilStation::SliderType> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Mechanics", "OilDelivery", "oilPickup", "oilempty"};
        return n;
    }
    static int count() { return 4; }
};

template <class T>
void ReflectStation(Reflector<T>& r) {
    r.field("Ui", &T::Ui);
    r.field("g_manager", &T::g_manager);
    r.field("OilButn", &T::OilButn);
    r.field("DeliveryButn", &T::DeliveryButn);
    r.field("MechanicButton", &T::MechanicButton);
    r.field("oilEmptyButton", &T::oilEmptyButton);
    r.field("pickupCylinder", &T::pickupCylinder);
    r.field("truckpos", &T::truckpos);
    r.field("truckpickpos1", &T::truckpickpos1);
    r.field("carcontroller", &T::carcontroller);
    r.field("oilTanker", &T::oilTanker);
    r.field("isTruckEnter", &T::isTruckEnter);
    r.field("tocheck", &T::tocheck);
    r.field("Oil_fill", &T::Oil_fill);
    r.field("speed", &T::speed);
    r.field("Litre", &T::Litre);
    r.field("Weld_anim", &T::Weld_anim);
    r.field("welding", &T::welding);
    r.field("S_active", &T::S_active);
    r.field("Delivery_act", &T::Delivery_act);
    r.field("Mechanic_act", &T::Mechanic_act);
    r.field("oilempty_act", &T::oilempty_act);
    r.field("finish", &T::finish);
    r.field("Mech_work", &T::Mech_work);
    r.field("leakage_work", &T::leakage_work);
    r.field("Required_Oil", &T::Required_Oil);
    r.field("cutscene", &T::cutscene);
    r.field("Maincmra", &T::Maincmra);
    r.field("particle", &T::particle);
    r.field("F_img", &T::F_img);
    r.field("Petr_img", &T::Petr_img);
    r.field("truckfrnt", &T::truckfrnt);
    r.field("truckback", &T::truckback);
    r.field("OilTruck", &T::OilTruck);
    r.field("Explosion", &T::Explosion);
    r.field("Welderman", &T::Welderman);
    r.field("end", &T::end);
    r.field("trailer", &T::trailer);
    r.field("TYpe", &T::TYpe);
    r.field("AfterComplete", &T::AfterComplete);
    r.op("CompleteAfter", &T::CompleteAfter);
    r.op("OilHndButton", &T::OilHndButton);
    r.op("DeliHandButton", &T::DeliHandButton);
    r.op("Mechanicbutton", &T::Mechanicbutton);
    r.op("Oilemptybutton", &T::Oilemptybutton);
    r.op("Mechwork", &T::Mechwork);
    r.op("Explosionwork", &T::Explosionwork);
}

} // namespace tk
