#pragma once
// The engine's own invariants for the monkey: every transform stays finite, and the fill of every
// active image stays in 0..1.

#include "platform/checks/ComponentCache.h"
#include "platform/checks/MonkeyWatch.h"

namespace tk {

class Image;

class EngineWatch : public MonkeyWatch {
public:
    std::string Check(Engine& engine) override;

private:
    ComponentCache<Image> m_images;
};

} // namespace tk
