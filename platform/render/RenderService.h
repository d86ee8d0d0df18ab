#pragma once
// The render side of the engine: keeps the cameras, lights and mesh renderers that are enabled on
// active objects, and in the engine's render pass builds the frame's draw list and hands it, with the
// interface and any other overlay passes, to the backend. Without a backend (headless) it draws and
// builds nothing.

#include <memory>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/render/DrawList.h"
#include "platform/render/DrawListBuilder.h"

namespace tk {

class Camera;
class Engine;
class InterfaceOverlay;
class Light;
class MeshRenderer;
class OverlayPass;
class RenderBackend;

class RenderService : public EngineService {
public:
    explicit RenderService(Engine& engine);
    ~RenderService() override;

    /// Draws through `backend` from the next render pass on; null draws nothing. Not owned.
    void SetBackend(RenderBackend* backend);
    [[nodiscard]] RenderBackend* backend() const { return m_backend; }

    /// The interface (canvases, the immediate-mode pass, ads), drawn first over the 3D view.
    [[nodiscard]] InterfaceOverlay& interface() { return *m_interface; }
    /// Adds a pass drawn after the interface in every drawn frame, in the order added. Not owned.
    void AddOverlay(OverlayPass* overlay);
    void RemoveOverlay(OverlayPass* overlay);

    /// Builds the draw list of the current state into `out` for a screen of the given pixel size.
    void BuildDrawList(DrawList& out, int screenWidth, int screenHeight);
    /// The draw list of the last drawn frame.
    [[nodiscard]] const DrawList& lastDrawList() const { return m_list; }

    [[nodiscard]] const std::vector<MeshRenderer*>& renderers() const { return m_renderers; }
    [[nodiscard]] const std::vector<Camera*>& cameras() const { return m_cameras; }
    [[nodiscard]] const std::vector<Light*>& lights() const { return m_lights; }

    DrawListSettings settings;

    void Render() override;

    // Called by the components as they are enabled and disabled.
    void Add(MeshRenderer& r);
    void Remove(MeshRenderer& r);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Light& l);
    void Remove(Light& l);

private:
    template <class T>
    static void AddTo(std::vector<T*>& list, T& item);
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T& item);

    RenderBackend* m_backend = nullptr;
    RenderBackend* m_lastBackend = nullptr; ///< the interface's textures belong to this one
    std::unique_ptr<InterfaceOverlay> m_interface;
    std::vector<OverlayPass*> m_overlays;
    std::vector<OverlayPass*> m_frameOverlays;
    std::vector<MeshRenderer*> m_renderers;
    std::vector<Camera*> m_cameras;
    std::vector<Light*> m_lights;
    DrawListBuilder m_builder;
    DrawList m_list;
};

} // namespace tk
