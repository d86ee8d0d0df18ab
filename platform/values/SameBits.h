#pragma once
// Equality bit for bit, for values made of floats: -0 and 0 differ and a NaN equals itself, so that
// what is made from equal bits is the same.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace tk {

template <class T>
[[nodiscard]] bool SameBits(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(uint32_t) == 0, "plain floats");
    using Words = std::array<uint32_t, sizeof(T) / sizeof(uint32_t)>;
    const Words x = std::bit_cast<Words>(a), y = std::bit_cast<Words>(b);
    uint32_t differ = 0; // all words at once, without a call to memcmp
    for (size_t i = 0; i < x.size(); ++i)
        differ |= x[i] ^ y[i];
    return differ == 0;
}

} // namespace tk
