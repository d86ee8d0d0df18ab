#include "platform/headless/OutputPaths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

namespace fs = std::filesystem;

// The file a path ends at, its folder's links followed (the file itself need not exist).
fs::path Resolved(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    fs::path resolved = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : resolved;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true; // a hard or symbolic link to it
    return Resolved(a) == Resolved(b);
}

} // namespace

std::string OutputPathProblem(const std::string& path, const std::string& storeFile) {
    if (path.empty()) return "no file named";
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return "it is a folder";
        if (S_ISFIFO(st.st_mode)) return "it is a FIFO, not a regular file";
        return "it is a device, not a regular file";
    }
    if (!storeFile.empty())
        for (const char* companion : {"", "-journal", "-wal", "-shm"})
            if (SameFile(path, storeFile + companion))
                return "it is the game's store" + std::string(*companion ? " journal" : "") + " (" +
                       storeFile + companion + "), which a run never overwrites";
    return "";
}

std::string ScriptOutputProblem(const std::string& path, const std::string& folder,
                                const std::string& storeFile, std::string& resolved) {
    fs::path base = folder.empty() ? fs::current_path() : fs::path(folder);
    fs::path target = fs::path(path).is_absolute() ? fs::path(path) : base / path;
    fs::path root = Resolved(base.string());
    fs::path inside = Resolved(target.string()).lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..")
        return "it lies outside " + root.string() + ", the folder the run writes a script's files to";
    resolved = target.string();
    return OutputPathProblem(resolved, storeFile);
}

int OpenOutputFile(const std::string& path, std::string& why) {
    // No O_TRUNC before the file is known to be regular: a FIFO opened for writing without a reader
    // fails at once instead of waiting, and nothing else is emptied.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        close(fd);
        return -1;
    }
    if (ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace tk
