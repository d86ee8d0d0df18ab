#pragma once
// Invariants the monkey checks after every frame. The engine's own (gauges in 0..1, finite
// transforms) live here; the game adds its own watches through RegisterMonkeyWatch.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Trace.h"

namespace tk {

class Engine;

class MonkeyWatch {
public:
    virtual ~MonkeyWatch() = default;
    /// Sees every trace event of the run as it is emitted.
    virtual void OnTrace(const TraceEvent& /*event*/) {}
    /// After a frame: empty when all holds, else what went wrong.
    [[nodiscard]] virtual std::string Check(Engine& engine) = 0;
};

/// The components of one type in the scene, found again when the object count changes and once a
/// second otherwise, so that checks every frame stay cheap in a town of thousands of objects.
template <class T>
class ComponentCache {
public:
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

using MonkeyWatchFactory = std::function<std::unique_ptr<MonkeyWatch>()>;

/// Adds a watch to every monkey run (call from a static initialiser). Returns true.
bool RegisterMonkeyWatch(MonkeyWatchFactory factory);
/// One fresh instance of every registered watch.
std::vector<std::unique_ptr<MonkeyWatch>> CreateMonkeyWatches();

} // namespace tk
