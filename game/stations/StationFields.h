#pragma once
// The field list of the station components, shared by OilFill and oilfill1 (which have the same
// fields). Included only by their .cpp files, inside their TK_COMPONENT blocks.

#include <string>
#include <string_view>

#include "game/hud/UIController.h"
#include "game/level/GameManager.h"
#include "game/stations/Anim_Walk.h"
#include "game/stations/Anim_Welding.h"
#include "game/stations/Gallons.h"
#include "game/stations/OilStation.h"
#include "platform/core/Reflect.h"
#include "platform/render/MeshRenderer.h"

namespace tk {

/// The range of a station gauge's fill rate, Oil_fill x speed, in gauges per second: a full gauge in
/// ten minutes at the slowest, in a tenth of a second at the fastest.
inline constexpr double kMinGaugeRate = 1.0 / 600;
inline constexpr double kMaxGaugeRate = 10;

template <>
struct EnumNames<OilStation::SliderType> {
    static constexpr bool known = true;
    static const char* const* names() {
        // Indexed by the enum's number, so the order must follow SliderType: 2 gives "oilPickup".
        // A new kind needs its name here and a higher count() below.
        static const char* const n[] = {"Mechanics", "OilDelivery", "oilPickup", "oilempty"};
        return n;
    }
    static int count() { return 4; }
};

// The references every station needs are required; a kind's own button, and the mechanic's cut-scene
// truck, workers and explosion, only for that kind.
template <class T>
void ReflectStation(Reflector<T>& r) {
    using Station = OilStation::SliderType;
    auto Kind = [](Station kind) { return EnumFieldIs("TYpe", kind, Station::Mechanics); };
    r.required("Ui", &T::Ui);
    r.required("g_manager", &T::g_manager);
    r.required("OilButn", &T::OilButn);
    r.requiredWhen("DeliveryButn", &T::DeliveryButn, Kind(Station::OilDelivery), "a delivery station");
    r.requiredWhen("MechanicButton", &T::MechanicButton, Kind(Station::Mechanics), "a mechanic station");
    r.requiredWhen("oilEmptyButton", &T::oilEmptyButton, Kind(Station::oilempty), "an emptying station");
    r.required("pickupCylinder", &T::pickupCylinder);
    r.field("truckpos", &T::truckpos);
    r.field("truckpickpos1", &T::truckpickpos1);
    r.required("carcontroller", &T::carcontroller);
    r.required("oilTanker", &T::oilTanker);
    r.field("isTruckEnter", &T::isTruckEnter);
    r.field("tocheck", &T::tocheck);
    r.field("Oil_fill", &T::Oil_fill);
    r.field("speed", &T::speed);
    r.field("Litre", &T::Litre);
    r.requiredWhen("Weld_anim", &T::Weld_anim, Kind(Station::Mechanics), "a mechanic station");
    r.requiredWhen("welding", &T::welding, Kind(Station::Mechanics), "a mechanic station");
    r.field("S_active", &T::S_active);
    r.field("Delivery_act", &T::Delivery_act);
    r.field("Mechanic_act", &T::Mechanic_act);
    r.field("oilempty_act", &T::oilempty_act);
    r.field("finish", &T::finish);
    r.field("Mech_work", &T::Mech_work);
    r.field("leakage_work", &T::leakage_work);
    r.field("Required_Oil", &T::Required_Oil);
    r.required("cutscene", &T::cutscene);
    r.required("Maincmra", &T::Maincmra);
    r.required("particle", &T::particle);
    r.required("F_img", &T::F_img);
    r.requiredWhen("Petr_img", &T::Petr_img, Kind(Station::OilDelivery), "a delivery station");
    r.requiredWhen("truckfrnt", &T::truckfrnt, Kind(Station::Mechanics), "a mechanic station");
    r.requiredWhen("truckback", &T::truckback, Kind(Station::Mechanics), "a mechanic station");
    r.requiredWhen("OilTruck", &T::OilTruck, Kind(Station::Mechanics), "a mechanic station");
    r.requiredWhen("Explosion", &T::Explosion, Kind(Station::Mechanics), "a mechanic station");
    r.requiredWhen("Welderman", &T::Welderman, Kind(Station::Mechanics), "a mechanic station");
    r.field("end", &T::end);
    r.requiredWhen("trailer", &T::trailer, Kind(Station::Mechanics), "a mechanic station");
    r.field("TYpe", &T::TYpe);
    r.field("AfterComplete", &T::AfterComplete);
    // A station whose gauge cannot fill, or that asks for more oil than a tank holds, makes its
    // level unwinnable; a gauge that fills in under a tenth of a second passes the player by.
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        auto number = [&](const char* field, double fallback) {
            auto it = fields.find(field);
            return it != fields.end() && it->second->isNumber() ? it->second->asNumber() : fallback;
        };
        double rate =
            number("Oil_fill", OilStation::kDefaultOilFill) * number("speed", OilStation::kDefaultSpeed);
        if (!(rate >= kMinGaugeRate && rate <= kMaxGaugeRate))
            report(fields.contains("speed") ? "speed" : "Oil_fill",
                   "the gauge fills at Oil_fill x speed = " + CheckNumber(rate) + " per second; it takes " +
                       CheckNumber(kMinGaugeRate) + ".." + CheckNumber(kMaxGaugeRate),
                   false);
        for (const char* field : {"Required_Oil", "Litre"}) {
            double gallons = number(field, 1);
            double low = std::string_view(field) == "Litre" ? 0 : 1;
            if (!(gallons >= low && gallons <= kGallonsPerFill))
                report(field,
                       std::string(field) + " is " + CheckNumber(gallons) + " gallons; a tank holds " +
                           CheckNumber(low) + ".." + CheckNumber(kGallonsPerFill),
                       false);
        }
    });
    r.op("CompleteAfter", &T::CompleteAfter);
    r.op("OilHndButton", &T::OilHndButton);
    r.op("DeliHandButton", &T::DeliHandButton);
    r.op("Mechanicbutton", &T::Mechanicbutton);
    r.op("Oilemptybutton", &T::Oilemptybutton);
    r.op("Mechwork", &T::Mechwork);
    r.op("Explosionwork", &T::Explosionwork);
}

} // namespace tk
