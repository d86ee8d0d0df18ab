#pragma once
// Render layers by name. A layer is a number 0..31; cameras choose which layers they draw.

#include <optional>
#include <string>
#include <string_view>

namespace tk {

struct Layers {
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;
    static constexpr int kRadar = 8;
    static constexpr int kInvisible = 9;

    /// The layer with this name ("Default", "UI", "Radar", "Invisible", ...), or nothing.
    [[nodiscard]] static std::optional<int> NameToLayer(std::string_view name);
    /// The name of layer 0..31 ("Default", "UI", ...), or its number as text for an unnamed one.
    [[nodiscard]] static std::string LayerToName(int layer);
};

} // namespace tk
