/*
 * Holds the paint table and looks schemes up by index.
 */
#include "game/garage/Paints.h"

namespace tk {

// Built once on first use, so returned references stay valid. The stored paint is an index into
// this table: reordering rows would change the paint of trucks already saved.
const std::vector<PaintScheme>& Paints::All() {
    static const std::vector<PaintScheme> schemes = {
        {"Factory", {0.8f, 0.16f, 0.12f, 1}, {0.86f, 0.87f, 0.89f, 1}, {0.85f, 0.45f, 0.1f, 1}},
        {"Ocean", {0.12f, 0.35f, 0.75f, 1}, {0.92f, 0.93f, 0.95f, 1}, {0.1f, 0.6f, 0.85f, 1}},
        {"Forest", {0.15f, 0.5f, 0.25f, 1}, {0.9f, 0.86f, 0.72f, 1}, {0.55f, 0.35f, 0.15f, 1}},
        {"Sunset", {0.95f, 0.55f, 0.1f, 1}, {0.25f, 0.25f, 0.28f, 1}, {0.95f, 0.8f, 0.2f, 1}},
        {"Royal", {0.45f, 0.2f, 0.6f, 1}, {0.95f, 0.82f, 0.3f, 1}, {0.3f, 0.12f, 0.4f, 1}},
    };
    return schemes;
}

// With five schemes, both -1 and 5 give Factory.
const PaintScheme& Paints::Of(int index) {
    const std::vector<PaintScheme>& all = All();
    return index >= 0 && index < Count() ? all[static_cast<size_t>(index)] : all.front();
}

} // namespace tk
