#pragma once
// Keeps the mini-map off the screen while something covers the view: the mini-map is drawn after
// every interface canvas, so over the loading and fade panels, the modal panels and the exit prompt
// it would show through them. While any of `covers` is switched on, or the exit prompt is open, the
// level's mini-map display (GUIManager) is disabled.

#include <vector>

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"

namespace tk {

class GUIManager;
class exit;

class MiniMapCover : public Component {
public:
    std::vector<Ref<GameObject>> covers; ///< panels that hide the mini-map while they show

    void Start() override;
    void LateUpdate() override;

    /// True while something covers the view.
    [[nodiscard]] bool covered() const;

private:
    Ref<GUIManager> m_miniMap;
    mutable CachedComponent<exit> m_prompt; // the exit prompt's component on its shared object
};

} // namespace tk
