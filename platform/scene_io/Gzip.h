#pragma once
// Inflating gzip data in memory (zlib): the installed game's scene files are stored gzipped.

#include <string>

namespace tk {

/// Inflates the gzip stream `packed` into `out`; false with a reason in `error` when it is damaged or
/// inflates to more than 64 MB (no scene is near that).
bool InflateGzip(const std::string& packed, std::string& out, std::string& error);

} // namespace tk
