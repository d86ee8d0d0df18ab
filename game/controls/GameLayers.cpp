#include "game/controls/GameLayers.h"

#include "platform/core/Layers.h"

namespace tk {

namespace {
// Named before main, so that every scene file, checked or loaded, finds them.
[[maybe_unused]] const bool kNamed = Layers::Name(GameLayers::kRadar, "Radar") &&
                                     Layers::Name(GameLayers::kInvisible, "Invisible") &&
                                     Layers::Name(GameLayers::kGround, "Ground");
} // namespace

} // namespace tk
