#pragma once
// Render layers by name. A layer is a number 0..31; cameras choose which layers they draw. The engine
// names its built-in layers ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI"); a game names
// its own, 8..31, for its scene files (Layers::Name, from a static initialiser before any scene loads).

#include <optional>
#include <string>
#include <string_view>

namespace tk {

struct Layers {
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;
    /// The first layer a game may name; the ones below are the engine's.
    static constexpr int kFirstGameLayer = 8;
    static constexpr int kCount = 32;

    /// The layer with this name (a built-in one or one a game named), or nothing.
    [[nodiscard]] static std::optional<int> NameToLayer(std::string_view name);
    /// The name of layer 0..31 ("Default", "UI", ...), or its number as text for an unnamed one.
    [[nodiscard]] static std::string LayerToName(int layer);
    /// Names a game's layer (kFirstGameLayer..31) for the scene files. Naming it again with the same
    /// name does nothing; another name for a named layer, a name another layer has, an empty name or a
    /// number outside the game's range throws std::invalid_argument. Returns true, for initialisers.
    static bool Name(int layer, std::string_view name);
};

} // namespace tk
