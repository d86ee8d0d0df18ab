#pragma once
// The web build's store: the SQLite store in the page's /data folder, written to IndexedDB after
// every write that landed so that a reload, or the next visit, finds it.

#include <memory>
#include <utility>

#include "platform/store/KeyValueStore.h"
#include "platform/web/BrowserPage.h"

namespace tk {

class SyncedStore final : public KeyValueStore {
public:
    explicit SyncedStore(std::unique_ptr<KeyValueStore> backend) : m_backend(std::move(backend)) {}

    int getInt(std::string_view key, int fallback) override { return m_backend->getInt(key, fallback); }
    StoreWrite setInt(std::string_view key, int value) override {
        StoreWrite result = m_backend->setInt(key, value);
        if (result == StoreWrite::Written) browser::SyncStore();
        return result;
    }
    size_t RetryPending() override {
        size_t landed = m_backend->RetryPending();
        if (landed > 0) browser::SyncStore();
        return landed;
    }
    [[nodiscard]] size_t pendingWrites() const override { return m_backend->pendingWrites(); }
    bool hasKey(std::string_view key) override { return m_backend->hasKey(key); }
    /// The SQLite store's own state; a browser that keeps no data says so through the same state.
    [[nodiscard]] StorePersistence persistence() const override { return m_backend->persistence(); }
    int TakeLockWait() override { return m_backend->TakeLockWait(); }

private:
    std::unique_ptr<KeyValueStore> m_backend;
};

} // namespace tk
