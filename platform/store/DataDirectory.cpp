#include "platform/store/DataDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tk {

namespace {

// An unset and an empty variable mean the same to the XDG rules.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

} // namespace

std::string DefaultDataDirectory() {
    namespace fs = std::filesystem;
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "tanker-run").string();
    if (const char* home = NonEmptyEnv("HOME"); home != nullptr)
        return (fs::path(home) / ".local" / "share" / "tanker-run").string();
    return "./tanker-run-data";
}

bool EnsureDirectory(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    if (dir.empty()) {
        error = "data directory path is empty";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create data directory " + dir + ": " + ec.message();
        return false;
    }
    // create_directories succeeds quietly on some platforms when a file sits at the path.
    if (!fs::is_directory(dir, ec)) {
        error = "data directory " + dir + " exists but is not a directory";
        return false;
    }
    return true;
}

} // namespace tk
