#pragma once
// Runs the immediate-mode interface pass once per frame and keeps the draw requests of the last
// repaint for the renderer and for tests. Whoever comes first in a frame runs it: the engine's render
// hook, or the interface overlay that draws the requests.

#include <vector>

#include "platform/core/EngineService.h"
#include "platform/render/GuiEvent.h"

namespace tk {

class Engine;

class GuiPass : public EngineService {
public:
    explicit GuiPass(Engine& engine) : m_engine(engine) {}
    void Render() override { Run(); }
    /// Runs the layout and repaint events unless they already ran in this frame.
    void Run();
    [[nodiscard]] const std::vector<GuiDrawTexture>& lastDraws() const { return m_draws; }

private:
    Engine& m_engine;
    std::vector<GuiDrawTexture> m_draws;
    int m_ranInFrame = -1;
};

} // namespace tk
