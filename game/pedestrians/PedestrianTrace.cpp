/*
 * Packs a pedestrian's name, event and position into one trace record.
 */
#include "game/pedestrians/PedestrianTrace.h"

#include "platform/core/Engine.h"

namespace tk {

void TracePedestrian(Engine& engine, const GameObject& pedestrian, std::string_view event,
                     const GameObject* node) {
    Trace& trace = engine.trace();
    // Leaving here avoids building the field list when nothing listens.
    if (!trace.enabled()) return;
    std::vector<std::pair<std::string, TraceValue>> fields = {{"object", pedestrian.name},
                                                              {"event", std::string(event)}};
    // Only the "placed" call passes a node; "hit", "died" and "returned" go out without this
    // field.
    if (node) fields.emplace_back("node", node->name);
    Vector3 at = pedestrian.transform().position();
    fields.emplace_back("position", std::vector<double>{at.x, at.y, at.z});
    trace.Emit("pedestrian", std::move(fields));
}

} // namespace tk
