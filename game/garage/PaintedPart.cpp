/*
 * Colours a truck by walking its object tree: PaintAll visits each object, and Apply picks the
 * scheme's colour by the part set on the component.
 */
#include "game/garage/PaintedPart.h"

#include "game/garage/Paints.h"
#include "platform/core/Reflect.h"
#include "platform/render/MeshRenderer.h"

namespace tk {

// The names are listed in the enum's numeric order; a new part needs its name here, a higher count
// and a case in Apply.
template <>
struct EnumNames<PaintedPart::Part> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Cab", "Tank", "Stripe"};
        return n;
    }
    static int count() { return 3; }
};

TK_COMPONENT(PaintedPart) {
    r.field("part", &PaintedPart::part);
}

void PaintedPart::Apply(const PaintScheme& scheme) {
    Ref<MeshRenderer> renderer = GetComponent<MeshRenderer>();
    // A part without a MeshRenderer is skipped and the walk goes on.
    if (!renderer) return;
    switch (part) {
    case Part::Cab:
        renderer->SetColor(scheme.cab);
        break;
    case Part::Tank:
        renderer->SetColor(scheme.tank);
        break;
    case Part::Stripe:
        renderer->SetColor(scheme.stripe);
        break;
    }
}

void PaintedPart::PaintAll(GameObject& root, const PaintScheme& scheme) {
    for (PaintedPart* p : root.GetComponents<PaintedPart>())
        p->Apply(scheme);
    for (GameObject* child : root.transform().children())
        PaintAll(*child, scheme);
}

} // namespace tk
