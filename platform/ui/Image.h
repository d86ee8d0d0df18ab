#pragma once
// A coloured interface rectangle, optionally a named sprite shape, drawn partly by its fill amount
// (gauges). The fill amount is kept within 0..1: a write below 0 stores 0, above 1 stores 1.

#include <string>

#include "platform/core/Component.h"
#include "platform/values/Color.h"

namespace tk {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Component {
public:
    Color color = Color::white();
    std::string sprite;                 ///< a shape the renderer knows ("" a plain rectangle)
    ImageType type = ImageType::Simple; ///< Filled: only `fillAmount` of it is drawn
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0; ///< 0: fills from the left / bottom / top, 1: the other end

    /// The drawn fraction, 0..1.
    [[nodiscard]] float fillAmount() const { return m_fillAmount; }
    /// Sets the drawn fraction, clamped to 0..1 (a NaN stores 0).
    void SetFillAmount(float amount);

private:
    float m_fillAmount = 1;
};

} // namespace tk
