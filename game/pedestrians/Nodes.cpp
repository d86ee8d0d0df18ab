/*
 * Supplies the working side of a way-point: a scene check for missing connections, the random
 * choice that leads pedestrians from node to node, and the debug drawing of the edges.
 */
#include "game/pedestrians/Nodes.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/render/DebugLines.h"

namespace tk {

TK_COMPONENT(Nodes) {
    r.field("connect_Nodes", &Nodes::connect_Nodes);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        auto it = fields.find("connect_Nodes");
        if (it == fields.end() || !it->second->isArray() || it->second->items().empty())
            report("connect_Nodes", "a way-point node needs at least one connection", false);
    });
}

Ref<GameObject> Nodes::PickConnection() const {
    if (connect_Nodes.empty()) {
        log().Warning("Nodes: '" + gameObject().name +
                      "' has no connections; the pedestrian keeps its target");
        return nullptr;
    }
    // Range leaves out its upper bound: with 3 connections the index is 0, 1 or 2.
    return connect_Nodes[static_cast<size_t>(random().Range(0, static_cast<int>(connect_Nodes.size())))];
}

void Nodes::LateUpdate() {
    DebugLines* lines = engine().findService<DebugLines>();
    if (!lines || !lines->nodeGraph) return;
    Vector3 from = transform().position();
    // Empty entries are skipped here, while PickConnection may return one; its callers treat that
    // like having no connection.
    for (const Ref<GameObject>& to : connect_Nodes)
        if (GameObject* o = to.get())
            lines->Add(from, o->transform().position(), Color{0.1f, 0.3f, 1.0f, 1.0f});
}

} // namespace tk
