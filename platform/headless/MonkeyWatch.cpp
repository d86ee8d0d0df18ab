/*
 * Keeps the list of watch factories and supplies the engine's own watch. Registration stores a
 * factory, and CreateMonkeyWatches calls each one, so every run starts with new watches that carry
 * no state from an earlier run.
 */
#include "platform/headless/MonkeyWatch.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

namespace tk {

namespace {

// A function-local static is built on first use, so static initialisers in other source files can
// register in whatever order they run.
std::vector<MonkeyWatchFactory>& Factories() {
    static std::vector<MonkeyWatchFactory> factories;
    return factories;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every image's fill stays in 0..1 and every transform stays finite.
class EngineWatch : public MonkeyWatch {
public:
    std::string Check(Engine& engine) override {
        for (const auto& o : engine.objects()) {
            const Transform& t = o->transform();
            if (!Finite(t.localPosition()) || !Finite(t.localScale()) ||
                !std::isfinite(t.localRotation().x) || !std::isfinite(t.localRotation().y) ||
                !std::isfinite(t.localRotation().z) || !std::isfinite(t.localRotation().w))
                return "the transform of '" + o->name + "' is not finite";
        }
        for (const Ref<Image>& ref : m_images.Get(engine)) {
            const Image* image = ref.get();
            if (!image || !image->gameObject().activeInHierarchy()) continue;
            float fill = image->fillAmount();
            // Written as a negated range test so that NaN, which fails both comparisons, is
            // reported too.
            if (!(fill >= 0 && fill <= 1))
                return "the fill of image '" + image->gameObject().name + "' is " + std::to_string(fill) +
                       ", not in 0..1";
        }
        return {};
    }

private:
    ComponentCache<Image> m_images;
};

// The constant exists for its initialiser, which registers the watch during static initialisation.
const bool kEngineWatch = RegisterMonkeyWatch([] { return std::make_unique<EngineWatch>(); });

} // namespace

bool RegisterMonkeyWatch(MonkeyWatchFactory factory) {
    Factories().push_back(std::move(factory));
    return true;
}

std::vector<std::unique_ptr<MonkeyWatch>> CreateMonkeyWatches() {
    std::vector<std::unique_ptr<MonkeyWatch>> out;
    // The order of registration is kept, and it decides which of several failures is seen first.
    for (const MonkeyWatchFactory& f : Factories())
        out.push_back(f());
    return out;
}

} // namespace tk
