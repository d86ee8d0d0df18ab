#pragma once
// The "00" number format of the level timers: at least two digits, a leading zero below 10, a minus
// sign before the digits of a negative number.

#include <cmath>
#include <cstdlib>
#include <string>

namespace tk {

/// `value` with at least two digits: 5 -> "05", 125 -> "125", -5 -> "-05".
[[nodiscard]] inline std::string TwoDigits(long value) {
    std::string digits = std::to_string(std::labs(value));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return value < 0 ? "-" + digits : digits;
}

/// The nearest whole number of `value` (halves away from zero) in the same format: 9.6 -> "10".
[[nodiscard]] inline std::string TwoDigits(float value) {
    return TwoDigits(std::lround(value));
}

} // namespace tk
