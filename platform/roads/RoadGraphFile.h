#pragma once
// Reads a road graph file (tools/road_graph.py writes them): version 1, nodes by index, directed lanes
// of two or more [x, z] points with their width. Every fault names the file and the JSON path.

#include <string>

#include "platform/roads/RoadGraph.h"

namespace tk {

/// Reads road graph JSON text. On bad input returns false with "file: path: message" (or
/// "file:line:column: message" for a syntax error) in `error`, and leaves `out` empty.
bool ParseRoadGraph(const std::string& text, const std::string& file, RoadGraph& out, std::string& error);
/// Reads a road graph file.
bool LoadRoadGraph(const std::string& path, RoadGraph& out, std::string& error);

} // namespace tk
