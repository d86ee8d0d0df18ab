#pragma once
// Dims the screen behind a modal panel: a full-screen dark image, drawn just under the panels, whose
// opacity follows the most open of `panels` (their animations' progress), and which is switched off
// while none of them shows.

#include <vector>

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"

namespace tk {

class Image;
class UiTween;

class ModalDim : public Component {
public:
    std::vector<Ref<UiTween>> panels; ///< the modal panels that dim what is behind them
    float opacity = 0.55f;            ///< how dark the dim is behind a fully open panel, 0..1

    /// Follows the panels; the Image on this object is the dim.
    void LateUpdate() override;

private:
    CachedComponent<Image> m_dim;
};

} // namespace tk
