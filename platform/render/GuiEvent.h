#pragma once
// The immediate-mode interface pass: once per drawn frame every component with an OnGUI gets a
// repaint event and may ask for textures to be drawn into screen rectangles (pixels, top-left origin).

#include <vector>

#include "platform/core/Ref.h"

namespace tk {

class RenderTexture;
class UiMaterial;

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct GuiDrawTexture {
    GuiRect rect;
    Ref<RenderTexture> texture;
    Ref<UiMaterial> material;
};

struct GuiEvent {
    enum class Type { Layout, Repaint };
    Type type = Type::Repaint;
    float screenWidth = 1024; ///< pixels
    float screenHeight = 576;
    std::vector<GuiDrawTexture>* draws = nullptr;

    /// Asks for `texture` to be drawn through `material` into `rect`; only repaint events draw.
    void DrawTexture(const GuiRect& rect, Ref<RenderTexture> texture, Ref<UiMaterial> material) const {
        if (type == Type::Repaint && draws) draws->push_back({rect, texture, material});
    }
};

} // namespace tk
