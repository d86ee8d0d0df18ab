#pragma once
// The truck's paint schemes, as the garage sells them: the cab, the tank and the tank's stripe. Scheme
// 0 is the factory paint the truck prefabs are drawn with.

#include <vector>

#include "platform/values/Color.h"

namespace tk {

struct PaintScheme {
    const char* name;
    Color cab;
    Color tank;
    Color stripe;
};

struct Paints {
    static constexpr int kPrice = 100; ///< coins for a new paint job

    [[nodiscard]] static const std::vector<PaintScheme>& All();
    /// Scheme `index`; the factory paint for an index outside the table.
    [[nodiscard]] static const PaintScheme& Of(int index);
    [[nodiscard]] static int Count() { return static_cast<int>(All().size()); }
};

} // namespace tk
