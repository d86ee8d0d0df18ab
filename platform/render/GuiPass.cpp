/*
 * Sends a layout and then a repaint event at most once per frame number, gathering the requested
 * textures.
 */
#include "platform/render/GuiPass.h"

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"

namespace tk {

void GuiPass::Run() {
    int frame = m_engine.time().frameCount();
    if (frame == m_ranInFrame) return;
    // Marked before the events go out, so a nested call returns at once.
    m_ranInFrame = frame;
    m_draws.clear();
    const Screen& screen = m_engine.service<Screen>();
    GuiEvent e;
    e.screenWidth = static_cast<float>(screen.width);
    e.screenHeight = static_cast<float>(screen.height);
    e.draws = &m_draws;
    e.type = GuiEvent::Type::Layout;
    m_engine.RunGuiPass(e);
    e.type = GuiEvent::Type::Repaint;
    m_engine.RunGuiPass(e);
}

} // namespace tk
