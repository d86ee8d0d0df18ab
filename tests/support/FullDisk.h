#pragma once
// A full disk for the store's tests. Where the machine lets a test mount (root, or a user namespace),
// a small tmpfs in a private mount namespace of a forked child, filled up with a file; elsewhere an
// SQLite file layer over the default one that fails every write with "database or disk is full" while
// the disk is set full. The test body runs in the child either way and returns its verdict.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tk::test {

class FullDisk {
public:
    /// Runs `body(disk)` in a child process on a disk of its own under `dir`; returns the child's exit
    /// code (128 + signal when it was killed). `body` fills and frees the disk through `disk`.
    static int Run(const std::filesystem::path& dir, const std::function<int(FullDisk&)>& body) {
        pid_t pid = fork();
        if (pid == 0) {
            int code = 99;
            try {
                FullDisk disk(dir);
                code = body(disk);
            } catch (...) {}
            _exit(code);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    /// True on a real tmpfs, false when writes fail through the injected file layer.
    [[nodiscard]] bool mounted() const { return m_mounted; }
    /// Where the store goes.
    [[nodiscard]] const std::filesystem::path& dir() const { return m_dir; }

    /// Fills the disk to the last byte (or makes every write fail).
    void Fill() {
        if (!m_mounted) {
            Injected() = true;
            return;
        }
        int fd = open((m_dir / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0) return;
        char block[4096];
        std::memset(block, 'x', sizeof block);
        for (size_t size = sizeof block; size > 0; size /= 2)
            while (write(fd, block, size) == static_cast<ssize_t>(size)) {}
        close(fd);
    }
    /// Frees the disk again.
    void Free() {
        Injected() = false;
        std::error_code ec;
        std::filesystem::remove(m_dir / "filler", ec);
    }

private:
    explicit FullDisk(const std::filesystem::path& dir) : m_dir(dir / "disk") {
        std::filesystem::create_directories(m_dir);
        // 64 KB holds an empty store and its journal, and fills up at once.
        m_mounted = unshare(CLONE_NEWNS) == 0 &&
                    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    mount("tmpfs", m_dir.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!m_mounted) InstallFailingLayer();
    }

    static bool& Injected() {
        static bool full = false;
        return full;
    }

    // The default file layer with writes that fail while the disk is "full".
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_vfs*& Real() {
        static sqlite3_vfs* real = nullptr;
        return real;
    }
    static sqlite3_io_methods& Methods() {
        static sqlite3_io_methods methods{};
        return methods;
    }
    static sqlite3_file* RealOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static void InstallFailingLayer() {
        static sqlite3_vfs vfs{};
        if (Real()) return;
        Real() = sqlite3_vfs_find(nullptr);
        vfs = *Real();
        vfs.zName = "tanker-full-disk";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
        vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
            auto* file = reinterpret_cast<File*>(f);
            file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
            int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
            if (rc != SQLITE_OK || file->real->pMethods == nullptr) {
                file->base.pMethods = nullptr;
                return rc;
            }
            sqlite3_io_methods& m = Methods();
            m = *file->real->pMethods;
            m.xClose = [](sqlite3_file* x) { return RealOf(x)->pMethods->xClose(RealOf(x)); };
            m.xRead = [](sqlite3_file* x, void* p, int n, sqlite3_int64 at) {
                return RealOf(x)->pMethods->xRead(RealOf(x), p, n, at);
            };
            m.xWrite = [](sqlite3_file* x, const void* p, int n, sqlite3_int64 at) {
                if (Injected()) return SQLITE_FULL;
                return RealOf(x)->pMethods->xWrite(RealOf(x), p, n, at);
            };
            m.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) {
                return RealOf(x)->pMethods->xTruncate(RealOf(x), size);
            };
            m.xSync = [](sqlite3_file* x, int how) { return RealOf(x)->pMethods->xSync(RealOf(x), how); };
            m.xFileSize = [](sqlite3_file* x, sqlite3_int64* size) {
                return RealOf(x)->pMethods->xFileSize(RealOf(x), size);
            };
            m.xLock = [](sqlite3_file* x, int level) { return RealOf(x)->pMethods->xLock(RealOf(x), level); };
            m.xUnlock = [](sqlite3_file* x, int level) {
                return RealOf(x)->pMethods->xUnlock(RealOf(x), level);
            };
            m.xCheckReservedLock = [](sqlite3_file* x, int* out) {
                return RealOf(x)->pMethods->xCheckReservedLock(RealOf(x), out);
            };
            m.xFileControl = [](sqlite3_file* x, int op, void* arg) {
                return RealOf(x)->pMethods->xFileControl(RealOf(x), op, arg);
            };
            m.xSectorSize = [](sqlite3_file* x) { return RealOf(x)->pMethods->xSectorSize(RealOf(x)); };
            m.xDeviceCharacteristics = [](sqlite3_file* x) {
                return RealOf(x)->pMethods->xDeviceCharacteristics(RealOf(x));
            };
            // Shared memory and memory maps are not used by the store (rollback journal, no mmap).
            m.iVersion = 1;
            file->base.pMethods = &m;
            return SQLITE_OK;
        };
        sqlite3_vfs_register(&vfs, 1);
    }

    std::filesystem::path m_dir;
    bool m_mounted = false;
};

} // namespace tk::test
