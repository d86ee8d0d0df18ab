/*
 * Translates between layer numbers and names by scanning one small table in both directions.
 */
#include "platform/core/Layers.h"

#include <array>
#include <utility>

namespace tk {

namespace {
// Numbers are stored explicitly because they have gaps: 3, 6 and 7 have no name.
constexpr std::array<std::pair<int, const char*>, 8> kLayers = {{{0, "Default"},
                                                                 {1, "TransparentFX"},
                                                                 {2, "Ignore Raycast"},
                                                                 {4, "Water"},
                                                                 {5, "UI"},
                                                                 {8, "Radar"},
                                                                 {9, "Invisible"},
                                                                 {10, "Ground"}}};
}

std::optional<int> Layers::NameToLayer(std::string_view name) {
    for (auto [layer, n] : kLayers)
        if (name == n) return layer;
    // The match is exact and case-sensitive, so "ui" finds nothing.
    return std::nullopt;
}

std::string Layers::LayerToName(int layer) {
    for (auto [l, n] : kLayers)
        if (l == layer) return n;
    // Layer 3 gives "3", but NameToLayer does not turn that text back into 3.
    return std::to_string(layer);
}

} // namespace tk
