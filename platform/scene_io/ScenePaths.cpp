/*
 * Two separate tests of a file name taken from a scene: the first looks only at its text, the
 * second asks the filesystem where the path really leads. Both accept with true, and write `why`
 * only on refusal, worded to follow the name.
 */
#include "platform/scene_io/ScenePaths.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace tk {

bool IsPlainSceneName(const std::string& name, std::string& why) {
    if (name.empty()) return why = "is empty", false;
    if (name.size() > kMaxSceneNameLength)
        return why = "is longer than " + std::to_string(kMaxSceneNameLength) + " characters", false;
    if (name.front() == '/') return why = "is an absolute path; names stay inside the scenes folder", false;
    size_t start = 0;
    // The bound is <= so that a trailing '/' is caught: "props/" gives "props", then an empty part
    // at start 6.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty()) return why = "has an empty path part", false;
        if (part == "." || part == "..")
            return why = "climbs out with \"" + part + "\"; names stay inside the scenes folder", false;
        for (char c : part) {
            auto u = static_cast<unsigned char>(c);
            if (!std::isalnum(u) && c != '-' && c != '_' && c != '.')
                return why = "holds a character other than letters, digits, '-', '_', '.' and '/'", false;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

bool StaysInside(const std::string& folder, const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Looks at the entry itself, not at a link's target. No entry, or a status that cannot be
    // read, is accepted here.
    if (!fs::exists(fs::symlink_status(path, ec))) return true;
    fs::path target = fs::weakly_canonical(path, ec);
    if (ec) return true; // what cannot be resolved cannot be opened either; the read says why
    fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return true;
    // Compared part by part: against /game/scenes, /game/scenes/a.json gives "a.json", while
    // /elsewhere/x.json gives "../../elsewhere/x.json" and is refused.
    fs::path relative = target.lexically_relative(root);
    if (!relative.empty() && *relative.begin() != "..") return true;
    why = "is a link to " + target.string() + ", outside " + root.string();
    return false;
}

} // namespace tk
