#pragma once
// A set of render layers, as a camera's culling mask. Scene files write it as a list of layer names
// (or numbers), or as "Everything" / "Nothing".

#include <cstdint>
#include <string>

#include "platform/core/FieldTraits.h"

namespace tk {

struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;
    [[nodiscard]] bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

template <>
struct FieldTraits<LayerMask> {
    static std::string Name() { return "layer mask"; }
    static void Check(const Value& v, const FieldCheck& c);
    static void Assign(LayerMask& f, const Value& v, const FieldAssign&);
};

} // namespace tk
