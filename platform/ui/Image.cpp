/*
 * Registers a rectangle's drawing settings by name and keeps its fill fraction in range.
 */
#include "platform/ui/Image.h"

#include "platform/core/Reflect.h"

namespace tk {

// The names stand in the order of the enumerators, and count() must match the array's length,
// since names() returns a bare pointer that carries no size.
template <>
struct EnumNames<ImageType> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Simple", "Filled"};
        return n;
    }
    static int count() { return 2; }
};

template <>
struct EnumNames<FillMethod> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Horizontal", "Vertical", "Radial360"};
        return n;
    }
    static int count() { return 3; }
};

TK_COMPONENT(Image) {
    r.field("color", &Image::color);
    r.field("sprite", &Image::sprite);
    r.field("type", &Image::type);
    r.field("fillMethod", &Image::fillMethod);
    r.field("fillOrigin", &Image::fillOrigin);
    // Registered through the setter, unlike the plain fields above, so a value set by name is
    // clamped too: 1.4 stores 1.
    r.property("fillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float amount) {
    if (!(amount > 0)) // also catches NaN
        m_fillAmount = 0;
    else if (amount > 1)
        m_fillAmount = 1;
    else
        m_fillAmount = amount;
}

} // namespace tk
