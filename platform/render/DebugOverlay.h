#pragma once
// Switches the debug overlays on while it is enabled on an active object: today the way-point graph
// of the pedestrians (blue lines along each node's connections). A scene keeps one disabled; a script
// or a test turns it on with {"call": "DebugOverlay.Toggle"}.

#include "platform/core/Component.h"

namespace tk {

class DebugOverlay : public Component {
public:
    bool nodeGraph = true; ///< draw the way-point graph while enabled

    void OnEnable() override { Apply(); }
    void OnDisable() override;
    /// Enables the component when disabled and the other way round.
    void Toggle() { SetEnabled(!enabled()); }

private:
    void Apply();
};

} // namespace tk
