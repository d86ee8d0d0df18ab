#pragma once
// Debug lines in world space drawn over the 3D view through the main screen camera, for editing aids
// such as the pedestrians' way-point graph. Components add lines each frame while an overlay is
// switched on; the lines go after the frame is drawn. Nothing here changes play.

#include <vector>

#include "platform/core/EngineService.h"
#include "platform/render/RenderBackend.h"
#include "platform/values/Color.h"
#include "platform/values/Vector3.h"

namespace tk {

class Engine;
struct DrawPass;

struct DebugLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

/// A segment on screen in reference pixels (1024 x 576, top-left origin).
struct ScreenSegment {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class DebugLines : public EngineService, public OverlayPass {
public:
    explicit DebugLines(Engine& engine);

    /// True while the way-point graph overlay is switched on (a DebugOverlay component sets it).
    bool nodeGraph = false;

    /// Adds a line for the current frame, world units.
    void Add(Vector3 from, Vector3 to, Color color) { m_lines.push_back({from, to, color}); }
    /// The lines added so far this frame.
    [[nodiscard]] const std::vector<DebugLine>& lines() const { return m_lines; }

    /// Projects a world segment through `pass` onto the reference screen; false when it lies wholly
    /// behind the camera.
    static bool Project(const DrawPass& pass, const DebugLine& line, ScreenSegment& out);

    void DrawOverlay(UiPainter& painter) override;
    void EndFrame() override { m_lines.clear(); }

private:
    Engine& m_engine;
    std::vector<DebugLine> m_lines;
};

} // namespace tk
