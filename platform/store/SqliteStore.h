#pragma once
// The key-value store on disk: one SQLite file, each write committed before it returns. A damaged or
// foreign file is reported, moved aside with its bytes intact, and replaced by a fresh store that
// takes over whatever rows of it still read. A file locked by another process never holds a frame
// up: the write waits in a queue and is retried on later frames. A store of a newer version of the
// game is opened read-only and left as it is. One thread at a time.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tk {

class SqliteStore : public KeyValueStore {
public:
    /// Marks the file as ours in the SQLite header ("TKRU").
    static constexpr int kApplicationId = 0x544B5255;
    /// Layout of the table, kept in the header as user_version.
    static constexpr int kSchemaVersion = 1;
    /// How long one write may wait for another process's lock before it is queued, in ms.
    static constexpr int kWriteWaitMs = 3;

    /// Opens the store in `file`, creating it when absent (the directory must exist). A file that is
    /// damaged or not ours is reported once on `log`, renamed to `<file>.damaged-YYYYMMDD-HHMMSS`
    /// (`-2`, `-3`... when taken) and replaced by a fresh store. Returns null with the reason in
    /// `error` only when no writable store can be had at `file`. `log` must outlive the store.
    [[nodiscard]] static std::unique_ptr<SqliteStore> Open(const std::string& file, Log& log,
                                                           std::string& error);

    /// Finalizes the statements and closes the file.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    /// The stored value, or `fallback` when the key is absent, unreadable or holds something other
    /// than a 32-bit int (logged once per key).
    [[nodiscard]] int getInt(std::string_view key, int fallback) override;
    /// Stores `value` under `key` in its own committed transaction. A locked file queues the write
    /// (Queued); the first failure of a run of them is logged, never thrown.
    StoreWrite setInt(std::string_view key, int value) override;
    /// Tries the queued writes again in one transaction, backing off while the lock stays.
    size_t RetryPending() override;
    [[nodiscard]] size_t pendingWrites() const override { return m_pending.size(); }
    /// True when the store was opened read-only (written by a newer version of the game).
    [[nodiscard]] bool readOnly() const { return m_readOnly; }
    /// True when `key` holds a value getInt would return.
    [[nodiscard]] bool hasKey(std::string_view key) override;

    /// The path the store was opened at.
    [[nodiscard]] const std::string& file() const { return m_file; }

private:
    SqliteStore(sqlite3* db, std::string file, Log& log, bool readOnly);
    bool Upsert(std::string_view key, int value, int& rc);
    bool FlushPending(int& rc);
    bool PrepareStatements(std::string& error);
    std::optional<int> Lookup(std::string_view key);
    void ReportBadValue(std::string_view key, const std::string& what);

    sqlite3* m_db;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    std::string m_file;
    Log& m_log;
    std::set<std::string, std::less<>> m_badKeys;      ///< keys whose damage was already reported
    std::map<std::string, int, std::less<>> m_pending; ///< writes that have not landed yet
    std::map<std::string, int, std::less<>>
        m_lastRead; ///< values last read or written, for reads a lock holds up
    bool m_readOnly = false;
    bool m_failureSaid = false; ///< the current run of failed writes was logged
    int m_retryWait = 0;        ///< frames to skip before the next retry
    int m_retryBackoff = 1;
};

} // namespace tk
