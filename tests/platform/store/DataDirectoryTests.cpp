/*
 * Checks which data directory is chosen from the environment and how a directory is created on
 * disk. The first test sets XDG_DATA_HOME and HOME for each row through ScopedEnv, so the result
 * depends on known values. The second runs EnsureDirectory on a real temporary tree that its rows
 * share, and they must run in the order listed.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/store/DataDirectory.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope and puts the old value back afterwards.
class ScopedEnv {
public:
    // An empty optional removes the variable, while an empty string leaves it set but empty; the
    // table below needs both states.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        // The old value is copied because setenv may invalidate the pointer from getenv. If the
        // variable was unset, m_old stays empty and the destructor unsets it again.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(DataDirectory, FollowsXdgRules) {
    struct Case {
        const char* name;
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        std::string expected;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME wins", "/xdg/data", "/home/ada", "/xdg/data/tanker-run"},
        {"trailing slash", "/xdg/data/", "/home/ada", "/xdg/data/tanker-run"},
        {"XDG_DATA_HOME without HOME", "/xdg/data", std::nullopt, "/xdg/data/tanker-run"},
        {"relative XDG_DATA_HOME is ignored", "xdg/data", "/home/ada", "/home/ada/.local/share/tanker-run"},
        {"empty XDG_DATA_HOME is ignored", "", "/home/ada", "/home/ada/.local/share/tanker-run"},
        {"unset XDG_DATA_HOME", std::nullopt, "/home/ada", "/home/ada/.local/share/tanker-run"},
        {"nothing set", std::nullopt, std::nullopt, "./tanker-run-data"},
        {"empty HOME counts as unset", std::nullopt, "", "./tanker-run-data"},
        {"relative XDG_DATA_HOME and no HOME", "xdg/data", std::nullopt, "./tanker-run-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataDirectory(), c.expected);
    }
}

TEST(DataDirectory, EnsureDirectoryCreatesParentsAndRejectsFiles) {
    // The process id keeps parallel runs apart, and the removal below clears leftovers from a run
    // with the same id.
    const fs::path root = fs::temp_directory_path() / ("tanker-datadir-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "plain-file") << "not a directory";

    struct Case {
        const char* name;
        fs::path dir;
        bool ok;
    };
    // The second row repeats the path made by the first, so it passes only if an existing
    // directory counts as success.
    const Case cases[] = {
        {"nested and missing", root / "a" / "b" / "c", true},
        {"already there", root / "a" / "b" / "c", true},
        {"a file sits at the path", root / "plain-file", false},
        {"a file sits at a parent", root / "plain-file" / "sub", false},
        {"empty path", fs::path(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(EnsureDirectory(c.dir.string(), error), c.ok) << error;
        if (c.ok) {
            EXPECT_TRUE(fs::is_directory(c.dir));
        } else {
            EXPECT_FALSE(error.empty());
            // For the empty path this holds trivially, as an empty string is found at position 0;
            // the check above carries that row.
            EXPECT_NE(error.find(c.dir.string()), std::string::npos) << error;
        }
    }
    fs::remove_all(root);
}

} // namespace
} // namespace tk
