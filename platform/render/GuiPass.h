#pragma once
// Runs the immediate-mode interface pass once per drawn frame (after the scene is drawn) and keeps
// the draw requests of the last repaint for the renderer and for tests.

#include <vector>

#include "platform/core/EngineService.h"
#include "platform/render/GuiEvent.h"

namespace tk {

class Engine;

class GuiPass : public EngineService {
public:
    explicit GuiPass(Engine& engine) : m_engine(engine) {}
    void Render() override;
    [[nodiscard]] const std::vector<GuiDrawTexture>& lastDraws() const { return m_draws; }

private:
    Engine& m_engine;
    std::vector<GuiDrawTexture> m_draws;
};

} // namespace tk
