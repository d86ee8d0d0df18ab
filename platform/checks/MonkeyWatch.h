#pragma once
// An invariant the monkey checks after every frame of its run (tanker-run --monkey). The engine's own
// watches are in EngineWatch.h; a game hands the runner its own through GameHooks.

#include <functional>
#include <memory>
#include <string>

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

/// Makes a fresh watch for one run.
using MonkeyWatchFactory = std::function<std::unique_ptr<MonkeyWatch>()>;

} // namespace tk
