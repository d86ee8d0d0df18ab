/*
 * Keeps raw pointers to the enabled cameras, lights and mesh renderers in three lists and turns
 * them into one drawn frame. The Add and Remove overloads share two templates that store an item's
 * list position in the item itself. Render takes the screen size from the backend, has
 * BuildDrawList fill m_list from the three lists, then hands that list over together with the
 * overlay passes.
 */
#include "platform/render/RenderService.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/InterfaceOverlay.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"

namespace tk {

// Swap-remove lists: each member knows its index, so adding and removing cost the same at any size.
template <class T>
void RenderService::AddTo(std::vector<T*>& list, T& item) {
    // An index of 0 or more means the item is already listed, so a second Add changes nothing.
    if (item.m_slot.index >= 0) return;
    item.m_slot.index = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T>
void RenderService::RemoveFrom(std::vector<T*>& list, T& item) {
    int i = item.m_slot.index;
    if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != &item) return;
    // The last item fills the gap: removing B from [A, B, C] leaves [A, C] with C's index at 1
    // here, or [A, C, B] would keep its order only without B, so callers must not rely on list
    // order. The item's own index is reset last, because when it is itself the last entry the next
    // line writes i back into it.
    list[static_cast<size_t>(i)] = list.back();
    list[static_cast<size_t>(i)]->m_slot.index = i;
    list.pop_back();
    item.m_slot.index = -1;
}

RenderService::RenderService(Engine& engine) : m_interface(std::make_unique<InterfaceOverlay>(engine)) {
}

RenderService::~RenderService() = default;

void RenderService::SetBackend(RenderBackend* backend) {
    // Going without a backend for a while (headless between screenshots) keeps the interface's
    // textures; another backend has none of them.
    if (backend && m_lastBackend && backend != m_lastBackend) m_interface->ForgetTextures();
    // Stays on the old backend through a null, which lets the test above tell a return from a
    // change.
    if (backend) m_lastBackend = backend;
    m_backend = backend;
}

void RenderService::AddOverlay(OverlayPass* overlay) {
    if (overlay && std::find(m_overlays.begin(), m_overlays.end(), overlay) == m_overlays.end())
        m_overlays.push_back(overlay);
}

void RenderService::RemoveOverlay(OverlayPass* overlay) {
    std::erase(m_overlays, overlay);
}

void RenderService::BuildDrawList(DrawList& out, int screenWidth, int screenHeight) {
    m_builder.Build(m_cameras, m_lights, m_renderers, screenWidth, screenHeight, settings, out);
}

void RenderService::Render() {
    if (!m_backend) return;
    BuildDrawList(m_list, m_backend->screenWidth(), m_backend->screenHeight());
    m_interface->SetTextRasterizer(m_backend->textRasterizer());
    // The assign drops last frame's entries before the interface goes in front, so passes don't
    // pile up from frame to frame.
    m_frameOverlays.assign(1, m_interface.get());
    m_frameOverlays.insert(m_frameOverlays.end(), m_overlays.begin(), m_overlays.end());
    m_backend->DrawFrame(m_list, m_frameOverlays);
}

void RenderService::Add(MeshRenderer& r) {
    AddTo(m_renderers, r);
}
void RenderService::Remove(MeshRenderer& r) {
    RemoveFrom(m_renderers, r);
}
void RenderService::Add(Camera& c) {
    AddTo(m_cameras, c);
}
void RenderService::Remove(Camera& c) {
    RemoveFrom(m_cameras, c);
}
void RenderService::Add(Light& l) {
    AddTo(m_lights, l);
}
void RenderService::Remove(Light& l) {
    RemoveFrom(m_lights, l);
}

} // namespace tk
