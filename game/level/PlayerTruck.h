#pragma once
// The player's truck: the object tagged "OilTruck".

namespace tk {

class Engine;
class GameObject;

inline constexpr const char* kTruckTag = "OilTruck";

/// The first active object tagged "OilTruck", or null.
[[nodiscard]] GameObject* FindPlayerTruck(const Engine& engine);

} // namespace tk
