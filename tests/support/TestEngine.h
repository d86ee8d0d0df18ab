#pragma once
// A headless engine for unit tests: steps time by hand and captures the log.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace tk::test {

struct CapturedLog {
    std::vector<std::pair<LogLevel, std::string>> lines;
    [[nodiscard]] int Count(LogLevel level) const {
        int n = 0;
        for (const auto& l : lines)
            n += l.first == level;
        return n;
    }
    [[nodiscard]] bool Contains(const std::string& text) const {
        for (const auto& l : lines)
            if (l.second.find(text) != std::string::npos) return true;
        return false;
    }
    /// The lines of one level, in order.
    [[nodiscard]] std::vector<std::string> Of(LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.first == level) out.push_back(l.second);
        return out;
    }
};

class TestEngine {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit TestEngine(uint64_t seed = 1) : TestEngine(nullptr, seed) {}
    /// An engine on `store` (in memory when null), as a run of the game on a data directory has.
    explicit TestEngine(std::unique_ptr<KeyValueStore> store, uint64_t seed = 1)
        : engine(EngineConfig{seed, std::move(store)}) {
        engine.log().AddSink(
            [this](LogLevel level, const std::string& m) { log.lines.emplace_back(level, m); });
    }

    /// Runs `n` frames of `dt` real seconds each.
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i)
            engine.Tick(dt);
    }
    /// Runs frames of 1/60 s until `seconds` of real time have passed.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        return engine.CreateGameObject(name, parent);
    }

    Engine engine;
    CapturedLog log;
};

} // namespace tk::test
