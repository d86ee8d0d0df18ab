#pragma once
// The store as the game sees it: forwards to the real backend and reports every write to the trace.

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/KeyValueStore.h"
#include "platform/core/Trace.h"

namespace tk {

class TracedStore : public KeyValueStore {
public:
    TracedStore(std::unique_ptr<KeyValueStore> backend, Trace& trace)
        : m_backend(std::move(backend)), m_trace(trace) {}

    int getInt(std::string_view key, int fallback) override {
        int value = m_backend->getInt(key, fallback);
        TraceWait(key);
        return value;
    }
    StoreWrite setInt(std::string_view key, int value) override {
        StoreWrite result = m_backend->setInt(key, value);
        (void)m_backend->TakeLockWait(); // a write waits a few ms at most, then queues
        if (m_trace.enabled()) {
            std::vector<std::pair<std::string, TraceValue>> fields = {{"key", std::string(key)},
                                                                      {"value", int64_t{value}}};
            // A write that did not land says so; "written" alone is left out for the common case.
            if (result != StoreWrite::Written) {
                fields.emplace_back("written", false);
                fields.emplace_back("status",
                                    std::string(result == StoreWrite::Queued ? "queued" : "failed"));
            }
            m_trace.Emit("store", std::move(fields));
        }
        return result;
    }
    size_t RetryPending() override {
        size_t landed = m_backend->RetryPending();
        if (landed > 0 && m_trace.enabled())
            m_trace.Emit("storeRetry",
                         {{"written", int64_t(landed)}, {"waiting", int64_t(m_backend->pendingWrites())}});
        return landed;
    }
    [[nodiscard]] size_t pendingWrites() const override { return m_backend->pendingWrites(); }
    bool hasKey(std::string_view key) override {
        bool has = m_backend->hasKey(key);
        TraceWait(key);
        return has;
    }
    [[nodiscard]] StorePersistence persistence() const override { return m_backend->persistence(); }
    int TakeLockWait() override { return m_backend->TakeLockWait(); }

    [[nodiscard]] KeyValueStore& backend() { return *m_backend; }
    void SetBackend(std::unique_ptr<KeyValueStore> backend) { m_backend = std::move(backend); }
    /// Hands the backend over (to wrap it); set another before the next call.
    [[nodiscard]] std::unique_ptr<KeyValueStore> TakeBackend() { return std::move(m_backend); }

private:
    // A read that had to wait for another process's commit says how long, for whoever wonders why a
    // frame took long.
    void TraceWait(std::string_view key) {
        int ms = m_backend->TakeLockWait();
        if (ms > 0 && m_trace.enabled())
            m_trace.Emit("storeWait", {{"key", std::string(key)}, {"ms", int64_t{ms}}});
    }

    std::unique_ptr<KeyValueStore> m_backend;
    Trace& m_trace;
};

} // namespace tk
