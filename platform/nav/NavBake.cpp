#include "platform/nav/NavBake.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tk {

namespace {
constexpr char kMagic[4] = {'T', 'K', 'N', 'V'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 4 + 4 + 8 + 4 + 4;

// FNV-1a, 64 bits.
struct KeyHash {
    uint64_t value = 0xcbf29ce484222325ull;
    void Add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            value ^= (v >> (i * 8)) & 0xff;
            value *= 0x100000001b3ull;
        }
    }
    void AddMillimetres(float v) {
        Add(static_cast<uint64_t>(std::llround(static_cast<double>(v) * 1000.0)));
    }
};

void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (i * 8)));
}

uint32_t Get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void PutFloats(std::vector<unsigned char>& out, const std::vector<float>& values) {
    for (float f : values) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Put32(out, bits);
    }
}

void GetFloats(const unsigned char* p, size_t count, std::vector<float>& values) {
    values.resize(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits = Get32(p + i * 4);
        std::memcpy(&values[i], &bits, sizeof bits);
    }
}
} // namespace

uint64_t NavBakeKey(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
    KeyHash h;
    for (float f : {settings.cellSize, settings.cellHeight, settings.agentRadius, settings.agentHeight,
                    settings.agentMaxClimb, settings.agentMaxSlope})
        h.AddMillimetres(f);
    h.Add(static_cast<uint64_t>(settings.maxGridCells));
    for (const std::vector<NavBox>* boxes : {&input.walkable, &input.obstacles}) {
        h.Add(boxes->size());
        for (const NavBox& box : *boxes)
            for (const Vector3& c : box.corners) {
                h.AddMillimetres(c.x);
                h.AddMillimetres(c.y);
                h.AddMillimetres(c.z);
            }
    }
    return h.value;
}

std::string NavBakeFileName(uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "nav-%016llx.bin", static_cast<unsigned long long>(key));
    return name;
}

bool WriteNavBake(const std::string& path, const NavBake& bake, std::string& error) {
    if (bake.polyLow.size() != bake.polyHigh.size()) {
        error = "the bake's height ranges differ in length";
        return false;
    }
    std::vector<unsigned char> out(std::begin(kMagic), std::end(kMagic));
    Put32(out, kVersion);
    Put32(out, static_cast<uint32_t>(bake.key));
    Put32(out, static_cast<uint32_t>(bake.key >> 32));
    Put32(out, static_cast<uint32_t>(bake.polyLow.size()));
    Put32(out, static_cast<uint32_t>(bake.tile.size()));
    PutFloats(out, bake.polyLow);
    PutFloats(out, bake.polyHigh);
    out.insert(out.end(), bake.tile.begin(), bake.tile.end());
    std::string temp = path + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        if (!file.flush()) {
            error = "cannot write " + temp;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot move " + temp + " to " + path;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool ReadNavBake(const std::string& path, NavBake& bake, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": no such bake";
        return false;
    }
    std::vector<unsigned char> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (in.size() < kHeaderSize || std::memcmp(in.data(), kMagic, 4) != 0) {
        error = path + ": not a navigation bake";
        return false;
    }
    uint32_t version = Get32(in.data() + 4);
    if (version != kVersion) {
        error = path + ": bake version " + std::to_string(version) + ", expected " + std::to_string(kVersion);
        return false;
    }
    uint64_t key = Get32(in.data() + 8) | static_cast<uint64_t>(Get32(in.data() + 12)) << 32;
    size_t polygons = Get32(in.data() + 16);
    size_t tileSize = Get32(in.data() + 20);
    if (in.size() - kHeaderSize != polygons * 8 + tileSize) {
        error = path + ": the bake is " + std::to_string(in.size()) + " bytes, its header says " +
                std::to_string(kHeaderSize + polygons * 8 + tileSize);
        return false;
    }
    NavBake read;
    read.key = key;
    GetFloats(in.data() + kHeaderSize, polygons, read.polyLow);
    GetFloats(in.data() + kHeaderSize + polygons * 4, polygons, read.polyHigh);
    read.tile.assign(in.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + polygons * 8), in.end());
    bake = std::move(read);
    return true;
}

} // namespace tk
