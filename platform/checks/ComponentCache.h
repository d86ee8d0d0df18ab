#pragma once
// The components of one type in the scene, found again when the object count changes and once a
// second otherwise, so that a check every frame stays cheap in a town of thousands of objects.

#include <cstddef>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace tk {

template <class T>
class ComponentCache {
public:
    /// The components of T now (those destroyed since the last search read as null).
    const std::vector<Ref<T>>& Get(Engine& engine) {
        size_t count = engine.objects().size();
        int frame = engine.time().frameCount();
        if (count != m_count || frame - m_frame >= 60 || frame < m_frame) {
            m_found.clear();
            for (const auto& o : engine.objects())
                for (const auto& c : o->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) m_found.emplace_back(t);
            m_count = count;
            m_frame = frame;
        }
        return m_found;
    }

private:
    std::vector<Ref<T>> m_found;
    size_t m_count = static_cast<size_t>(-1);
    int m_frame = 0;
};

} // namespace tk
