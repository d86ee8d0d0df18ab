#pragma once
// The key-value store on disk: one SQLite file, each write committed before it returns. A damaged or
// foreign file is reported, moved aside with its bytes intact, and replaced by a fresh store that
// takes over whatever rows of it still read. A file locked by another process never holds a frame
// up: the write waits in a queue and is retried on later frames. A store of a newer version of the
// game is opened read-only and left as it is. A store that cannot be written at all (a read-only or
// full disk, a folder that cannot be made, another program holding it) still opens: it reads what it
// can, keeps the game's writes in memory, says that progress is not being saved (persistence()) and
// tries the file again now and then. One thread at a time.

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
    /// How long a read of a key not read before may wait for another process's commit, in ms: a
    /// read that gave up would answer with a default while the row may exist.
    static constexpr int kReadWaitMs = 2000;

    /// How long opening may wait for another process to let go of the file, in ms.
    static constexpr int kOpenWaitMs = 2000;

    /// Opens the store in `file`, creating it when absent. A file that is damaged or not ours is
    /// reported once on `log`, renamed to `<file>.damaged-YYYYMMDD-HHMMSS` (`-2`, `-3`... when taken)
    /// and replaced by a fresh store. Where the file cannot be written, the store reads what it can
    /// of it (else every key is absent), keeps writes in memory and retries the file on later frames;
    /// the log says so once, and persistence() is false with the reason. Opening waits up to
    /// `waitMs` for another process's lock. Never null. `log` must outlive the store.
    [[nodiscard]] static std::unique_ptr<SqliteStore> Open(const std::string& file, Log& log,
                                                           int waitMs = kOpenWaitMs);

    /// Finalizes the statements and closes the file, after one last try of the queued writes.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    /// The stored value, or `fallback` when the key is absent, unreadable or holds something other
    /// than a 32-bit int (logged once per key).
    [[nodiscard]] int getInt(std::string_view key, int fallback) override;
    /// Stores `value` under `key` in its own committed transaction. A locked or unwritable file
    /// queues the write (Queued); the first failure of a run of them is logged, never thrown.
    StoreWrite setInt(std::string_view key, int value) override;
    /// Tries the queued writes again in one transaction, backing off while the fault stays; a store
    /// that could not be written at all tries to open the file for writing again first.
    size_t RetryPending() override;
    [[nodiscard]] size_t pendingWrites() const override { return m_pending.size(); }
    /// True when the store was opened read-only (written by a newer version of the game).
    [[nodiscard]] bool readOnly() const { return m_mode == Mode::Newer; }
    /// True when `key` holds a value getInt would return.
    [[nodiscard]] bool hasKey(std::string_view key) override;
    [[nodiscard]] StorePersistence persistence() const override { return m_persistence; }
    int TakeLockWait() override;

    /// The path the store was opened at.
    [[nodiscard]] const std::string& file() const { return m_file; }

    /// How a busy file is waited for: the budget of the call under way and what it has used.
    struct BusyWait {
        long limitUs = 0;
        long waitedUs = 0; ///< in the call under way
        long totalUs = 0;  ///< since the last TakeLockWait
    };

private:
    enum class Mode {
        Writable, ///< the file takes writes (some may be queued behind a lock or a fault)
        Newer,    ///< a newer game's store: read only, never written, never retried
        Unsaved,  ///< the file could not be opened for writing: read what could be read, retry
    };

    SqliteStore(sqlite3* db, std::string file, Log& log, Mode mode);
    bool Upsert(std::string_view key, int value, int& rc);
    bool FlushPending(int& rc);
    bool PrepareStatements(std::string& error);
    void FinalizeStatements();
    void UseConnection(sqlite3* db);
    std::optional<int> Lookup(std::string_view key);
    void ReportBadValue(std::string_view key, const std::string& what);
    size_t Reopen(int busyMs);
    void Budget(int ms);
    void NotSaving(std::string reason);
    void Saving();

    sqlite3* m_db; ///< null when nothing of the file could be read
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    std::string m_file;
    Log& m_log;
    Mode m_mode;
    StorePersistence m_persistence;
    BusyWait m_busy;
    std::set<std::string, std::less<>> m_badKeys;      ///< keys whose damage was already reported
    std::map<std::string, int, std::less<>> m_pending; ///< writes that have not landed yet
    std::map<std::string, int, std::less<>>
        m_lastRead; ///< values last read or written, for reads a lock holds up
    /// Keys answered with the caller's default because the file could not be read at all: when the
    /// file comes back, a value it holds for one of them is kept over this run's write of it.
    std::set<std::string, std::less<>> m_blind;
    bool m_failureSaid = false; ///< the current run of failed writes was logged
    int m_retryWait = 0;        ///< frames to skip before the next retry
    int m_retryBackoff = 1;
    int m_busyRetries = 0; ///< retries in a row that met another process's lock
};

} // namespace tk
