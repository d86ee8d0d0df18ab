/*
 * Finds a scene's road graph on demand. A stale flag, raised when a scene unloads, makes the next
 * graph() call run Find, which goes from the active build index to its scene file, from there to
 * the prefab names in it, and on to the first graph file that exists. A graph handed over through
 * Use stays in place, because the unload hook then leaves the flag down.
 */
#include "platform/roads/RoadNetwork.h"

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/roads/RoadGraphFile.h"
#include "platform/scene_io/Json.h"

namespace tk {

const RoadGraph& RoadNetwork::graph() {
    if (m_stale) Find();
    return m_graph;
}

void RoadNetwork::Use(RoadGraph graph) {
    m_graph = std::move(graph);
    m_file.clear();
    m_given = true;
    m_stale = false;
}

void RoadNetwork::Find() {
    // Cleared before the search, so a scene with no graph or a broken one is searched once, not at
    // every call.
    m_stale = false;
    m_graph = {};
    m_file.clear();
    int index = m_engine.scenes().activeBuildIndex();
    for (const BuildEntry& e : m_engine.scenes().buildList()) {
        if (e.index != index) continue;
        std::string text;
        JsonError syntax;
        if (!ReadTextFile(e.path, text)) return;
        std::optional<Value> doc = ParseJson(text, syntax);
        const Value* objects = doc ? doc->find("objects") : nullptr;
        if (!objects || !objects->isArray()) return;
        std::filesystem::path prefabs = std::filesystem::path(e.path).parent_path() / "prefabs";
        for (const Value& o : objects->items()) {
            const Value* prefab = o.find("prefab");
            if (!prefab || !prefab->isString()) continue;
            std::filesystem::path file = prefabs / (prefab->asString() + ".roads.json");
            std::error_code ec;
            if (!std::filesystem::exists(file, ec)) continue;
            std::string error;
            if (LoadRoadGraph(file.string(), m_graph, error))
                m_file = file.string();
            else
                m_engine.log().Error("roads: " + error);
            return;
        }
    }
}

} // namespace tk
