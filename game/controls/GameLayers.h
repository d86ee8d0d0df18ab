#pragma once
// The game's own render layers, named for its scene files: the mini-map's roads and blips ("Radar",
// drawn only by the mini-map camera), blips hidden from every camera ("Invisible"), and the ground
// ("Ground", which the main cameras draw with the engine's layers).

namespace tk {

struct GameLayers {
    static constexpr int kRadar = 8;
    static constexpr int kInvisible = 9;
    static constexpr int kGround = 10;
};

} // namespace tk
