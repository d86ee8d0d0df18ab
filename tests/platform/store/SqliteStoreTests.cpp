#include <chrono>
#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/TracedStore.h"
#include "platform/store/SqliteStore.h"
#include "support/FullDisk.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::error_code ec;
    std::string bytes(fs::file_size(path, ec), '\0');
    if (ec) return {};
    std::ifstream(path, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The whole file is replaced, so writing a shorter string, such as the first half of a store,
    // leaves no old tail behind.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// The file as another program sees it, through SQLite directly.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        // SQLite normally hands back a handle even when opening fails, so the message can be read
        // from it and the destructor still has to close it.
        if (sqlite3_open(file.c_str(), &m_db) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(m_db);
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message ? message : "?");
        // SQLite allocates the message, so it must be released with sqlite3_free, which also
        // accepts the null left by a successful call.
        sqlite3_free(message);
    }
    /// First column of the first row, as text ("" when there is none).
    std::string Text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
        else if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The text is copied into result before this point because finalizing frees the column's
        // memory. Finalizing the null statement left by a failed prepare does nothing, so every
        // path can share this cleanup.
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

// Runs `body` in a forked child; returns its exit code, or 128 + signal when it was killed.
int RunInChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        // 99 is what the parent sees when the body throws. The exception must stop here, or the
        // child would unwind into the test runner and carry on with the remaining tests.
        int code = 99;
        try {
            code = body();
        } catch (...) {}
        // _exit skips exit handlers and stdio flushing, so output that was buffered before the
        // fork is not printed a second time by the child.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by SIGKILL, which is signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Counts the errors a store logs, for processes that cannot use gtest.
struct ErrorCounter {
    Log log;
    int errors = 0;
    ErrorCounter() {
        // The sink holds the address of this object, so a counter must stay where it was built
        // while its log is in use. The comparison adds 1 for an error and 0 for other levels.
        log.AddSink([this](LogLevel level, const std::string&) { errors += level == LogLevel::Error; });
    }
};

class SqliteStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id separates parallel runs, and the serial number separates the tests within
        // one process.
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("tanker-store-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "store.db").string();
        log.AddSink([this](LogLevel level, const std::string& message) {
            if (level == LogLevel::Error) errors.push_back(message);
        });
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::unique_ptr<SqliteStore> OpenStore(const std::string& path) { return SqliteStore::Open(path, log); }

    /// Paths in `where` named like moved-aside copies of `name`: `<name>.damaged-YYYYMMDD-HHMMSS[-N]`.
    static std::vector<std::string> AsideFiles(const fs::path& where, const std::string& name) {
        const auto digits = [](std::string_view text) {
            return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
        };
        const std::string prefix = name + ".damaged-";
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(where)) {
            const std::string filename = entry.path().filename().string();
            // Searching backwards from position 0 can match only at the start of the name, which
            // makes this a prefix test.
            if (filename.rfind(prefix, 0) != 0) continue;
            std::string_view rest = std::string_view(filename).substr(prefix.size());
            // The stamp takes 15 characters: 8 digits, a dash and 6 digits. The length is tested
            // first so that the indexing and the slices stay in range.
            if (rest.size() < 15 || !digits(rest.substr(0, 8)) || rest[8] != '-' ||
                !digits(rest.substr(9, 6)))
                continue;
            rest.remove_prefix(15);
            // After the stamp comes either nothing or a dash with digits. "-2" is accepted, while
            // "-journal" and a lone dash are not.
            if (rest.empty() || (rest[0] == '-' && digits(rest.substr(1))))
                found.push_back(entry.path().string());
        }
        return found;
    }

    fs::path dir;
    std::string file;
    Log log;
    std::vector<std::string> errors;
};

TEST_F(SqliteStoreTest, ValuesSurviveReopenAndKeysAreExact) {
    struct Write {
        std::string key;
        int value;
    };
    // The odd keys aim at places where text could be altered on its way through SQL: quotes, a NUL
    // in the middle, bytes outside ASCII. The values include both limits of int.
    const std::vector<Write> writes = {
        {"best", 1200},
        {"", 7},
        {"level.3.stars", 3},
        {"it's", INT_MAX},
        {"x'); DROP TABLE kv; --", INT_MIN},
        {std::string("nul\0inside", 10), 11},
        {"nul", 12},
        {"ünïcødé", 0},
        {"best", 1500}, // overwrite: the last write wins
    };
    // Assignment lets the repeated key keep its last value, so nine writes leave eight entries and
    // "best" is 1500.
    std::map<std::string, int> expected;
    for (const Write& w : writes)
        expected[w.key] = w.value;
    // Apart from "missing", these are near misses of stored keys: other case, a trailing space, a
    // trailing NUL, and the first letter of a longer key. Trimming, case folding or C-string
    // comparison would wrongly find some of them.
    const std::vector<std::string> absent = {"missing", "BEST", "best ", std::string("nul\0", 4), "x"};

    const auto check = [&](SqliteStore& store, const char* when) {
        SCOPED_TRACE(when);
        for (const auto& [key, value] : expected) {
            EXPECT_EQ(store.getInt(key, -42), value) << "key " << key;
            EXPECT_TRUE(store.hasKey(key)) << "key " << key;
        }
        // An empty view may carry a null pointer; it is still the key "".
        EXPECT_EQ(store.getInt(std::string_view(), -42), expected.at(""));
        for (const std::string& key : absent) {
            EXPECT_EQ(store.getInt(key, -42), -42) << "key " << key;
            EXPECT_FALSE(store.hasKey(key)) << "key " << key;
        }
    };

    auto store = OpenStore(file);
    ASSERT_NE(store, nullptr);
    for (const Write& w : writes)
        store->setInt(w.key, w.value);
    // Writing through a null view must overwrite the row of the empty key and not add another,
    // which the row count at the end confirms.
    store->setInt(std::string_view(), expected.at(""));
    check(*store, "same session");
    // The store is destroyed before it is opened again, so the second check cannot be answered
    // from the first object's memory.
    store.reset();

    store = OpenStore(file);
    ASSERT_NE(store, nullptr);
    check(*store, "after reopening");
    store.reset();
    EXPECT_TRUE(errors.empty()) << errors.front();

    RawDb raw(file);
    EXPECT_EQ(raw.Text("PRAGMA application_id"), std::to_string(SqliteStore::kApplicationId));
    EXPECT_EQ(raw.Text("PRAGMA user_version"), std::to_string(SqliteStore::kSchemaVersion));
    EXPECT_EQ(raw.Text("SELECT count(*) FROM kv"), std::to_string(expected.size()));
}

TEST_F(SqliteStoreTest, ChildProcessReadsWhatParentWrote) {
    const std::map<std::string, int> values = {{"coins", 250}, {"unlocked", 4}, {"volume", -3}};
    {
        auto store = OpenStore(file);
        ASSERT_NE(store, nullptr);
        for (const auto& [key, value] : values)
            store->setInt(key, value);
    }
    int verdict = RunInChild([&] {
        ErrorCounter counter;
        auto store = SqliteStore::Open(file, counter.log);
        if (!store->persistence().persisting) return 10;
        int code = 20;
        for (const auto& [key, value] : values) {
            if (!store->hasKey(key) || store->getInt(key, value + 1) != value) return code;
            ++code;
        }
        if (store->hasKey("never written")) return 30;
        return counter.errors == 0 ? 0 : 40;
    });
    EXPECT_EQ(verdict, 0) << "10: open failed, 2x: value of the x-th key wrong, 30: phantom key, 40: errors";
}

TEST_F(SqliteStoreTest, ParentSeesWhatChildWroteWhileItsStoreStayedOpen) {
    auto store = OpenStore(file);
    ASSERT_NE(store, nullptr);
    store->setInt("round", 1);
    ASSERT_FALSE(store->hasKey("child"));

    int verdict = RunInChild([&] {
        ErrorCounter counter;
        auto childStore = SqliteStore::Open(file, counter.log);
        if (!childStore->persistence().persisting) return 10;
        if (childStore->getInt("round", 0) != 1) return 20;
        childStore->setInt("round", 2);
        childStore->setInt("child", 77);
        return counter.errors == 0 ? 0 : 40;
    });
    ASSERT_EQ(verdict, 0) << "10: open failed, 20: parent's write not seen, 40: errors";

    EXPECT_EQ(store->getInt("round", 0), 2);
    EXPECT_EQ(store->getInt("child", 0), 77);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SqliteStoreTest, KillDuringWritesLosesNothingCommitted) {
    constexpr int kRoundsBeforeReady = 10;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a crashed test
        close(ready[0]);
        ErrorCounter counter;
        auto store = SqliteStore::Open(file, counter.log);
        if (!store->persistence().persisting) _exit(10);
        // "a" leads "b" by at most one round at any instant.
        for (int i = 1;; ++i) {
            store->setInt("a", i);
            store->setInt("b", i);
            if (i == kRoundsBeforeReady) {
                char byte = 1;
                if (write(ready[1], &byte, 1) != 1) _exit(11);
                close(ready[1]);
            }
        }
    }
    close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    char byte = 0;
    const bool childReady = poll(&wait, 1, 30000) == 1 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    // The journal exists only while a write is under way: aim the kill there when we can.
    const fs::path journal = file + "-journal";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (childReady && !fs::exists(journal) && std::chrono::steady_clock::now() < giveUp) {}
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(childReady) << "the writer never got going (exit status " << status << ")";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    auto store = OpenStore(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
    const int a = store->getInt("a", -1);
    const int b = store->getInt("b", -1);
    EXPECT_GE(b, kRoundsBeforeReady) << "rounds reported done were lost";
    EXPECT_GE(a, b);
    EXPECT_LE(a, b + 1);
    EXPECT_EQ(RawDb(file).Text("PRAGMA quick_check"), "ok");
    store->setInt("a", a + 1);
    EXPECT_EQ(store->getInt("a", -1), a + 1);
}

// A real store with 4000 rows, made by the store itself and filled in one raw transaction.
void MakeFullStore(const fs::path& file) {
    {
        Log quiet;
        auto store = SqliteStore::Open(file.string(), quiet);
        ASSERT_TRUE(store->persistence().persisting) << store->persistence().reason;
        store->setInt("key0", 0);
    }
    RawDb raw(file);
    raw.Exec("BEGIN");
    for (int i = 1; i < 4000; ++i)
        raw.Exec("INSERT INTO kv VALUES ('key" + std::to_string(i) + "', " + std::to_string(i) + ")");
    raw.Exec("COMMIT");
}

// Keeps only the first half of a full store's bytes.
void MakeTruncatedStore(const fs::path& file) {
    MakeFullStore(file);
    const std::string bytes = ReadBytes(file);
    // With more than 65536 bytes in the file, the half that is kept still has the header and many
    // pages, while many others are lost.
    ASSERT_GT(bytes.size(), 16u * 4096u);
    WriteBytes(file, bytes.substr(0, bytes.size() / 2));
}

// Frees half the pages of a full store, then forgets the free list in the header: SQLite still
// reads every row, only the integrity check notices the orphaned pages.
void MakeStoreWithLostFreeList(const fs::path& file) {
    MakeFullStore(file);
    // Values 2000 to 3999 are deleted, so key1999 is the last row that must survive and key2000
    // the first that must stay gone.
    RawDb(file).Exec("DELETE FROM kv WHERE value >= 2000");
    std::string bytes = ReadBytes(file);
    // If the delete had freed no page, these eight bytes would be zero already and the edit below
    // would damage nothing.
    ASSERT_NE(bytes.substr(32, 8), std::string(8, '\0')) << "no free pages to lose";
    bytes.replace(32, 8, std::string(8, '\0')); // first trunk page and free page count
    WriteBytes(file, bytes);
}

void MakeRandomBytes(const fs::path& file) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string bytes(8192, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    WriteBytes(file, bytes);
}

void MakeDatabase(const fs::path& file, const std::string& sql) {
    // The temporary connection closes at the end of this statement, so it no longer holds the file
    // when the store opens it.
    RawDb(file).Exec(sql);
}

TEST_F(SqliteStoreTest, DamagedOrForeignFilesAreMovedAsideOnce) {
    // Files that begin with this mark pass as the store's own, so they have to be rejected for
    // their version or their table instead.
    const std::string ourMark = "PRAGMA application_id=" + std::to_string(SqliteStore::kApplicationId) + "; ";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason; ///< expected in the report; null when the file is fine as it is
        // Dropped demands that key0 is absent, and Carried that chosen rows are present. Some
        // checks neither, because how many rows of a cut file still read depends on where its
        // pages lay.
        enum class Rows { Dropped, Carried, Some } rows = Rows::Dropped; ///< the old rows in the new store
    };
    const Case cases[] = {
        {"random bytes", MakeRandomBytes, "not an SQLite database"},
        {"another program's database",
         [](const fs::path& f) {
             // 305419896 is 0x12345678 in hexadecimal, the form the report is expected to use.
             MakeDatabase(f, "PRAGMA application_id=305419896; CREATE TABLE scores (name TEXT, points REAL); "
                             "INSERT INTO scores VALUES ('ada', 1.5)");
         },
         "application_id 0x12345678"},
        {"unmarked database with tables",
         [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE kv (key TEXT PRIMARY KEY, value INTEGER)"); },
         "no application_id"},
        {"our mark on a table of the wrong shape",
         [&](const fs::path& f) {
             // The mark, the version and the table name are all in order, so the report has to
             // quote the column with the wrong type.
             MakeDatabase(f, ourMark +
                                 "PRAGMA user_version=1; "
                                 "CREATE TABLE kv (key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL)");
         },
         "value TEXT NOT NULL"},
        {"our mark without the table",
         [&](const fs::path& f) { MakeDatabase(f, ourMark + "PRAGMA user_version=1; CREATE TABLE t (x)"); },
         "kv table is missing"},
        {"unknown older store version",
         [&](const fs::path& f) {
             // The mark is present and the value column is an integer, which leaves the version as
             // the thing the report must blame.
             MakeDatabase(f, ourMark + "PRAGMA user_version=0; CREATE TABLE kv (key TEXT NOT NULL PRIMARY "
                                       "KEY, value INTEGER NOT NULL) WITHOUT ROWID");
         },
         "version 0"},
        // Whatever rows of a damaged store of ours still read are carried over.
        {"truncated store", MakeTruncatedStore, "", Case::Rows::Some},
        {"store with a lost free list", MakeStoreWithLostFreeList, "integrity_check", Case::Rows::Carried},
        {"empty file", [](const fs::path& f) { WriteBytes(f, ""); }, nullptr},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case gets its own directory, so a file moved aside by one case is not counted in
        // the next.
        const fs::path caseDir = dir / std::to_string(i);
        fs::create_directories(caseDir);
        const std::string path = (caseDir / "store.db").string();
        c.make(path);
        // The bytes are taken before the store opens the file, as the reference for the copy that
        // is moved aside.
        const std::string original = ReadBytes(path);
        errors.clear();

        auto store = OpenStore(path);
        ASSERT_NE(store, nullptr);
        std::vector<std::string> asides = AsideFiles(caseDir, "store.db");
        if (c.reason == nullptr) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_TRUE(asides.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
            ASSERT_EQ(asides.size(), 1u);
            // Comparing inside EXPECT_TRUE keeps a failure from printing the binary content of
            // both files.
            EXPECT_TRUE(ReadBytes(asides[0]) == original) << "the moved file lost its original bytes";
            if (c.rows == Case::Rows::Dropped) {
                EXPECT_FALSE(store->hasKey("key0")) << "the fresh store carries another file's rows";
            }
            if (c.rows == Case::Rows::Carried) {
                for (int k : {0, 1, 1000, 1999})
                    EXPECT_EQ(store->getInt("key" + std::to_string(k), -1), k)
                        << "row key" << k << " was lost";
                EXPECT_FALSE(store->hasKey("key2000")) << "a deleted row came back";
            }
        }

        store->setInt("fresh", 5);
        EXPECT_EQ(store->getInt("fresh", 0), 5);
        store.reset();
        store = OpenStore(path);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("fresh", 0), 5);
        // errors is not cleared between the two opens, so a count of 1 means that the second open
        // accepted the fresh store without a new report.
        EXPECT_EQ(errors.size(), c.reason == nullptr ? 0u : 1u) << "reported again on the next open";
        EXPECT_EQ(AsideFiles(caseDir, "store.db").size(), asides.size());
    }
}

// A key rewritten in place so that the rows are out of key order: every row still reads in a scan, but a
// lookup misses one, so a write would land beside the old row and read back as the old value (found by
// the store fuzzer). The store is damage: its rows are carried into a fresh one, where the write holds.
TEST_F(SqliteStoreTest, KeysOutOfOrderAreDamageAndTheWriteAfterwardsReadsBack) {
    const std::string path = (dir / "store.db").string();
    {
        auto store = OpenStore(path);
        ASSERT_NE(store, nullptr);
        store->setInt("maxLevels", 1);
        store->setInt("setConsent", 3);
    }
    std::string bytes = ReadBytes(path);
    const size_t at = bytes.find("setConsent");
    ASSERT_NE(at, std::string::npos);
    // The changed key has the same length, so the page layout stays readable and only the order of
    // the rows is wrong.
    bytes[at] = 'a'; // "aetConsent" sorts before "maxLevels" but stays stored after it
    WriteBytes(path, bytes);
    errors.clear();

    auto store = OpenStore(path);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("integrity_check"), std::string::npos) << errors[0];
    EXPECT_EQ(store->getInt("aetConsent", -1), 3) << "the rows that read are carried over";
    EXPECT_EQ(store->setInt("maxLevels", 3), StoreWrite::Written);
    EXPECT_EQ(store->getInt("maxLevels", 0), 3);
}

TEST_F(SqliteStoreTest, MovedAsideNameNeverReplacesAnEarlierOne) {
    // Take every name the move could pick for the next half minute, the base and "-2".
    std::set<std::string> taken;
    const std::time_t now = std::time(nullptr);
    // Both ends are included, so this covers 33 seconds with two names each. The early start
    // allows for a clock read just before a second turns.
    for (std::time_t t = now - 2; t <= now + 30; ++t) {
        std::tm local{};
        // The stamps must be in local time like the store's own, or the names would not collide
        // and the "-3" expected below would not appear.
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        for (const std::string& name : {file + ".damaged-" + stamp, file + ".damaged-" + stamp + "-2"}) {
            WriteBytes(name, "earlier");
            taken.insert(name);
        }
    }
    MakeRandomBytes(file);
    const std::string original = ReadBytes(file);

    auto store = OpenStore(file);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    std::vector<std::string> fresh;
    for (const std::string& name : AsideFiles(dir, "store.db")) {
        if (taken.count(name) != 0)
            EXPECT_EQ(ReadBytes(name), "earlier") << name << " was overwritten";
        else
            fresh.push_back(name);
    }
    ASSERT_EQ(fresh.size(), 1u);
    // With the plain name and "-2" both taken, the next free suffix is "-3".
    EXPECT_EQ(fresh[0].substr(fresh[0].size() - 2), "-3");
    EXPECT_TRUE(ReadBytes(fresh[0]) == original);
}

TEST_F(SqliteStoreTest, ValuesThatAreNotIntsFallBackAndAreReportedOncePerKey) {
    {
        auto store = OpenStore(file);
        ASSERT_NE(store, nullptr);
        store->setInt("good", 7);
    }
    // The first two values lie one beyond INT_MAX and one beyond INT_MIN. SQLite keeps integers in
    // 64 bits, and an INTEGER column still accepts 'seven' and 1.5 as they are, so all four rows
    // can be stored.
    RawDb(file).Exec("INSERT INTO kv VALUES ('too big', 2147483648), ('too small', -2147483649), "
                     "('text', 'seven'), ('real', 1.5)");
    const char* bad[] = {"too big", "too small", "text", "real"};

    auto store = OpenStore(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(errors.empty()) << "a bad value is not a damaged file: " << errors.front();
    // Two passes over four keys with two calls each make sixteen reads, and they may leave only
    // four messages.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* key : bad) {
            EXPECT_EQ(store->getInt(key, -5), -5) << key;
            EXPECT_FALSE(store->hasKey(key)) << key;
        }
    }
    // Messages arrive in the order in which the keys were first read, so errors[i] must name
    // bad[i].
    ASSERT_EQ(errors.size(), std::size(bad));
    for (size_t i = 0; i < std::size(bad); ++i)
        EXPECT_NE(errors[i].find(bad[i]), std::string::npos) << errors[i];
    EXPECT_EQ(store->getInt("good", 0), 7);

    // A good write replaces the bad row and also ends the silence about this key, so later damage
    // to it adds a fifth message.
    store->setInt("too big", 3);
    EXPECT_EQ(store->getInt("too big", -5), 3);
    EXPECT_TRUE(store->hasKey("too big"));
    EXPECT_EQ(errors.size(), std::size(bad));

    // Damaged again after the repair: that is news and is reported again.
    RawDb(file).Exec("UPDATE kv SET value = 4294967296 WHERE key = 'too big'");
    // 4294967296 is 2 to the power of 32, which cutting down to 32 bits would turn into 0. Getting
    // the fallback shows that the range is checked first.
    EXPECT_EQ(store->getInt("too big", -5), -5);
    EXPECT_EQ(errors.size(), std::size(bad) + 1);
}

TEST_F(SqliteStoreTest, FailuresAreReportedNotThrown) {
    // Where no store can be opened at all, the store opens unsaved: it says why once, keeps writes in
    // memory and reads them back.
    WriteBytes(dir / "plain-file", "x");
    for (const fs::path& path : {dir / "no-such-dir" / "store.db", dir / "plain-file" / "store.db", dir}) {
        SCOPED_TRACE(path.string());
        errors.clear();
        auto store = SqliteStore::Open(path.string(), log);
        EXPECT_FALSE(store->persistence().persisting);
        EXPECT_FALSE(store->persistence().reason.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
        EXPECT_EQ(store->getInt("score", -1), -1);
        EXPECT_EQ(store->setInt("score", 4), StoreWrite::Queued);
        EXPECT_EQ(store->getInt("score", -1), 4);
        store.reset();
        EXPECT_EQ(errors.size(), 2u) << "what could not be saved is said when the store closes";
    }
    errors.clear();

    // At run time a failed write is logged once with SQLite's reason, reads see the new value, and
    // the write lands once the fault is gone.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> sabotage;
        std::function<void(const std::string&)> undo; ///< so the old value can be read back
        bool recovers;                                ///< the write can land after the undo
    };
    const Case cases[] = {
        {"journal cannot be created", [](const std::string& f) { fs::create_directory(f + "-journal"); },
         [](const std::string& f) { fs::remove(f + "-journal"); }, true},
        {"file removed under the store", [](const std::string& f) { fs::remove(f); },
         [](const std::string&) {}, false}, // the open handle still reads the removed file
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string path = (dir / ("run" + std::to_string(i) + ".db")).string();
        auto store = OpenStore(path);
        ASSERT_NE(store, nullptr);
        store->setInt("score", 1);
        cases[i].sabotage(path);
        errors.clear();
        StoreWrite result = StoreWrite::Written;
        EXPECT_NO_THROW(result = store->setInt("score", 2));
        EXPECT_EQ(result, StoreWrite::Queued);
        EXPECT_EQ(store->setInt("score", 3), StoreWrite::Queued);
        ASSERT_EQ(errors.size(), 1u) << "one failure is said once";
        EXPECT_NE(errors[0].find("score"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_EQ(store->getInt("score", 0), 3);
        cases[i].undo(path);
        size_t landed = 0;
        for (int frame = 0; frame < 200 && store->pendingWrites() > 0; ++frame)
            landed += store->RetryPending();
        EXPECT_EQ(landed, cases[i].recovers ? 1u : 0u);
        EXPECT_EQ(store->pendingWrites(), cases[i].recovers ? 0u : 1u) << "a write that cannot land is kept";
        EXPECT_EQ(store->getInt("score", 0), 3);
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(SqliteStoreTest, ALockedFileQueuesWritesThatLandOnceTheLockGoes) {
    auto store = OpenStore(file);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->setInt("maxLevels", 2), StoreWrite::Written);
    RawDb(file).Exec("INSERT INTO kv VALUES ('setConsent', 1)"); // written by another instance
    // This read has to happen before the lock is taken. While the lock is held the file cannot be
    // read, so the later read of this key can only be answered from what the store remembers.
    ASSERT_EQ(store->getInt("setConsent", -1), 1);
    // trace and events are declared before traced, so they outlive it. The store is handed over to
    // traced, and the test makes its later calls through that object.
    Trace trace;
    std::vector<TraceEvent> events;
    trace.AddSink([&](const TraceEvent& e) { events.push_back(e); });
    TracedStore traced(std::move(store), trace);
    {
        RawDb other(file); // another instance of the game, holding the write lock
        // EXCLUSIVE takes the lock at once and, with a rollback journal, keeps out readers as well
        // as writers.
        other.Exec("BEGIN EXCLUSIVE");
        EXPECT_EQ(traced.setInt("maxLevels", 3), StoreWrite::Queued);
        EXPECT_EQ(traced.setInt("maxLevels", 4), StoreWrite::Queued);
        EXPECT_EQ(traced.setInt("Graphics", 0), StoreWrite::Queued);
        EXPECT_EQ(traced.getInt("maxLevels", 0), 4) << "the game reads what it wrote";
        EXPECT_EQ(traced.getInt("setConsent", -1), 1) << "a key read before the lock still reads";
        for (int frame = 0; frame < 5; ++frame)
            EXPECT_EQ(traced.RetryPending(), 0u);
        // Three writes were queued but for two keys: the 4 for maxLevels replaced the 3. The five
        // failed retries must neither drop a write nor log anything more.
        EXPECT_EQ(traced.pendingWrites(), 2u);
        EXPECT_EQ(errors.size(), 1u) << "the lock is said once";
        other.Exec("COMMIT");
    }
    size_t landed = 0;
    for (int frame = 0; frame < 100 && traced.pendingWrites() > 0; ++frame)
        landed += traced.RetryPending();
    EXPECT_EQ(landed, 2u);
    // A separate connection reads the file, so these values cannot come from the store's memory.
    EXPECT_EQ(RawDb(file).Text("SELECT value FROM kv WHERE key = 'maxLevels'"), "4");
    EXPECT_EQ(RawDb(file).Text("SELECT value FROM kv WHERE key = 'Graphics'"), "0");

    // The three setInt calls come first, so events 0 to 2 belong to them, and the last event comes
    // from the retry loop.
    ASSERT_GE(events.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, "store");
        // An event without a "written" field leaves this false and so fails the check as well.
        bool notWritten = false;
        for (const auto& [key, value] : events[i].fields)
            notWritten = notWritten || (key == "written" && value == TraceValue(false));
        EXPECT_TRUE(notWritten) << "a queued write is not traced as written";
    }
    EXPECT_EQ(events.back().kind, "storeRetry");
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SqliteStoreTest, AStoreOfANewerVersionIsOnlyReadAndLeftAsItIs) {
    MakeFullStore(file);
    // The file is otherwise a good store, so the version, one above the current, is the only
    // reason to treat it differently.
    RawDb(file).Exec("PRAGMA user_version=" + std::to_string(SqliteStore::kSchemaVersion + 1));
    const std::string original = ReadBytes(file);
    {
        // The scope closes the store before the bytes are compared, so a change made while closing
        // would show up too.
        auto store = OpenStore(file);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->readOnly());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("newer version"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("read-only"), std::string::npos) << errors[0];
        EXPECT_EQ(store->getInt("key7", -1), 7) << "the progress it holds still reads";
        // The result is Failed and not Queued because nothing will be retried: the new value
        // serves reads from this object and never reaches the file.
        EXPECT_EQ(store->setInt("key7", 70), StoreWrite::Failed);
        EXPECT_EQ(store->getInt("key7", -1), 70) << "for this run, reads see the new value";
        EXPECT_EQ(store->RetryPending(), 0u);
        EXPECT_EQ(errors.size(), 1u);
    }
    EXPECT_TRUE(AsideFiles(dir, "store.db").empty()) << "a newer store is never set aside";
    EXPECT_TRUE(ReadBytes(file) == original) << "a newer store is left byte for byte";
}

} // namespace
} // namespace tk

namespace tk {
namespace {

// Sets or clears an inode flag (immutable, append-only); false where the filesystem or the user
// cannot.
bool SetInodeFlag(const fs::path& path, int flag, bool on) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}

// Each way a store can be unwritable when the game starts. The game plays from what still reads,
// keeps its writes in memory and says once that progress is not being saved; once the fault is
// gone, a later retry saves them.
TEST_F(SqliteStoreTest, AStoreThatCannotBeWrittenAtStartOpensUnsavedAndSavesOnceItCan) {
    const bool root = geteuid() == 0; // permissions do not stop root; inode flags need it
    std::unique_ptr<RawDb> locker;
    struct Case {
        const char* name;
        std::function<bool()> apply; ///< false: this machine cannot make the fault
        std::function<void()> undo;
        bool reads; ///< the saved progress still reads while the fault lasts
    };
    const Case cases[] = {
        {"read-only file", [&] { return !root && chmod(file.c_str(), 0444) == 0; },
         [&] { chmod(file.c_str(), 0644); }, true},
        {"read-only folder", [&] { return !root && chmod(dir.c_str(), 0555) == 0; },
         [&] { chmod(dir.c_str(), 0755); }, true},
        {"immutable file", [&] { return SetInodeFlag(file, FS_IMMUTABLE_FL, true); },
         [&] { SetInodeFlag(file, FS_IMMUTABLE_FL, false); }, true},
        {"append-only file", [&] { return SetInodeFlag(file, FS_APPEND_FL, true); },
         [&] { SetInodeFlag(file, FS_APPEND_FL, false); }, true},
        {"stale journal symlink",
         [&] {
             fs::create_symlink(dir / "gone" / "journal", file + "-journal");
             return true;
         },
         [&] { fs::remove(file + "-journal"); }, true},
        {"another game holding the lock",
         [&] {
             locker = std::make_unique<RawDb>(file);
             locker->Exec("BEGIN EXCLUSIVE");
             return true;
         },
         [&] {
             locker->Exec("COMMIT");
             locker.reset();
         },
         false},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        OpenStore(file)->setInt("maxLevels", 5);
        if (!c.apply()) continue;
        ++made;
        errors.clear();
        auto store = SqliteStore::Open(file, log, 20);
        EXPECT_FALSE(store->persistence().persisting);
        EXPECT_FALSE(store->persistence().reason.empty());
        ASSERT_EQ(errors.size(), 1u) << "said once";
        EXPECT_NE(errors[0].find("not saved"), std::string::npos) << errors[0];
        EXPECT_EQ(store->getInt("maxLevels", 1), c.reads ? 5 : 1);
        EXPECT_EQ(store->setInt("maxLevels", 6), StoreWrite::Queued);
        EXPECT_EQ(store->setInt("Graphics", 0), StoreWrite::Queued);
        EXPECT_EQ(store->getInt("maxLevels", 1), 6) << "the game reads what it wrote";
        for (int frame = 0; frame < 200; ++frame)
            EXPECT_EQ(store->RetryPending(), 0u) << "nothing lands while the fault lasts";
        c.undo();
        size_t landed = 0;
        for (int frame = 0; frame < 2000 && store->pendingWrites() > 0; ++frame)
            landed += store->RetryPending();
        EXPECT_TRUE(store->persistence().persisting) << store->persistence().reason;
        EXPECT_EQ(errors.size(), 1u);
        store.reset();
        store = OpenStore(file);
        // A value written while the saved one could not be read does not replace it: the game wrote
        // it from a default and could have lowered the player's progress.
        EXPECT_EQ(store->getInt("maxLevels", 1), c.reads ? 6 : 5);
        EXPECT_EQ(landed, c.reads ? 2u : 1u);
        EXPECT_EQ(store->getInt("Graphics", 1), 0);
    }
    EXPECT_GE(made, 3) << "as root the inode flags apply, otherwise the permissions";
}

// A disk that fills during play, or is full when the game starts: writes are kept, the store says it
// is not saving because the disk is full, and everything lands once there is room again.
TEST_F(SqliteStoreTest, AFullDiskKeepsWritesUntilThereIsRoomAgain) {
    int verdict = test::FullDisk::Run(dir, [](test::FullDisk& disk) {
        Log quiet;
        const std::string path = (disk.dir() / "store.db").string();
        const auto landAll = [](SqliteStore& store) {
            for (int frame = 0; frame < 2000 && store.pendingWrites() > 0; ++frame)
                store.RetryPending();
            return store.pendingWrites() == 0;
        };
        {
            auto store = SqliteStore::Open(path, quiet);
            if (store->setInt("maxLevels", 2) != StoreWrite::Written) return 10;
            disk.Fill();
            if (store->setInt("maxLevels", 3) != StoreWrite::Queued) return 11;
            if (store->persistence().persisting || store->persistence().reason != "the disk is full")
                return 12;
            if (store->getInt("maxLevels", 0) != 3) return 13;
            disk.Free();
            if (!landAll(*store) || !store->persistence().persisting) return 14;
        }
        disk.Fill();
        {
            auto store = SqliteStore::Open(path + "2", quiet);
            if (store->persistence().persisting) return 20;
            if (store->persistence().reason != "the disk is full") return 21;
            store->setInt("Graphics", 0);
            disk.Free();
            if (!landAll(*store) || !store->persistence().persisting) return 22;
        }
        if (SqliteStore::Open(path, quiet)->getInt("maxLevels", 0) != 3) return 30;
        if (SqliteStore::Open(path + "2", quiet)->getInt("Graphics", 1) != 0) return 31;
        return disk.mounted() ? 0 : 1;
    });
    EXPECT_TRUE(verdict == 0 || verdict == 1)
        << "1x: the write during play, 2x: the open on a full disk, 3x: what landed (code " << verdict << ")";
    if (verdict == 1)
        std::cout << "(no tmpfs could be mounted: the full disk was an injected write failure)\n";
}

} // namespace
} // namespace tk

namespace tk {
namespace {

// Another game on the same data folder commits while this one reads a key it has not read before:
// the read waits for the commit (a bounded wait, traced) instead of answering with the default.
TEST_F(SqliteStoreTest, AReadDuringAnotherGamesCommitWaitsForItInsteadOfAnsweringTheDefault) {
    OpenStore(file)->setInt("maxLevels", 4);
    Trace trace;
    std::vector<TraceEvent> events;
    trace.AddSink([&](const TraceEvent& e) { events.push_back(e); });
    TracedStore traced(OpenStore(file), trace);

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        RawDb other(file);
        other.Exec("BEGIN EXCLUSIVE; UPDATE kv SET value = 5 WHERE key = 'maxLevels'");
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        usleep(150 * 1000); // a slow disk's commit
        other.Exec("COMMIT");
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(traced.getInt("maxLevels", 1), 5) << "the committed value, not the default nor the old one";
    int status = 0;
    waitpid(pid, &status, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "storeWait");
    int64_t waited = 0;
    for (const auto& [key, value] : events[0].fields)
        if (key == "ms") waited = std::get<int64_t>(value);
    // How long it waited depends on when this process got to its read; only that it waited, and no
    // longer than the store allows, is certain.
    EXPECT_GT(waited, 0);
    EXPECT_LE(waited, SqliteStore::kReadWaitMs);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
} // namespace tk
