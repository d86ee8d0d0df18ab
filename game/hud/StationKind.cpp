#include "game/hud/StationKind.h"

#include "game/stations/OilStation.h"
#include "platform/core/GameObject.h"

namespace tk {

StationKind KindOf(const OilStation& station) {
    if (station.drivesThrough()) return StationKind::DriveThrough;
    switch (station.TYpe) {
    case OilStation::SliderType::oilPickup:
        return StationKind::Pickup;
    case OilStation::SliderType::OilDelivery:
        return StationKind::Delivery;
    case OilStation::SliderType::oilempty:
        return StationKind::Emptying;
    case OilStation::SliderType::Mechanics:
        break;
    }
    return StationKind::Mechanic;
}

std::optional<StationKind> KindOfStation(const GameObject& object) {
    if (Ref<OilStation> station = object.GetComponent<OilStation>()) return KindOf(*station);
    return std::nullopt;
}

Color KindColour(StationKind kind) {
    // Far apart in hue and all light enough to read on the mini-map's dark ground; none is the
    // truck marker's blue or the roads' light grey. The stations' pads and poles are painted the
    // same (tools/make_levels.py, the town's station prefabs).
    switch (kind) {
    case StationKind::Pickup:
        return {1.0f, 0.78f, 0.1f, 1};
    case StationKind::Delivery:
        return {0.25f, 0.9f, 0.3f, 1};
    case StationKind::Emptying:
        return {0.75f, 0.45f, 1.0f, 1};
    case StationKind::Mechanic:
        return {1.0f, 0.25f, 0.2f, 1};
    case StationKind::DriveThrough:
        return {1.0f, 0.45f, 0.8f, 1};
    }
    return Color::white();
}

const char* KindName(StationKind kind) {
    switch (kind) {
    case StationKind::Pickup:
        return "pickup";
    case StationKind::Delivery:
        return "delivery";
    case StationKind::Emptying:
        return "emptying";
    case StationKind::Mechanic:
        return "mechanic";
    case StationKind::DriveThrough:
        return "drive-through";
    }
    return "station";
}

} // namespace tk
