/*
 * Packs a navigation mesh tile into a bake file, a fixed header followed by the zlib-compressed
 * tile, and turns such a file back into mesh data. WriteNavBake compresses and checksums the tile;
 * ReadNavBake loads the bytes and passes them to DecodeNavBake, which checks them from the
 * cheapest test to the dearest. Fresh from these readers says nothing about the scene: the caller
 * must compare the stored key with NavBakeKey of its own input. NavMeshCache keeps recent meshes
 * in one static deque without a lock, so its calls must not overlap between threads.
 */
#include "platform/nav/NavBake.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

#include <recastnavigation/DetourNavMesh.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/core/RegularFile.h"
#include "platform/nav/NavTileCheck.h"

namespace tk {

namespace {

constexpr char kMagic[8] = {'T', 'K', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 2; // 2: the tile is stored deflated
// Bumped whenever BuildNavMeshData makes a different mesh from the same input (its fixed Recast
// parameters, its steps), so that every bake of the older builder reads as stale.
constexpr uint64_t kBuilderRevision = 1;
constexpr size_t kCachedMaps = 8;
// No map's tile comes near this; a header that says more is damaged.
constexpr uint64_t kMaxTileBytes = 256ull << 20;

// Copied to and from the file as raw memory in the machine's byte order: 8 + 4 + 4 + 4 * 8 = 48
// bytes, with no padding. Changing the fields means raising kFormat too, or files with the former
// layout would be misread.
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

// 64-bit FNV-1a: each byte is xored in before the multiplication, so the result depends on the
// order in which values are fed.
class Fnv {
public:
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            m_hash ^= b[i];
            m_hash *= 1099511628211ull;
        }
    }
    // Widening to eight bytes gives each number the same length in the stream, so neighbouring
    // values cannot run into one another.
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    // Hashes steps of 0.0001: 1.23456 becomes 12346, and both 0.00004 and -0.00004 become 0.
    // Infinities and NaN share one fixed value, because llround has no defined result for them.
    void Coordinate(float v) {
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

// The count goes in first to mark where a list ends. Without it, moving the first obstacle to the
// end of the walkable list would leave the key unchanged. The order of boxes and corners counts as
// well.
void HashBoxes(Fnv& f, const std::vector<NavBox>& boxes) {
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

// Reads the header from the bake's first bytes; Fresh means only "a header of this format", the key
// is the caller's to compare.
NavBakeStatus ReadHeader(const std::string& bytes, Header& h, std::string& error) {
    if (bytes.size() < sizeof h) {
        error = "the file is shorter than its header";
        return NavBakeStatus::Unreadable;
    }
    // Copied rather than cast, since the string's buffer is not a Header object. The length test
    // above must come first.
    std::memcpy(&h, bytes.data(), sizeof h);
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

// Opens the bake without blocking on a FIFO; Missing when there is nothing at the path.
NavBakeStatus OpenBake(const std::string& path, int& fd, std::string& error) {
    fd = OpenRegularFile(path, error);
    if (fd >= 0) return NavBakeStatus::Fresh;
    // The missing case is known only by this exact text from OpenRegularFile, so the wording there
    // and here must stay the same, or an absent file would read as Unreadable.
    if (error == "no such file") return NavBakeStatus::Missing;
    error = "cannot open the file (" + error + ")";
    return NavBakeStatus::Unreadable;
}

} // namespace

uint64_t NavBakeKey(const NavMeshBuildInput& input, const NavMeshBuildSettings& s) {
    Fnv f;
    f.Int(static_cast<int64_t>(kBuilderRevision));
    // Detour's tile format number is part of the key, so moving to a Detour with another format
    // makes existing bakes stale.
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
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot create " + target.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Detour tiles deflate to about a third; the bakes ship with the game.
    uLongf storedSize = compressBound(static_cast<uLong>(data.tile.size()));
    // Sized for the worst case; compress2 then lowers storedSize to the bytes it really used, and
    // only those are written.
    std::vector<unsigned char> stored(storedSize);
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
    // Taken over the uncompressed tile, so that on reading it also covers the result of inflating.
    h.tileChecksum = Checksum(data.tile);
    h.storedSize = storedSize;
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(storedSize));
        // Flushing brings buffered write errors, such as a full disk, into the stream state before
        // it is tested. The enclosing block closes the file before the rename.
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
        // The message has to be built before this call, which overwrites ec.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

NavBakeStatus ReadNavBakeKey(const std::string& path, uint64_t& key, std::string& error) {
    int fd = -1;
    NavBakeStatus status = OpenBake(path, fd, error);
    if (status != NavBakeStatus::Fresh) return status;
    std::string bytes(sizeof(Header), '\0');
    ssize_t n = read(fd, bytes.data(), bytes.size());
    close(fd);
    // A failed read gives -1 and becomes length 0, so ReadHeader reports it as too short, like a
    // truncated file. `key` stays untouched unless the header passes.
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    Header h{};
    status = ReadHeader(bytes, h, error);
    if (status == NavBakeStatus::Fresh) key = h.key;
    return status;
}

std::shared_ptr<const NavMeshData> ReadNavBake(const std::string& path, NavBakeStatus& status,
                                               std::string& error) {
    int fd = -1;
    status = OpenBake(path, fd, error);
    if (status != NavBakeStatus::Fresh) return nullptr;
    // This open only tells a missing file from one that cannot be opened; the contents are read by
    // path below.
    close(fd);
    std::string bytes;
    // A size beyond this is caught by the header check; the bound keeps a damaged file from being
    // read whole first.
    if (!ReadRegularFile(path, bytes, error, sizeof(Header) + kMaxTileBytes)) {
        status = NavBakeStatus::Unreadable;
        error = "cannot read the file (" + error + ")";
        return nullptr;
    }
    return DecodeNavBake(bytes, status, error);
}

std::shared_ptr<const NavMeshData> DecodeNavBake(const std::string& bytes, NavBakeStatus& status,
                                                 std::string& error) {
    Header h{};
    status = ReadHeader(bytes, h, error);
    if (status != NavBakeStatus::Fresh) return nullptr;
    auto data = std::make_shared<NavMeshData>();
    data->key = h.key;
    data->polygons = h.polygons;
    // Tested before the resize, so that a damaged header cannot ask for a huge allocation.
    if (h.tileSize == 0 || h.tileSize > kMaxTileBytes || h.storedSize == 0 || h.storedSize > kMaxTileBytes) {
        status = NavBakeStatus::Unreadable;
        error = "the header gives a tile of " + std::to_string(h.tileSize) + " bytes stored in " +
                std::to_string(h.storedSize);
        return nullptr;
    }
    // The subtraction cannot wrap, as ReadHeader has refused anything shorter than the header. The
    // match is exact: a storedSize of 1000 needs 1048 bytes, and trailing bytes are refused too.
    if (bytes.size() - sizeof h != h.storedSize) {
        status = NavBakeStatus::Unreadable;
        error = "the file's length does not match its header";
        return nullptr;
    }
    data->tile.resize(static_cast<size_t>(h.tileSize));
    // Goes in as the buffer's capacity and comes out as the bytes produced. A stream that ends
    // early still returns Z_OK, hence the second comparison.
    uLongf inflated = static_cast<uLongf>(h.tileSize);
    if (uncompress(data->tile.data(), &inflated, reinterpret_cast<const Bytef*>(bytes.data() + sizeof h),
                   static_cast<uLong>(h.storedSize)) != Z_OK ||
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
    // Whole is not sound: a tile that lies is treated as a bake of something else, and the mesh is
    // built again.
    std::string unsound;
    if (!CheckNavTile(data->tile, unsound)) {
        status = NavBakeStatus::Stale;
        error = "its tile does not hold together: " + unsound;
        return nullptr;
    }
    int32_t polygons = 0;
    // The tile begins with Detour's own header, whose count must agree with the one callers get in
    // `polygons`.
    std::memcpy(&polygons, data->tile.data() + offsetof(dtMeshHeader, polyCount), sizeof polygons);
    if (polygons != h.polygons) {
        status = NavBakeStatus::Stale;
        error = "its header counts " + std::to_string(h.polygons) + " polygons, its tile " +
                std::to_string(polygons);
        return nullptr;
    }
    return data;
}

// A hit does not move the entry, so meshes are dropped by age of insertion, not by last use.
std::shared_ptr<const NavMeshData> NavMeshCache::Find(uint64_t key) {
    for (const auto& d : Cache())
        if (d->key == key) return d;
    return nullptr;
}

// Null and keys already held are ignored, so the first mesh under a key stays. A ninth mesh pushes
// out the oldest, which lives on while someone still holds its pointer.
void NavMeshCache::Add(std::shared_ptr<const NavMeshData> data) {
    if (!data || Find(data->key)) return;
    Cache().push_back(std::move(data));
    while (Cache().size() > kCachedMaps)
        Cache().pop_front();
}

void NavMeshCache::Clear() {
    Cache().clear();
}

// "scenes/a.json" gives "scenes/nav/a.nav". Only the last extension is replaced, so "a.b.json"
// gives "a.b.nav".
std::string NavBakePathFor(const std::string& scenePath) {
    std::filesystem::path p(scenePath);
    return (p.parent_path() / "nav" / (p.stem().string() + ".nav")).string();
}

} // namespace tk
