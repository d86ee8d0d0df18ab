#pragma once
// The web build's store: the SQLite store in the page's /data folder, written to IndexedDB after
// every write that landed so that a reload, or the next visit, finds it. Where the page has no
// IndexedDB, or IndexedDB refuses to read or to save (platform/web/page.js finds out), the game plays
// from memory: the store is then not persisting (with a reason in a player's words), says what the
// browser said once in the log, and every later write reports Failed (the value lives until the page
// closes).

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
    int TakeLockWait() override { return m_backend->TakeLockWait(); }

    /// Not persisting, with the page's reason in a player's words, once the page found that nothing
    /// can be kept (looked at with every write and every frame's retry); else the backend's own. The
    /// game's notice that progress is not being saved shows it.
    [[nodiscard]] StorePersistence persistence() const override {
        if (!m_notPersisting.empty()) return {false, m_notPersisting};
        return m_backend->persistence();
    }

private:
    /// Takes up a problem the page has found since the last look.
    void LookAtThePage();

    std::unique_ptr<KeyValueStore> m_backend;
    Log& m_log;
    std::string m_notPersisting;
};

} // namespace tk
