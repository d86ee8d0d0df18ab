/*
 * Walks all transforms and then the images, and returns at the first breach, so a message names a
 * single object; the empty string means that both passes came through.
 */
#include "platform/checks/EngineWatch.h"

#include <cmath>

#include "platform/ui/Image.h"

namespace tk {

namespace {
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

std::string EngineWatch::Check(Engine& engine) {
    for (const auto& o : engine.objects()) {
        const Transform& t = o->transform();
        if (!Finite(t.localPosition()) || !Finite(t.localScale()) || !std::isfinite(t.localRotation().x) ||
            !std::isfinite(t.localRotation().y) || !std::isfinite(t.localRotation().z) ||
            !std::isfinite(t.localRotation().w))
            return "the transform of '" + o->name + "' is not finite";
    }
    for (const Ref<Image>& ref : m_images.Get(engine)) {
        const Image* image = ref.get();
        // A cached ref reads as null once its image is destroyed, so it is tested before use.
        if (!image || !image->gameObject().activeInHierarchy()) continue;
        float fill = image->fillAmount();
        // The negated range test also catches NaN, for which both comparisons are false.
        if (!(fill >= 0 && fill <= 1))
            return "the fill of image '" + image->gameObject().name + "' is " + std::to_string(fill) +
                   ", not in 0..1";
    }
    return {};
}

} // namespace tk
