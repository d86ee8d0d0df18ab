/*
 * Turns a banner position into the string literal that AdsKit puts in its banner trace events.
 */
#include "platform/services/AdTypes.h"

namespace tk {

const char* AdPositionName(AdPosition position) {
    switch (position) {
    case AdPosition::Top:
        return "top";
    case AdPosition::TopLeft:
        return "top_left";
    case AdPosition::TopRight:
        return "top_right";
    case AdPosition::Center:
        return "center";
    case AdPosition::Bottom:
        return "bottom";
    case AdPosition::BottomLeft:
        return "bottom_left";
    case AdPosition::BottomRight:
        return "bottom_right";
    }
    // Reached only by a value outside the enumerators, which then reads as "top".
    return "top";
}

} // namespace tk
