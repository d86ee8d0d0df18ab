/*
 * Opens files in a way that cannot hang and hands them on either whole or line by line. Both ways
 * in go through OpenRegularFile, which passes on a descriptor only after checking its type, and
 * each caller then closes what it received. LineReader keeps its descriptor between calls: Next
 * cuts lines out of a buffer and calls Fill when that buffer holds no complete line.
 */
#include "platform/core/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// read() that goes on after a signal.
ssize_t ReadSome(int fd, char* into, size_t size) {
    ssize_t n;
    do {
        n = read(fd, into, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

} // namespace

// The type is checked with fstat on the open descriptor, not on the path, so the file checked is
// the file later read. On success the caller owns the descriptor and `why` is left alone.
int OpenRegularFile(const std::string& path, std::string& why) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = errno == ENOENT ? "no such file" : std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = std::string(KindOf(st.st_mode)) + ", not a regular file";
        close(fd);
        return -1;
    }
    // A regular file never blocks; reads go on as plain reads.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool IsReadableRegularFile(const std::string& path, std::string& why) {
    int fd = OpenRegularFile(path, why);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool ReadRegularFile(const std::string& path, std::string& out, std::string& why, size_t maxBytes) {
    int fd = OpenRegularFile(path, why);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = "larger than " + std::to_string(maxBytes >> 20) + " MB";
        close(fd);
        return false;
    }
    // Up to here a failure leaves `out` as it was; a failure further down can leave part of the
    // file in it.
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ReadSome(fd, chunk, sizeof chunk);
        if (n < 0) {
            why = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > maxBytes) { // grew while it was read
            why = "larger than " + std::to_string(maxBytes >> 20) + " MB";
            close(fd);
            return false;
        }
        out.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

LineReader::~LineReader() {
    if (m_fd >= 0) close(m_fd);
}

bool LineReader::Open(const std::string& path, std::string& why) {
    if (m_fd >= 0) close(m_fd);
    m_buffer.clear();
    m_at = 0;
    m_eof = false;
    m_fd = OpenRegularFile(path, why);
    return m_fd >= 0;
}

bool LineReader::Fill() {
    if (m_eof || m_fd < 0) return false;
    // Dropping the lines already handed out leaves just the unfinished one, so memory does not
    // grow with the file.
    m_buffer.erase(0, m_at);
    m_at = 0;
    char chunk[65536];
    ssize_t n = ReadSome(m_fd, chunk, sizeof chunk);
    if (n < 0) {
        m_why = std::strerror(errno);
        m_eof = true;
        return false;
    }
    if (n == 0) {
        m_eof = true;
        return false;
    }
    m_buffer.append(chunk, static_cast<size_t>(n));
    return true;
}

LineReader::Result LineReader::Next(std::string& line, size_t maxLength) {
    for (;;) {
        size_t end = m_buffer.find('\n', m_at);
        size_t length = (end == std::string::npos ? m_buffer.size() : end) - m_at;
        // An unfinished line is measured too, so the buffer stops growing at about `maxLength`
        // plus one chunk. `m_at` does not move, so the same call again gives TooLong again.
        if (length > maxLength) return Result::TooLong;
        if (end != std::string::npos) {
            line.assign(m_buffer, m_at, length);
            m_at = end + 1;
            return Result::Line;
        }
        if (!Fill()) {
            if (!m_why.empty()) return Result::Error;
            // For "ab\ncd", the first call returns "ab" and sets `m_at` to 3; the second meets the
            // end of the file and returns "cd"; the third ends here.
            if (m_at >= m_buffer.size()) return Result::End;
            line.assign(m_buffer, m_at, std::string::npos); // the last line has no '\n'
            m_at = m_buffer.size();
            return Result::Line;
        }
    }
}

} // namespace tk
