/*
 * Looks the truck up by its tag on each call and keeps no pointer between calls.
 */
#include "game/level/PlayerTruck.h"

#include "platform/core/Engine.h"

namespace tk {

GameObject* FindPlayerTruck(const Engine& engine) {
    return engine.FindWithTag(kTruckTag);
}

} // namespace tk
