/*
 * Inflates a gzip stream held in memory chunk by chunk with zlib, and keeps the result only if the
 * stream reaches its proper end within the size limit.
 */
#include "platform/scene_io/Gzip.h"

#include <zlib.h>

namespace tk {

bool InflateGzip(const std::string& packed, std::string& out, std::string& error) {
    constexpr size_t kMaxText = 64u << 20;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) { // 16: a gzip header, not a zlib one
        error = "cannot start inflating";
        return false;
    }
    out.clear();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        // avail_out is what inflate left unused: with 384 bytes left, 16000 of the 16384 are
        // appended.
        out.append(chunk, sizeof chunk - z.avail_out);
        if (out.size() > kMaxText) {
            // Overwrites the code because the stream may have ended in this very chunk, and
            // Z_STREAM_END would pass the test below.
            rc = Z_MEM_ERROR;
            break;
        }
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break; // the stream ends early
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        error = out.size() > kMaxText ? "inflates to more than 64 MB" : "not a whole gzip stream";
        out.clear();
        return false;
    }
    return true;
}

} // namespace tk
