#include "platform/store/SqliteStore.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>

namespace tk {

namespace {

// Rollback journal (DELETE) rather than WAL: the data is a handful of ints written rarely, so WAL's
// speed buys nothing, while DELETE leaves a single file at rest (nothing to carry along when a
// damaged file is moved aside), needs no shared memory (works on network and odd filesystems), and
// with synchronous=FULL a kill -9 or power cut mid-write leaves a hot journal that the next open
// rolls back.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID";
// How PRAGMA table_info(kv) must read back, spelled the way Examine() writes it.
constexpr const char* kExpectedColumns = "key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL";
// Closing may wait as long as opening for another instance of the game to let go of its lock.
constexpr int kBusyTimeoutMs = SqliteStore::kOpenWaitMs;
// How long a read of a key read before waits for another process's commit, in ms.
constexpr int kKnownReadWaitMs = 50;
// Frames between retries of queued writes grow up to this while the lock stays.
constexpr int kMaxRetryBackoff = 32;
// A store that could not be written at all tries the file again after this many frames at first,
// growing to about half a minute at 60 frames a second.
constexpr int kFirstReopenWait = 60;
constexpr int kMaxReopenWait = 1920;
// Retries in a row that met another process's lock (about three seconds of them) before the player
// is told that progress is not being saved.
constexpr int kBusyRetriesBeforeNotice = 8;

// Waits for a busy file within the budget of the call under way. Another process's lock comes and
// goes within milliseconds, between commits that may follow each other closely: the first
// milliseconds are polled finely, so that the gaps between them are found.
int OnBusy(void* wait, int count) {
    auto& w = *static_cast<SqliteStore::BusyWait*>(wait);
    long step = count < 50 ? 100 : count < 100 ? 1000 : 5000;
    if (w.waitedUs + step > w.limitUs) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(step));
    w.waitedUs += step;
    w.totalUs += step;
    return 1;
}

// The busy waits of a connection that has no store yet (opening, one thread at a time).
SqliteStore::BusyWait g_openWait;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct SqlResult {
    int rc = SQLITE_OK;
    std::string message;
    [[nodiscard]] bool ok() const { return rc == SQLITE_OK; }
};

SqlResult Failure(sqlite3* db, int rc) {
    return {rc, sqlite3_errmsg(db)};
}

// SQLite's message with the extended code, which tells e.g. a full disk from a moved file.
std::string ErrorText(sqlite3* db) {
    return std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(sqlite3_extended_errcode(db)) + ")";
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// Runs one statement, handing each result row to `row`.
template <typename RowFn>
SqlResult ForEachRow(sqlite3* db, const char* sql, RowFn&& row) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        SqlResult failed = Failure(db, rc);
        sqlite3_finalize(stmt);
        return failed;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        row(stmt);
    SqlResult result = rc == SQLITE_DONE ? SqlResult{} : Failure(db, rc);
    sqlite3_finalize(stmt);
    return result;
}

SqlResult QueryInt64(sqlite3* db, const char* sql, int64_t& out) {
    return ForEachRow(db, sql, [&](sqlite3_stmt* stmt) { out = sqlite3_column_int64(stmt, 0); });
}

SqlResult Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    SqlResult result{rc, message != nullptr ? message : ""};
    sqlite3_free(message);
    return result;
}

// Why a connection could not be had: SQLite's message and its (extended) result code.
struct OpenFailure {
    std::string message;
    int code = SQLITE_OK;
};

bool OpenConnection(const std::string& file, DbHandle& db, OpenFailure& failure, int busyMs,
                    bool readOnly = false) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw,
                             readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) {
        failure.code = raw != nullptr ? sqlite3_extended_errcode(raw) : rc;
        failure.message =
            "cannot open store " + file + ": " + (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        db.reset();
        return false;
    }
    // SQLite falls back to read-only without saying so; a store we cannot write is no store.
    if (!readOnly && sqlite3_db_readonly(raw, "main") == 1) {
        failure = {"cannot open store " + file + ": the file is read-only", SQLITE_READONLY};
        db.reset();
        return false;
    }
    sqlite3_extended_result_codes(raw, 1);
    g_openWait = {busyMs * 1000L, 0, 0};
    sqlite3_busy_handler(raw, OnBusy, &g_openWait);
    return true;
}

// A few words for the player on why progress is not being saved.
std::string PlayerReason(int code) {
    switch (code & 0xff) {
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another game is using the saved progress";
    case SQLITE_READONLY:
        return "the save file cannot be written";
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return "the data folder cannot be written";
    default:
        return "the saved progress cannot be written";
    }
}

// SQLite opens whatever sits at the path; the store is a regular file or nothing (a FIFO would block
// the open, a device would be written to).
bool IsRegularOrAbsent(const std::string& file, OpenFailure& failure) {
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
    failure = {"cannot open store " + file + ": it is not a regular file", SQLITE_CANTOPEN};
    return false;
}

enum class Health { Good, Damaged, Unreadable, Newer };

struct Diagnosis {
    Health health = Health::Good;
    std::string detail;
    bool salvage = false; ///< our own store with a flaw: its rows may still read
};

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Corruption means the file is bad; anything else (busy, I/O, permissions) is about access to it.
Diagnosis FromError(const SqlResult& result) {
    switch (result.rc & 0xff) {
    case SQLITE_NOTADB:
        return {Health::Damaged, "not an SQLite database"};
    case SQLITE_CORRUPT:
        return {Health::Damaged, "corrupt: " + result.message, true};
    default:
        return {Health::Unreadable, result.message};
    }
}

std::string Hex32(int64_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08" PRIX32, static_cast<uint32_t>(value));
    return text;
}

Diagnosis Examine(sqlite3* db) {
    std::string check;
    // The full check, not quick_check: only it sees keys out of order, where a lookup misses a row that
    // a scan still reads, so that a write lands beside the old value and reads back as the old one.
    SqlResult result = ForEachRow(db, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* stmt) {
        if (check.empty()) check = ColumnText(stmt, 0);
    });
    if (!result.ok()) return FromError(result);
    if (check != "ok") return {Health::Damaged, "integrity_check failed: " + check, true};

    int64_t appId = 0;
    if (result = QueryInt64(db, "PRAGMA application_id", appId); !result.ok()) return FromError(result);
    if (appId == 0) {
        // Only a database with nothing in it may lack our mark: that is a new store.
        int64_t objects = 0;
        result = QueryInt64(db, "SELECT count(*) FROM sqlite_master", objects);
        if (!result.ok()) return FromError(result);
        if (objects == 0) return {};
        return {Health::Damaged, "not a Tanker Run store (no application_id, " + std::to_string(objects) +
                                     " tables or indexes of another program)"};
    }
    if (appId != SqliteStore::kApplicationId)
        return {Health::Damaged, "not a Tanker Run store (application_id " + Hex32(appId) + ")"};

    int64_t version = 0;
    if (result = QueryInt64(db, "PRAGMA user_version", version); !result.ok()) return FromError(result);
    if (version > SqliteStore::kSchemaVersion)
        return {Health::Newer, "store version " + std::to_string(version) + " is newer than this game's " +
                                   std::to_string(SqliteStore::kSchemaVersion)};
    if (version != SqliteStore::kSchemaVersion)
        return {Health::Damaged, "unknown store version " + std::to_string(version)};

    std::string columns;
    result = ForEachRow(db, "PRAGMA table_info(kv)", [&](sqlite3_stmt* stmt) {
        if (!columns.empty()) columns += ", ";
        columns += ColumnText(stmt, 1) + " " + ColumnText(stmt, 2);
        if (sqlite3_column_int(stmt, 3) != 0) columns += " NOT NULL";
        if (sqlite3_column_int(stmt, 5) != 0) columns += " PRIMARY KEY";
    });
    if (!result.ok()) return FromError(result);
    if (columns.empty()) return {Health::Damaged, "the kv table is missing"};
    if (columns != kExpectedColumns)
        return {Health::Damaged,
                "the kv table has columns (" + columns + "), expected (" + kExpectedColumns + ")"};
    return {};
}

// Sets the connection up for durable writes and creates the table and marks if missing. Writing
// the marks on every open also proves the file and its directory are writable.
bool PrepareFile(sqlite3* db, const std::string& file, Log& log, OpenFailure& failure) {
    std::string mode;
    SqlResult result =
        ForEachRow(db, "PRAGMA journal_mode=DELETE", [&](sqlite3_stmt* stmt) { mode = ColumnText(stmt, 0); });
    if (result.ok() && mode != "delete")
        log.Warning("store " + file + ": journal mode stays " + mode + ", could not switch to delete");
    if (result.ok()) result = Exec(db, "PRAGMA synchronous=FULL");
    if (result.ok())
        result =
            Exec(db, std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                         "; PRAGMA application_id=" + std::to_string(SqliteStore::kApplicationId) +
                         "; PRAGMA user_version=" + std::to_string(SqliteStore::kSchemaVersion) + "; COMMIT");
    if (result.ok()) return true;
    if (sqlite3_get_autocommit(db) == 0) Exec(db, "ROLLBACK");
    failure = {"cannot write store " + file + ": " + result.message, result.rc};
    return false;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames `file` (and any journal beside it, which belongs to those bytes) to a free
// `<file>.damaged-<time>[-N]` name.
bool MoveAside(const std::string& file, std::string& aside, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string base = file + ".damaged-" + Timestamp();
    aside = base;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(fs::symlink_status(file + suffix, ec))) fs::rename(file + suffix, aside + suffix, ec);
    }
    return true;
}

// The rows of a damaged store of ours that still read: every integer value under a text key, up to
// the first row that does not read.
std::vector<std::pair<std::string, int64_t>> SalvageRows(sqlite3* db) {
    std::vector<std::pair<std::string, int64_t>> rows;
    ForEachRow(db, "SELECT key, value FROM kv", [&](sqlite3_stmt* stmt) {
        if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT && sqlite3_column_type(stmt, 1) == SQLITE_INTEGER)
            rows.emplace_back(ColumnText(stmt, 0), sqlite3_column_int64(stmt, 1));
    });
    return rows;
}

bool CarryOver(sqlite3* db, const std::vector<std::pair<std::string, int64_t>>& rows) {
    if (!Exec(db, "BEGIN IMMEDIATE").ok()) return false;
    sqlite3_stmt* insert = nullptr;
    bool ok = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1, &insert,
                                 nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        sqlite3_bind_text64(insert, 1, rows[i].first.c_str(), rows[i].first.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
        sqlite3_bind_int64(insert, 2, rows[i].second);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && Exec(db, "COMMIT").ok();
    if (!ok && sqlite3_get_autocommit(db) == 0) Exec(db, "ROLLBACK");
    return ok;
}

// A writable store at `file`: damaged files moved aside, the marks written, a damaged file's rows
// carried over. Newer stores come back read-only with `newer` set. Null with the failure otherwise.
DbHandle ConnectWritable(const std::string& file, Log& log, int busyMs, bool& newer, OpenFailure& failure) {
    newer = false;
    DbHandle db;
    if (!IsRegularOrAbsent(file, failure) || !OpenConnection(file, db, failure, busyMs)) return nullptr;

    Diagnosis diagnosis = Examine(db.get());
    if (diagnosis.health == Health::Unreadable) {
        failure = {"cannot read store " + file + ": " + diagnosis.detail, sqlite3_extended_errcode(db.get())};
        return nullptr;
    }
    if (diagnosis.health == Health::Newer) {
        // Set aside, the player's progress would be lost to the newer game too: leave the file as it
        // is and only read it.
        db.reset();
        if (!OpenConnection(file, db, failure, busyMs, true)) return nullptr;
        log.Error("store " + file + " was written by a newer version of the game (" + diagnosis.detail +
                  "); opened read-only: progress made now is not saved");
        newer = true;
        return db;
    }
    std::vector<std::pair<std::string, int64_t>> salvaged;
    if (diagnosis.health == Health::Damaged) {
        if (diagnosis.salvage) salvaged = SalvageRows(db.get());
        db.reset(); // let go of the file before renaming it
        std::string aside;
        std::string moveError;
        if (!MoveAside(file, aside, moveError)) {
            failure = {"store " + file + " is unusable (" + diagnosis.detail +
                           ") and could not be moved aside: " + moveError,
                       SQLITE_CANTOPEN};
            return nullptr;
        }
        log.Error("store " + file + " is unusable (" + diagnosis.detail + "); moved it to " + aside +
                  " and started a new store");
        if (!OpenConnection(file, db, failure, busyMs)) return nullptr;
    }

    if (!PrepareFile(db.get(), file, log, failure)) return nullptr;
    if (!salvaged.empty()) {
        if (CarryOver(db.get(), salvaged))
            log.Info("store " + file + ": carried " + std::to_string(salvaged.size()) +
                     " value(s) of the damaged file into the new store");
        else
            log.Error("store " + file +
                      ": could not carry the damaged file's values over: " + ErrorText(db.get()));
    }
    return db;
}

// A read-only look at a store that cannot be written: null when it is not a sound store of ours.
DbHandle ConnectForReading(const std::string& file, int waitMs) {
    DbHandle db;
    OpenFailure ignored;
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !OpenConnection(file, db, ignored, waitMs, true))
        return nullptr;
    Health health = Examine(db.get()).health;
    return health == Health::Good || health == Health::Newer ? std::move(db) : nullptr;
}

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& file, Log& log, int waitMs) {
    bool newer = false;
    OpenFailure failure;
    DbHandle db = ConnectWritable(file, log, waitMs, newer, failure);
    if (db) {
        std::unique_ptr<SqliteStore> store(
            new SqliteStore(db.release(), file, log, newer ? Mode::Newer : Mode::Writable));
        std::string error;
        if (store->PrepareStatements(error)) {
            if (newer)
                store->m_persistence = {false, "the saved progress is from a newer version of the game"};
            return store;
        }
        failure = {error, SQLITE_ERROR};
    }
    // Play goes on from what can be read, and the file is tried again later.
    DbHandle reading = ConnectForReading(file, waitMs);
    log.Error(failure.message + "; progress is kept in memory and not saved" +
              (reading ? " (the saved progress still reads)" : " (the game starts from its defaults)") +
              ", and the store is tried again");
    std::unique_ptr<SqliteStore> store(new SqliteStore(reading.release(), file, log, Mode::Unsaved));
    std::string error;
    if (store->m_db && !store->PrepareStatements(error)) store->UseConnection(nullptr);
    store->m_persistence = {false, PlayerReason(failure.code)};
    store->m_retryWait = kFirstReopenWait;
    store->m_retryBackoff = kFirstReopenWait;
    return store;
}

SqliteStore::SqliteStore(sqlite3* db, std::string file, Log& log, Mode mode)
    : m_db(nullptr), m_file(std::move(file)), m_log(log), m_mode(mode) {
    UseConnection(db);
}

void SqliteStore::UseConnection(sqlite3* db) {
    FinalizeStatements();
    if (m_db && sqlite3_close(m_db) != SQLITE_OK)
        m_log.Error("store " + m_file + ": close failed: " + sqlite3_errmsg(m_db));
    m_db = db;
    // Every call waits for a busy file within its own budget (see OnBusy).
    if (m_db) sqlite3_busy_handler(m_db, OnBusy, &m_busy);
}

void SqliteStore::FinalizeStatements() {
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_upsert);
    m_select = m_upsert = nullptr;
}

SqliteStore::~SqliteStore() {
    if (!m_pending.empty() && m_mode != Mode::Newer) {
        // The last chance for queued writes: the game is closing, so a longer wait is fine.
        m_retryWait = 0;
        if (m_mode == Mode::Unsaved) {
            Reopen(kBusyTimeoutMs);
        } else {
            Budget(kBusyTimeoutMs);
            int rc = SQLITE_OK;
            FlushPending(rc);
        }
        if (!m_pending.empty()) {
            std::string lost;
            for (const auto& [key, value] : m_pending)
                lost += (lost.empty() ? "" : ", ") + key + " = " + std::to_string(value);
            m_log.Error("store " + m_file + ": could not save " + lost + " before closing" +
                        (m_db ? ": " + ErrorText(m_db) : std::string()));
        }
    }
    UseConnection(nullptr);
}

bool SqliteStore::PrepareStatements(std::string& error) {
    const auto prepare = [&](const char* sql, sqlite3_stmt*& stmt) {
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK)
            return true;
        error = "cannot prepare store " + m_file + ": " + sqlite3_errmsg(m_db);
        return false;
    };
    if (m_mode != Mode::Writable) {
        // A newer layout may lack the table this game reads: then every key reads as absent.
        if (!prepare("SELECT value FROM kv WHERE key = ?1", m_select)) {
            m_log.Error(error + "; every key reads as absent");
            error.clear();
        }
        return true;
    }
    return prepare("SELECT value FROM kv WHERE key = ?1", m_select) &&
           prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                   m_upsert);
}

int SqliteStore::TakeLockWait() {
    int waited = static_cast<int>(m_busy.totalUs / 1000);
    m_busy.totalUs = 0;
    return waited;
}

void SqliteStore::Budget(int ms) {
    m_busy.limitUs = ms * 1000L;
    m_busy.waitedUs = 0;
}

void SqliteStore::NotSaving(std::string reason) {
    if (m_persistence.persisting) m_persistence = {false, std::move(reason)};
}

void SqliteStore::Saving() {
    m_persistence = {};
    m_busyRetries = 0;
}

namespace {

// An empty string_view may have a null data pointer, which SQLite would bind as NULL.
int BindKey(sqlite3_stmt* stmt, std::string_view key) {
    return sqlite3_bind_text64(stmt, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

} // namespace

std::optional<int> SqliteStore::Lookup(std::string_view key) {
    if (auto waiting = m_pending.find(key); waiting != m_pending.end()) return waiting->second;
    std::optional<int> value;
    if (!m_select) {
        if (m_mode == Mode::Unsaved) m_blind.emplace(key); // nothing of the file could be read
        return value;
    }
    // Another process's commit takes milliseconds; a read waits for it rather than answer with a
    // default. A key read before has that answer to fall back on, and waits less.
    Budget(m_lastRead.contains(key) ? kKnownReadWaitMs : kReadWaitMs);
    int rc = BindKey(m_select, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(m_select);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(m_select, 0) != SQLITE_INTEGER) {
            ReportBadValue(key, "is not an integer");
        } else if (int64_t stored = sqlite3_column_int64(m_select, 0); stored < INT_MIN || stored > INT_MAX) {
            ReportBadValue(key, "value " + std::to_string(stored) + " is out of the int range");
        } else {
            value = static_cast<int>(stored);
            m_lastRead[std::string(key)] = *value;
        }
    } else if (rc == SQLITE_DONE) {
        if (auto known = m_lastRead.find(key); known != m_lastRead.end()) m_lastRead.erase(known);
    } else if (auto known = m_lastRead.find(key); IsBusy(rc) && known != m_lastRead.end()) {
        // Another process is committing: what this key held a moment ago is still the answer, and a
        // default here could make the game write progress back down.
        value = known->second;
    } else {
        m_log.Error("store " + m_file + ": cannot read \"" + std::string(key) + "\": " + ErrorText(m_db) +
                    "; using the default");
    }
    // Resetting ends the read transaction so other processes may write.
    sqlite3_reset(m_select);
    return value;
}

void SqliteStore::ReportBadValue(std::string_view key, const std::string& what) {
    if (m_badKeys.find(key) != m_badKeys.end()) return;
    m_badKeys.emplace(key);
    m_log.Error("store " + m_file + ": damaged key \"" + std::string(key) + "\": " + what +
                "; using the default");
}

int SqliteStore::getInt(std::string_view key, int fallback) {
    return Lookup(key).value_or(fallback);
}

bool SqliteStore::hasKey(std::string_view key) {
    return Lookup(key).has_value();
}

bool SqliteStore::Upsert(std::string_view key, int value, int& rc) {
    rc = BindKey(m_upsert, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(m_upsert, 2, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(m_upsert);
    sqlite3_reset(m_upsert);
    if (rc != SQLITE_DONE) return false;
    m_lastRead[std::string(key)] = value;
    if (auto bad = m_badKeys.find(key); bad != m_badKeys.end()) m_badKeys.erase(bad); // repaired
    return true;
}

StoreWrite SqliteStore::setInt(std::string_view key, int value) {
    if (m_mode != Mode::Writable) {
        // Said once at open; reads still see the value until the run ends, and an unsaved store
        // tries the file again.
        m_pending[std::string(key)] = value;
        return m_mode == Mode::Newer ? StoreWrite::Failed : StoreWrite::Queued;
    }
    int rc = SQLITE_OK;
    Budget(kWriteWaitMs);
    // A newer value replaces a queued one of the same key, and must not land before the others.
    if (m_pending.empty() && Upsert(key, value, rc)) {
        m_failureSaid = false;
        return StoreWrite::Written;
    }
    m_pending[std::string(key)] = value;
    // A lock is another game's commit, over in a moment; anything else (a full disk) is news for the
    // player at once.
    if (rc != SQLITE_OK && !IsBusy(rc)) NotSaving(PlayerReason(rc));
    if (!m_failureSaid) {
        m_failureSaid = true;
        m_log.Error("store " + m_file + ": cannot save \"" + std::string(key) +
                    "\" = " + std::to_string(value) +
                    " now: " + (rc == SQLITE_OK ? std::string("earlier writes wait") : ErrorText(m_db)) +
                    "; it is kept and retried");
    }
    m_retryWait = 0;
    return StoreWrite::Queued;
}

bool SqliteStore::FlushPending(int& rc) {
    rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = rc == SQLITE_OK;
    for (auto it = m_pending.begin(); ok && it != m_pending.end(); ++it)
        ok = Upsert(it->first, it->second, rc);
    if (ok) {
        rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        ok = rc == SQLITE_OK;
    }
    if (!ok) {
        if (sqlite3_get_autocommit(m_db) == 0) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    m_pending.clear();
    return true;
}

size_t SqliteStore::RetryPending() {
    if (m_mode == Mode::Newer || m_pending.empty()) return 0;
    if (m_retryWait > 0) {
        --m_retryWait;
        return 0;
    }
    if (m_mode == Mode::Unsaved) return Reopen(kWriteWaitMs);
    size_t count = m_pending.size();
    int rc = SQLITE_OK;
    Budget(kWriteWaitMs);
    if (!FlushPending(rc)) {
        if (!IsBusy(rc) && !m_failureSaid)
            m_log.Error("store " + m_file + ": retry failed: " + ErrorText(m_db));
        if (!IsBusy(rc)) NotSaving(PlayerReason(rc));
        if (IsBusy(rc) && ++m_busyRetries >= kBusyRetriesBeforeNotice) NotSaving(PlayerReason(rc));
        m_failureSaid = true;
        m_retryBackoff = std::min(m_retryBackoff * 2, kMaxRetryBackoff);
        m_retryWait = m_retryBackoff;
        return 0;
    }
    m_log.Info("store " + m_file + ": saved " + std::to_string(count) + " waiting write(s)");
    m_failureSaid = false;
    m_retryBackoff = 1;
    Saving();
    return count;
}

// The unsaved store tries to open the file for writing again. Values the file holds for keys this
// run could not read (it started from defaults) win over this run's writes of them: those writes were
// made without knowing the saved progress, which they could lower.
size_t SqliteStore::Reopen(int busyMs) {
    bool newer = false;
    OpenFailure failure;
    DbHandle db = ConnectWritable(m_file, m_log, busyMs, newer, failure);
    if (db && newer) {
        m_mode = Mode::Newer;
        UseConnection(db.release());
        std::string error;
        PrepareStatements(error);
        m_persistence = {false, "the saved progress is from a newer version of the game"};
        return 0;
    }
    if (!db) {
        m_retryBackoff = std::min(m_retryBackoff * 2, kMaxReopenWait);
        m_retryWait = m_retryBackoff;
        return 0;
    }
    m_mode = Mode::Writable;
    UseConnection(db.release());
    std::string error;
    if (!PrepareStatements(error)) {
        m_log.Error(error);
        m_mode = Mode::Unsaved;
        UseConnection(nullptr);
        m_retryWait = m_retryBackoff;
        return 0;
    }
    std::map<std::string, int, std::less<>> pending;
    pending.swap(m_pending);
    for (const auto& [key, value] : pending) {
        std::optional<int> saved = m_blind.contains(key) ? Lookup(key) : std::nullopt;
        if (saved && *saved != value)
            m_log.Warning("store " + m_file + ": kept the saved \"" + key + "\" = " + std::to_string(*saved) +
                          " over " + std::to_string(value) +
                          ", written while the saved value could not be read");
        else if (!saved)
            m_pending.emplace(key, value);
    }
    m_blind.clear();
    size_t count = m_pending.size();
    int rc = SQLITE_OK;
    Budget(busyMs);
    if (!m_pending.empty() && !FlushPending(rc)) {
        m_failureSaid = true;
        NotSaving(PlayerReason(rc));
        m_retryBackoff = 1;
        m_retryWait = 1;
        return 0;
    }
    m_log.Info("store " + m_file + ": the file can be written again; saved " + std::to_string(count) +
               " waiting write(s)");
    m_failureSaid = false;
    m_retryBackoff = 1;
    Saving();
    return count;
}

} // namespace tk
