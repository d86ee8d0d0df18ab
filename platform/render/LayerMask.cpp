/*
 * Reads a scene value into a 32-bit layer set. Check reports malformed values; Assign reports
 * nothing and skips entries LayerOf rejects, so errors surface only through Check.
 */
#include "platform/render/LayerMask.h"

#include "platform/core/Layers.h"

namespace tk {

namespace {
// Leaves `out` unset on failure, so callers read it only after true.
bool LayerOf(const Value& v, int& out) {
    if (v.isInteger() && v.asInteger() >= 0 && v.asInteger() < 32) {
        out = static_cast<int>(v.asInteger());
        return true;
    }
    if (v.isString()) {
        if (auto l = Layers::NameToLayer(v.asString())) {
            out = *l;
            return true;
        }
    }
    return false;
}
} // namespace

void FieldTraits<LayerMask>::Check(const Value& v, const FieldCheck& c) {
    if (v.isString() && (v.asString() == "Everything" || v.asString() == "Nothing")) return;
    if (!v.isArray()) {
        c.Error("expected a list of layer names, \"Everything\" or \"Nothing\"");
        return;
    }
    for (size_t i = 0; i < v.items().size(); ++i) {
        int layer;
        if (!LayerOf(v.items()[i], layer)) c.At("[" + std::to_string(i) + "]").Error("unknown layer");
    }
}

void FieldTraits<LayerMask>::Assign(LayerMask& f, const Value& v, const FieldAssign&) {
    if (v.isString()) {
        // Any string but "Everything" gives an empty mask; Check refuses other words.
        f.bits = v.asString() == "Everything" ? 0xFFFFFFFFu : 0u;
        return;
    }
    f.bits = 0;
    for (const Value& e : v.items()) {
        int layer;
        // Layers 0 and 3 give 1 | 8 = 9; duplicates change nothing.
        if (LayerOf(e, layer)) f.bits |= 1u << layer;
    }
}

} // namespace tk
