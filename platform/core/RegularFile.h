#pragma once
// Reading the game's files safely: every file is opened without blocking and used only when it is a
// regular file, so that a FIFO or a device in place of a scene, a bake or a script is refused with a
// reason instead of hanging the open or never ending, and reads are bounded.

#include <cstddef>
#include <string>

namespace tk {

/// Largest file a reader takes whole, in bytes: far above any scene, prefab or settings file.
inline constexpr size_t kMaxReadFileBytes = size_t{256} << 20;

/// Opens `path` for reading (non-blocking, so that a FIFO cannot hold the open up) and checks that it
/// is a regular file. Returns the descriptor, or -1 with the reason in `why` ("no such file", "not a
/// regular file (a FIFO)", the system's message).
[[nodiscard]] int OpenRegularFile(const std::string& path, std::string& why);

/// True when `path` is a regular file that opens for reading (checked without blocking), for files a
/// library opens itself (sounds, fonts); otherwise false with the reason in `why`.
bool IsReadableRegularFile(const std::string& path, std::string& why);

/// Reads the whole regular file at `path`, at most `maxBytes` of it; false with the reason in `why`
/// when it cannot be opened, is not a regular file, is larger or does not read.
bool ReadRegularFile(const std::string& path, std::string& out, std::string& why,
                     size_t maxBytes = kMaxReadFileBytes);

/// The lines of a regular file, read a buffer at a time: a file of any length takes little memory.
class LineReader {
public:
    enum class Result {
        Line,    ///< `line` holds the next line, without its '\n'
        End,     ///< no more lines
        TooLong, ///< the next line is longer than the limit (the rest of the file is not read)
        Error,   ///< the file did not read; why() says why
    };

    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    /// Opens `path` as OpenRegularFile does; false with the reason in `why`.
    bool Open(const std::string& path, std::string& why);
    /// The next line, of at most `maxLength` bytes.
    Result Next(std::string& line, size_t maxLength);
    [[nodiscard]] const std::string& why() const { return m_why; }

private:
    bool Fill();

    int m_fd = -1;
    std::string m_buffer;
    size_t m_at = 0;
    bool m_eof = false;
    std::string m_why;
};

} // namespace tk
