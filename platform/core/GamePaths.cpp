/*
 * Probes folders around the running executable, found through Linux's /proc link, and returns the
 * first match.
 */
#include "platform/core/GamePaths.h"

#include <filesystem>

#ifndef TANKER_SOURCE_DIR
#define TANKER_SOURCE_DIR "."
#endif

namespace tk {

std::string FindGamePath(const std::string& relative, const std::string& marker) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path bin = exe.parent_path();
        for (const fs::path& place : {bin, bin.parent_path(), bin.parent_path() / "share" / "tanker-run"}) {
            fs::path candidate = place / relative;
            if (fs::exists(marker.empty() ? candidate : candidate / marker, ec)) return candidate.string();
        }
    }
    // Returned without an existence check, also when the link cannot be read, so the caller must
    // cope with a missing file.
    return std::string(TANKER_SOURCE_DIR) + "/" + relative;
}

} // namespace tk
