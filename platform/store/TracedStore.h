#pragma once
// The store as the game sees it: forwards to the real backend and reports every write to the trace.

#include <memory>
#include <utility>

#include "platform/core/Trace.h"
#include "platform/store/KeyValueStore.h"

namespace tk {

class TracedStore : public KeyValueStore {
public:
    TracedStore(std::unique_ptr<KeyValueStore> backend, Trace& trace)
        : m_backend(std::move(backend)), m_trace(trace) {}

    int getInt(std::string_view key, int fallback) override { return m_backend->getInt(key, fallback); }
    void setInt(std::string_view key, int value) override {
        m_backend->setInt(key, value);
        if (m_trace.enabled()) m_trace.Emit("store", {{"key", std::string(key)}, {"value", int64_t{value}}});
    }
    bool hasKey(std::string_view key) override { return m_backend->hasKey(key); }

    [[nodiscard]] KeyValueStore& backend() { return *m_backend; }
    void SetBackend(std::unique_ptr<KeyValueStore> backend) { m_backend = std::move(backend); }
    /// Hands the backend over (to wrap it); set another before the next call.
    [[nodiscard]] std::unique_ptr<KeyValueStore> TakeBackend() { return std::move(m_backend); }

private:
    std::unique_ptr<KeyValueStore> m_backend;
    Trace& m_trace;
};

} // namespace tk
