#pragma once
// Invariants the monkey checks after every frame. The engine's own (gauges in 0..1, finite
// transforms) live here; the game adds its own watches through RegisterMonkeyWatch.

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

using MonkeyWatchFactory = std::function<std::unique_ptr<MonkeyWatch>()>;

/// Adds a watch to every monkey run (call from a static initialiser). Returns true.
bool RegisterMonkeyWatch(MonkeyWatchFactory factory);
/// One fresh instance of every registered watch.
std::vector<std::unique_ptr<MonkeyWatch>> CreateMonkeyWatches();

} // namespace tk
