#pragma once
// The web build's store: the SQLite store in the page's /data folder, written to IndexedDB after
// every write that landed so that a reload, or the next visit, finds it. Where the page has no
// IndexedDB, or IndexedDB refuses to read or to save (platform/web/page.js finds out), the game plays
// from memory: the store is then not persisting, says why once in the log, and every later write
// reports Failed (the value lives until the page closes).

#include <memory>
#include <string>

#include "platform/core/KeyValueStore.h"

namespace tk {

class Log;

class SyncedStore final : public KeyValueStore {
public:
    /// Wraps `backend`; when the page already knows that nothing can be kept, the game plays from a
    /// fresh in-memory store instead.
    SyncedStore(std::unique_ptr<KeyValueStore> backend, Log& log);

    int getInt(std::string_view key, int fallback) override { return m_backend->getInt(key, fallback); }
    StoreWrite setInt(std::string_view key, int value) override;
    size_t RetryPending() override;
    [[nodiscard]] size_t pendingWrites() const override { return m_backend->pendingWrites(); }
    bool hasKey(std::string_view key) override { return m_backend->hasKey(key); }

    /// Why progress is not being kept ("" while it is).
    [[nodiscard]] const std::string& notPersisting() const { return m_notPersisting; }

private:
    /// Takes up a problem the page has found since the last look.
    void LookAtThePage();

    std::unique_ptr<KeyValueStore> m_backend;
    Log& m_log;
    std::string m_notPersisting;
};

} // namespace tk
