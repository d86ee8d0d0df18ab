#pragma once
// Places interface elements by their top-left corner and size, the way the interface tests lay out
// their screens.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/TestEngine.h"

namespace tk::test {

/// A new object under `parent` whose rectangle is (x, y, w, h) inside the parent's, reference pixels.
inline GameObject& MakeElement(TestEngine& t, const std::string& name, Rect r, GameObject& parent) {
    GameObject& o = t.Make(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {r.x, r.y};
    rt.sizeDelta = {r.width, r.height};
    return o;
}

} // namespace tk::test
