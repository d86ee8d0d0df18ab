#pragma once
// Puts the player's stored sound and music volumes on the audio system's two buses when its scene
// wakes, before anything of the scene plays; the settings panel does the same when the player changes
// them (Apply).

#include "platform/core/Component.h"

namespace tk {

class Engine;

class StoredVolumes : public Component {
public:
    void Awake() override;

    /// Reads `soundVolume` and `musicVolume` (0..100, defaults for values out of range) and sets the
    /// buses to them.
    static void Apply(Engine& engine);
};

} // namespace tk
