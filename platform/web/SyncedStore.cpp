/*
 * Forwards writes and retries to a wrapped key-value store and asks the page to sync whatever
 * landed. Both calls first look for a storage problem on the page. The first problem found stays
 * in m_notPersisting for the object's life, which ends both the looking and the syncing.
 */
#include "platform/web/SyncedStore.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/MemoryStore.h"
#include "platform/web/BrowserPage.h"

namespace tk {

SyncedStore::SyncedStore(std::unique_ptr<KeyValueStore> backend, Log& log)
    : m_backend(std::move(backend)), m_log(log) {
    LookAtThePage();
    // Nothing was read back: a fresh store in memory, not a file that looks as if it were kept.
    if (!m_notPersisting.empty()) m_backend = std::make_unique<MemoryStore>();
}

void SyncedStore::LookAtThePage() {
    if (!m_notPersisting.empty()) return;
    std::string detail;
    std::string problem = browser::StoreProblem(&detail);
    if (problem.empty()) return;
    m_notPersisting = std::move(problem);
    m_log.Warning("progress will not be kept after this page closes: " + m_notPersisting + " (" + detail +
                  ")");
}

StoreWrite SyncedStore::setInt(std::string_view key, int value) {
    LookAtThePage();
    StoreWrite result = m_backend->setInt(key, value);
    // The value did reach the backend, but the caller must not take it as kept. Results other than
    // Written pass through unchanged.
    if (!m_notPersisting.empty()) return result == StoreWrite::Written ? StoreWrite::Failed : result;
    if (result == StoreWrite::Written) browser::SyncStore();
    return result;
}

size_t SyncedStore::RetryPending() {
    LookAtThePage();
    size_t landed = m_backend->RetryPending();
    if (landed > 0 && m_notPersisting.empty()) browser::SyncStore();
    return landed;
}

} // namespace tk
