/*
 * Keeps one process-wide table of layer names, indexed by layer number, that all lookups and
 * registrations share. An empty string marks an unnamed layer. Name checks everything before it
 * writes, so a rejected call leaves the table unchanged.
 */
#include "platform/core/Layers.h"

#include <array>
#include <stdexcept>

namespace tk {

namespace {
// Layer number -> name; empty for an unnamed layer. The engine's own layers are named from the start.
std::array<std::string, Layers::kCount>& Names() {
    // Built on first use, so a static initialiser in another source file can call Name before this
    // file's own statics would be ready.
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
} // namespace

std::optional<int> Layers::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed slot, layer 3.
    if (name.empty()) return std::nullopt;
    const auto& names = Names();
    for (int layer = 0; layer < kCount; ++layer)
        if (names[layer] == name) return layer;
    return std::nullopt;
}

std::string Layers::LayerToName(int layer) {
    if (layer >= 0 && layer < kCount && !Names()[layer].empty()) return Names()[layer];
    return std::to_string(layer);
}

bool Layers::Name(int layer, std::string_view name) {
    std::string what = "layer " + std::to_string(layer) + " \"" + std::string(name) + "\": ";
    if (layer < kFirstGameLayer || layer >= kCount)
        throw std::invalid_argument(what + "a game names layers " + std::to_string(kFirstGameLayer) + " to " +
                                    std::to_string(kCount - 1));
    if (name.empty()) throw std::invalid_argument(what + "a layer's name is not empty");
    std::string& slot = Names()[layer];
    // Tested before the conflict checks, because a repeated registration would otherwise fail on
    // its own earlier entry.
    if (slot == name) return true;
    if (!slot.empty()) throw std::invalid_argument(what + "the layer is named \"" + slot + "\" already");
    if (auto other = NameToLayer(name))
        throw std::invalid_argument(what + "the name is layer " + std::to_string(*other) + "'s");
    slot = name;
    return true;
}

} // namespace tk
