/*
 * Keeps built navigation meshes on disk and in a small memory cache, both identified by a key
 * hashed from the build input. WriteNavBake stores a header and the deflated tile; ReadNavBake
 * checks the header, the length, the inflated size and the checksum, in that order, before it
 * returns any data. ReadNavBakeKey stops after the header. Neither reader compares the key: the
 * caller does that with the result of NavBakeKey.
 */
#include "platform/nav/NavBake.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

#include <recastnavigation/DetourNavMesh.h>
#include <zlib.h>

namespace tk {

namespace {

// Eight bytes with no terminator, so it is compared with memcmp and not as a string.
constexpr char kMagic[8] = {'T', 'K', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 2; // 2: the tile is stored deflated
// Bumped whenever BuildNavMeshData makes a different mesh from the same input (its fixed Recast
// parameters, its steps), so that every bake of the older builder reads as stale.
constexpr uint64_t kBuilderRevision = 1;
constexpr size_t kCachedMaps = 8;

// The layout is the file format: 8 + 4 + 4 bytes and four 8-byte numbers make 48 with no padding.
// A change to the fields needs a new kFormat, or older files would be misread.
struct Header {
    char magic[8];
    uint32_t format;
    int32_t polygons;
    uint64_t key;
    uint64_t tileSize;     ///< bytes of the tile, inflated
    uint64_t tileChecksum; ///< of the inflated tile
    uint64_t storedSize;   ///< bytes of the deflated tile that follows the header
};
static_assert(sizeof(Header) == 48, "the bake header is written as it lies in memory");

// The 64-bit FNV-1a hash: each byte is xored in and the result multiplied, wrapping on overflow,
// so the order of the input counts. Its values are stored in the bakes, so any change here makes
// existing files fail their checksum.
class Fnv {
public:
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            m_hash ^= b[i];
            m_hash *= 1099511628211ull;
        }
    }
    // Widened to eight bytes, so a value hashes the same whatever integer type it came from.
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Coordinate(float v) {
        // Rounded to a ten-thousandth, so float noise does not change the key: 1.00004 and 1.0
        // both give 10000. NaN and infinity have no rounded value and share one fixed number.
        Int(std::isfinite(v) ? std::llround(static_cast<double>(v) * 1e4) : INT64_MIN);
    }
    [[nodiscard]] uint64_t value() const { return m_hash; }

private:
    uint64_t m_hash = 14695981039346656037ull;
};

uint64_t Checksum(const std::vector<unsigned char>& bytes) {
    Fnv f;
    f.Bytes(bytes.data(), bytes.size());
    return f.value();
}

void HashBoxes(Fnv& f, const std::vector<NavBox>& boxes) {
    // The count marks where a list ends; without it, moving the last walkable box to the front of
    // the obstacles would give the same key.
    f.Int(static_cast<int64_t>(boxes.size()));
    for (const NavBox& b : boxes)
        for (const Vector3& c : b.corners) {
            f.Coordinate(c.x);
            f.Coordinate(c.y);
            f.Coordinate(c.z);
        }
}

std::deque<std::shared_ptr<const NavMeshData>>& Cache() {
    static std::deque<std::shared_ptr<const NavMeshData>> cache;
    return cache;
}

// Reads the header; Fresh means only "a header of this format", the key is the caller's to compare.
NavBakeStatus ReadHeader(std::ifstream& in, const std::string& path, Header& h, std::string& error) {
    if (!in) {
        std::error_code ec;
        // Missing leaves `error` untouched, as an absent bake is told by the status alone.
        if (!std::filesystem::exists(path, ec)) return NavBakeStatus::Missing;
        error = "cannot open the file";
        return NavBakeStatus::Unreadable;
    }
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) {
        error = "the file is shorter than its header";
        return NavBakeStatus::Unreadable;
    }
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        error = "not a navigation bake";
        return NavBakeStatus::Unreadable;
    }
    if (h.format != kFormat) {
        error = "bake format " + std::to_string(h.format) + ", this game reads " + std::to_string(kFormat);
        return NavBakeStatus::Unreadable;
    }
    return NavBakeStatus::Fresh;
}

} // namespace

// Whatever shapes the mesh has to go into the key. A new build setting left out here would let
// bakes made with its old value pass as current. The boxes are hashed in order, so the same boxes
// in another order give another key.
uint64_t NavBakeKey(const NavMeshBuildInput& input, const NavMeshBuildSettings& s) {
    Fnv f;
    f.Int(static_cast<int64_t>(kBuilderRevision));
    f.Int(DT_NAVMESH_VERSION);
    for (float v : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope})
        f.Coordinate(v);
    f.Int(s.maxGridCells);
    HashBoxes(f, input.walkable);
    HashBoxes(f, input.obstacles);
    return f.value();
}

const char* NavBakeStatusName(NavBakeStatus status) {
    switch (status) {
    case NavBakeStatus::NotExpected:
        return "not expected";
    case NavBakeStatus::Fresh:
        return "fresh";
    case NavBakeStatus::Missing:
        return "missing";
    case NavBakeStatus::Stale:
        return "stale";
    case NavBakeStatus::Unreadable:
        return "unreadable";
    }
    return "?";
}

bool WriteNavBake(const std::string& path, const NavMeshData& data, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // A bare file name has no parent, and there is then no directory to create.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot create " + target.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Detour tiles deflate to about a third; the bakes ship with the game.
    uLongf storedSize = compressBound(static_cast<uLong>(data.tile.size()));
    std::vector<unsigned char> stored(storedSize);
    // The buffer has zlib's worst-case size; the call lowers storedSize to the bytes really used,
    // and only those are written.
    if (compress2(stored.data(), &storedSize, data.tile.data(), static_cast<uLong>(data.tile.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        error = "cannot compress the tile";
        return false;
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.polygons = data.polygons;
    h.key = data.key;
    h.tileSize = data.tile.size();
    // Taken over the inflated tile, so it checks the decompression as well as the stored bytes.
    h.tileChecksum = Checksum(data.tile);
    h.storedSize = storedSize;
    // Written beside the target and then renamed over it, so a failed write leaves the earlier
    // bake whole and the rename stays within one directory.
    std::string temporary = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename, which some systems refuse for
        // an open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(storedSize));
        // Brings out write errors such as a full disk before the stream is tested.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary;
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        error = "cannot move " + temporary + " to " + path + ": " + ec.message();
        // Reuses `ec`, so the message has to be built before this.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

NavBakeStatus ReadNavBakeKey(const std::string& path, uint64_t& key, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    Header h{};
    NavBakeStatus status = ReadHeader(in, path, h, error);
    // On any other status the caller's key keeps its value.
    if (status == NavBakeStatus::Fresh) key = h.key;
    return status;
}

std::shared_ptr<const NavMeshData> ReadNavBake(const std::string& path, NavBakeStatus& status,
                                               std::string& error) {
    std::ifstream in(path, std::ios::binary);
    Header h{};
    // Fresh from the header is only provisional: each later check that fails turns it into
    // Unreadable and returns null.
    status = ReadHeader(in, path, h, error);
    if (status != NavBakeStatus::Fresh) return nullptr;
    auto data = std::make_shared<NavMeshData>();
    data->key = h.key;
    data->polygons = h.polygons;
    // A size beyond the file is caught by the read; this only keeps a damaged header from asking for
    // gigabytes first.
    constexpr uint64_t kMaxTile = 256ull << 20;
    // Both sizes are used to allocate buffers below, so each must be above zero and at most 256
    // MiB.
    if (h.tileSize == 0 || h.tileSize > kMaxTile || h.storedSize == 0 || h.storedSize > kMaxTile) {
        status = NavBakeStatus::Unreadable;
        error = "the header gives a tile of " + std::to_string(h.tileSize) + " bytes stored in " +
                std::to_string(h.storedSize);
        return nullptr;
    }
    std::vector<unsigned char> stored(static_cast<size_t>(h.storedSize));
    // The length must match exactly: with a storedSize of 1000 the file has 1048 bytes. A shorter
    // one fails the read, and a longer one still has a byte to peek at.
    if (!in.read(reinterpret_cast<char*>(stored.data()), static_cast<std::streamsize>(h.storedSize)) ||
        in.peek() != std::char_traits<char>::eof()) {
        status = NavBakeStatus::Unreadable;
        error = "the file's length does not match its header";
        return nullptr;
    }
    data->tile.resize(static_cast<size_t>(h.tileSize));
    uLongf inflated = static_cast<uLongf>(h.tileSize);
    // Data too large for the buffer is an error in zlib, but data that inflates to less still
    // returns Z_OK, hence the second test.
    if (uncompress(data->tile.data(), &inflated, stored.data(), static_cast<uLong>(h.storedSize)) != Z_OK ||
        inflated != h.tileSize) {
        status = NavBakeStatus::Unreadable;
        error = "the tile does not inflate to its size (a damaged file)";
        return nullptr;
    }
    if (Checksum(data->tile) != h.tileChecksum) {
        status = NavBakeStatus::Unreadable;
        error = "the tile's checksum does not match (a damaged file)";
        return nullptr;
    }
    return data;
}

// Hands out shared ownership, so a mesh in use outlives its removal from the cache by Add or
// Clear.
std::shared_ptr<const NavMeshData> NavMeshCache::Find(uint64_t key) {
    for (const auto& d : Cache())
        if (d->key == key) return d;
    return nullptr;
}

void NavMeshCache::Add(std::shared_ptr<const NavMeshData> data) {
    // A key already present keeps its first mesh and its place in the queue. The oldest addition
    // leaves first, however recently it was found: a ninth mesh pushes out the first.
    if (!data || Find(data->key)) return;
    Cache().push_back(std::move(data));
    while (Cache().size() > kCachedMaps)
        Cache().pop_front();
}

void NavMeshCache::Clear() {
    Cache().clear();
}

std::string NavBakePathFor(const std::string& scenePath) {
    std::filesystem::path p(scenePath);
    // Only the last extension is replaced: "maps/a.b.scene" gives "maps/nav/a.b.nav". Scenes in
    // one directory that differ only in extension share a bake path.
    return (p.parent_path() / "nav" / (p.stem().string() + ".nav")).string();
}

} // namespace tk
