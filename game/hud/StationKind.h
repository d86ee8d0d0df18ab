#pragma once
// What kind of station an object is, as the HUD tells them apart: the four kinds of OilFill by its
// TYpe, and the drive-through station (oilfill1) whatever its TYpe. Each kind has one colour on the
// radar, the legend and the goal line, and a short name for the legend.

#include <optional>

#include "platform/values/Color.h"

namespace tk {

class GameObject;
class OilStation;

enum class StationKind { Pickup, Delivery, Emptying, Mechanic, DriveThrough };

inline constexpr int kStationKindCount = 5;

/// The kind of the station component on `object`; empty when it carries none.
[[nodiscard]] std::optional<StationKind> KindOfStation(const GameObject& object);
/// The kind of `station`.
[[nodiscard]] StationKind KindOf(const OilStation& station);
/// The station's colour on the radar and in the legend.
[[nodiscard]] Color KindColour(StationKind kind);
/// The legend's name of the kind ("pickup", "delivery", ...).
[[nodiscard]] const char* KindName(StationKind kind);

} // namespace tk
