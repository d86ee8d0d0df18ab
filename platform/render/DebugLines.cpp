#include "platform/render/DebugLines.h"

#include <cmath>

#include <glm/vec4.hpp>

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderService.h"

namespace tk {

namespace {
constexpr float kRefWidth = 1024, kRefHeight = 576;
constexpr float kNearW = 1e-3f;     // clip-space w below which a point is behind the eye
constexpr float kLinePixels = 2.0f; // thickness on the reference screen
} // namespace

DebugLines::DebugLines(Engine& engine) : m_engine(engine) {
    // Never removed: the render service only draws while the engine lives, as does this service.
    engine.service<RenderService>().AddOverlay(this);
}

bool DebugLines::Project(const DrawPass& pass, const DebugLine& line, ScreenSegment& out) {
    glm::vec4 a = pass.viewProjection * glm::vec4(line.from.x, line.from.y, line.from.z, 1);
    glm::vec4 b = pass.viewProjection * glm::vec4(line.to.x, line.to.y, line.to.z, 1);
    if (a.w < kNearW && b.w < kNearW) return false;
    // Cut the part behind the eye so that the projection does not flip it.
    if (a.w < kNearW) a = b + (a - b) * ((b.w - kNearW) / (b.w - a.w));
    if (b.w < kNearW) b = a + (b - a) * ((a.w - kNearW) / (a.w - b.w));
    auto toScreen = [](const glm::vec4& c, float& x, float& y) {
        x = (c.x / c.w * 0.5f + 0.5f) * kRefWidth;
        y = (0.5f - c.y / c.w * 0.5f) * kRefHeight;
    };
    toScreen(a, out.x0, out.y0);
    toScreen(b, out.x1, out.y1);
    return true;
}

void DebugLines::DrawOverlay(UiPainter& painter) {
    const DrawList& list = m_engine.service<RenderService>().lastDrawList();
    const DrawPass* screen = nullptr;
    for (const DrawPass& p : list.passes)
        if (p.target.isNull()) {
            screen = &p;
            break;
        }
    if (!screen) return;
    for (const DebugLine& line : m_lines) {
        ScreenSegment s;
        if (!Project(*screen, line, s)) continue;
        float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
        float length = std::hypot(dx, dy);
        if (length < 0.5f || length > 8 * kRefWidth) continue;
        QuadDraw q;
        q.rect = {(s.x0 + s.x1) / 2 - length / 2, (s.y0 + s.y1) / 2 - kLinePixels / 2, length, kLinePixels};
        q.color = line.color;
        q.rotationDegrees = std::atan2(dy, dx) * 57.29578f; // y points down: clockwise on screen
        painter.DrawQuad(q);
    }
}

} // namespace tk
