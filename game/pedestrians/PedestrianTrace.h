#pragma once
// The `pedestrian` trace event: which pooled pedestrian was placed, returned, hit or died.

#include <string_view>

namespace tk {

class Engine;
class GameObject;

/// Emits {"kind": "pedestrian", "object", "event", "position"} (and "node" when placed) while a trace
/// listens; the position is the pedestrian's world position at that moment.
void TracePedestrian(Engine& engine, const GameObject& pedestrian, std::string_view event,
                     const GameObject* node = nullptr);

} // namespace tk
