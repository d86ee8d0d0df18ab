#pragma once
// The road graph of the loaded scene, for everything that drives on its roads. The graph sits beside
// the map the scene places: the first top-level `"prefab": NAME` of the scene file for which
// prefabs/NAME.roads.json exists. It is read at the first look after each scene load; a scene with no
// such file has an empty graph, and a graph file with errors is logged (file and JSON path) and not
// used.

#include <string>

#include "platform/core/EngineService.h"
#include "platform/roads/RoadGraph.h"

namespace tk {

class Engine;

class RoadNetwork : public EngineService {
public:
    explicit RoadNetwork(Engine& engine) : m_engine(engine) {}

    /// The graph of the scene on screen (empty when its map has none). Reads it on the first call
    /// after a scene load.
    [[nodiscard]] const RoadGraph& graph();
    /// The file the graph was read from ("" when none).
    [[nodiscard]] const std::string& file() const { return m_file; }
    /// Uses `graph` for every scene from now on instead of the one beside the map (tests).
    void Use(RoadGraph graph);

    void SceneUnloading() override { m_stale = !m_given; }

private:
    void Find();

    Engine& m_engine;
    RoadGraph m_graph;
    std::string m_file;
    bool m_stale = true;
    bool m_given = false;
};

} // namespace tk
