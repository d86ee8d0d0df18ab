/*
 * Follows a navigation mesh from geometry to file and back: boxes are built into a Detour tile,
 * stored with a key derived from the geometry and settings, then read again when a level loads. A
 * bake that is missing, stale or unreadable must cost only a log line, as the level then builds
 * its mesh itself. Meshes are also shared through `NavMeshCache`, which outlives a single engine,
 * so tests that must see the file used clear it before loading. The later tests falsify single
 * fields of a tile to show that a valid checksum is not enough.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>
#include <sys/stat.h>

#include "platform/headless/CommandLine.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/NavBakeTool.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavMeshService.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/scene_io/BuildList.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TempDir;
using test::TestEngine;

// The bits of `i` pick the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z. With center
// (0, -0.5, 0) and size (40, 1, 40), corner 5 has bits 0 and 2 set and lies at (20, -1, 20).
NavBox AxisBox(Vector3 center, Vector3 size) {
    NavBox box;
    for (int i = 0; i < 8; ++i)
        box.corners[static_cast<size_t>(i)] = {center.x + ((i & 1) ? 0.5f : -0.5f) * size.x,
                                               center.y + ((i & 2) ? 0.5f : -0.5f) * size.y,
                                               center.z + ((i & 4) ? 0.5f : -0.5f) * size.z};
    return box;
}

// The ground's top is at y = 0 and the shop stands on it, covering 5 m to each side of `shopX` and
// of z = 0. Moving `shopX` is the way the tests change the geometry.
NavMeshBuildInput GroundAndShop(float shopX) {
    NavMeshBuildInput in;
    in.walkable.push_back(AxisBox({0, -0.5f, 0}, {40, 1, 40}));
    in.obstacles.push_back(AxisBox({shopX, 5, 0}, {10, 10, 10}));
    return in;
}

// The key decides whether a stored bake still fits, so it must change with anything that changes
// the mesh, yet stay put when a coordinate differs only by float rounding. A shift of 0.000001 m
// vanishes in steps of 0.1 mm; one of 0.01 m is 100 steps.
TEST(NavBakeKey, FollowsEveryInputAndSettingButNotRoundingNoise) {
    NavMeshBuildSettings settings;
    uint64_t base = NavBakeKey(GroundAndShop(0), settings);
    EXPECT_EQ(NavBakeKey(GroundAndShop(0), settings), base);
    EXPECT_EQ(NavBakeKey(GroundAndShop(1e-6f), settings), base) << "below the key's 0.1 mm";
    EXPECT_NE(NavBakeKey(GroundAndShop(0.01f), settings), base);

    NavMeshBuildInput noShop = GroundAndShop(0);
    noShop.obstacles.clear();
    EXPECT_NE(NavBakeKey(noShop, settings), base);
    // The same box as ground instead of obstacle is other geometry.
    NavMeshBuildInput swapped = GroundAndShop(0);
    // The box is copied before the obstacles are cleared; in the other order `back()` would be
    // called on an empty list.
    swapped.walkable.push_back(swapped.obstacles.back());
    swapped.obstacles.clear();
    EXPECT_NE(NavBakeKey(swapped, settings), base);

    NavMeshBuildSettings other = settings;
    other.agentRadius = 0.35f;
    EXPECT_NE(NavBakeKey(GroundAndShop(0), other), base);
    // Back to the base settings, so that the cell size alone accounts for the next difference.
    other = settings;
    other.cellSize = 0.2f;
    EXPECT_NE(NavBakeKey(GroundAndShop(0), other), base);
}

// Builds anew on each call, so callers are free to spoil the tile they get. Key and polygon count
// come from the same input and build as the tile, which makes the result consistent until a test
// alters it.
NavMeshData BuiltData() {
    NavMeshBuildInput in = GroundAndShop(0);
    NavMeshBuildResult r = BuildNavMeshData(in, {});
    EXPECT_EQ(r.outcome, NavMeshBuildOutcome::Built);
    NavMeshData d;
    d.key = NavBakeKey(in, {});
    d.polygons = r.polygons;
    d.tile = std::move(r.data);
    return d;
}

TEST(NavBakeFile, RoundTripsAndRefusesMissingAndDamagedFiles) {
    TempDir dir;
    NavMeshData data = BuiltData();
    // The test does not create the "nav" folder, so writing has to.
    std::string path = dir.File("nav/town.nav");
    std::string error;
    ASSERT_TRUE(WriteNavBake(path, data, error)) << error;
    // The temporary name next to the target must be gone once the write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    NavBakeStatus status;
    // The reader gets a path and no geometry, so Fresh here says only that the file is intact.
    // Whether its key fits the scene is decided by the code that knows the scene.
    std::shared_ptr<const NavMeshData> back = ReadNavBake(path, status, error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(status, NavBakeStatus::Fresh);
    EXPECT_EQ(back->key, data.key);
    EXPECT_EQ(back->polygons, data.polygons);
    EXPECT_EQ(back->tile, data.tile);
    // The key can also be read by itself, without handing back the mesh, and must agree with the
    // full read.
    uint64_t key = 0;
    EXPECT_EQ(ReadNavBakeKey(path, key, error), NavBakeStatus::Fresh);
    EXPECT_EQ(key, data.key);

    EXPECT_EQ(ReadNavBake(dir.File("nav/none.nav"), status, error), nullptr);
    EXPECT_EQ(status, NavBakeStatus::Missing);

    std::string bytes;
    {
        // The inner scope closes the stream before the damaged copies are made.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Damage {
        const char* what;
        std::string bytes;
        const char* message;
    };
    std::string flipped = bytes;
    // One bit changes in the middle of the file while the length stays the same, so the length
    // check cannot catch it and the content check has to.
    flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x40);
    std::string badMagic = bytes;
    badMagic[0] = 'X';
    const Damage cases[] = {
        {"cut short", bytes.substr(0, bytes.size() - 10), "length does not match"},
        {"one byte longer", bytes + "x", "length does not match"},
        {"header cut", bytes.substr(0, 12), "shorter than its header"},
        {"a flipped bit", flipped, "a damaged file"},
        {"another file", badMagic, "not a navigation bake"},
    };
    for (const Damage& d : cases) {
        std::string damaged = dir.Write("nav/damaged.nav", d.bytes);
        // Cleared for each case, so a message left by the previous one cannot satisfy the search
        // below.
        error.clear();
        EXPECT_EQ(ReadNavBake(damaged, status, error), nullptr) << d.what;
        EXPECT_EQ(status, NavBakeStatus::Unreadable) << d.what;
        EXPECT_NE(error.find(d.message), std::string::npos) << d.what << ": " << error;
    }
}

// A scenes folder with one level whose shop stands at `shopX`, and a menu without navigation.
void WriteScenes(const TempDir& dir, float shopX) {
    // Indices 1 and 2 name the same file, which lets the tests show that baking and reporting go
    // by scene file and not by build index.
    dir.Write("scenes/build.json", R"({"scenes": [{"index": 0, "name": "menu", "file": "menu.json"},
      {"index": 1, "name": "town", "file": "town.json"}, {"index": 2, "name": "town2", "file": "town.json"}]})");
    dir.Write("scenes/menu.json", R"({"objects": [{"id": "a", "name": "A"}]})");
    // The same shapes as `GroundAndShop`, written as a scene: a 40 by 40 m surface whose top is at
    // y = 0, and a 10 m cube as obstacle. Rewriting the file with another `shopX` leaves an
    // existing bake in place, which is how a bake becomes stale.
    dir.Write("scenes/town.json", R"({"objects": [
      {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "NavMeshSurface", "fields": {"size": [40, 1, 40]}}]},
      {"id": "shop", "name": "Shop", "transform": {"position": [)" +
                                      std::to_string(shopX) + R"(, 5, 0]},
       "components": [{"type": "NavMeshObstacle", "fields": {"size": [10, 10, 10]}}]}]})");
}

// An engine of its own with one level loaded from the folder, by default the town at index 1. The
// build list and the scene source must be set before the load, which looks the index up in them.
// Problems in the build list are collected but not checked here.
struct Loaded {
    TestEngine t;
    NavMeshService& nav() { return t.engine.service<NavMeshService>(); }
    explicit Loaded(const TempDir& dir, int index = 1) {
        std::vector<SceneProblem> problems;
        t.engine.scenes().SetBuildList(ReadBuildList(dir.File("scenes"), problems));
        t.engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir.File("scenes")));
        t.engine.LoadSceneNow(index);
    }
    // Keeps only the lines about bakes, so that other messages of the same level do not disturb
    // the counts.
    [[nodiscard]] std::vector<std::string> bakeLines(LogLevel level) const {
        std::vector<std::string> out;
        for (const std::string& l : t.log.Of(level))
            if (l.find("Navigation bake") != std::string::npos) out.push_back(l);
        return out;
    }
};

TEST(NavBake, ALevelLoadsItsBakeAndReportsAMissingOrStaleOneOnce) {
    TempDir dir;
    WriteScenes(dir, 0);
    // A mesh left in the cache by an earlier test with equal geometry would otherwise hide where
    // this one comes from.
    NavMeshCache::Clear();
    std::string bake = dir.File("scenes/nav/town.nav");
    int builtPolygons = 0;
    {
        Loaded missing(dir);
        EXPECT_EQ(missing.nav().bakeStatus(), NavBakeStatus::Missing);
        // The path follows from the scene file: scenes/town.json looks for scenes/nav/town.nav.
        EXPECT_EQ(missing.nav().bakePath(), bake);
        ASSERT_TRUE(missing.nav().hasNavMesh());
        // Kept as the reference for the mesh that is later read from the file.
        builtPolygons = missing.nav().polygonCount();
        missing.t.engine.LoadSceneNow(2); // the same file under another build index: reported once
        // A missing bake is reported as information, while a stale or damaged one is a warning.
        ASSERT_EQ(missing.bakeLines(LogLevel::Info).size(), 1u);
        EXPECT_NE(missing.bakeLines(LogLevel::Info)[0].find(bake + " is missing"), std::string::npos);
        EXPECT_NE(missing.bakeLines(LogLevel::Info)[0].find("tanker-run --bake-nav"), std::string::npos);
        EXPECT_TRUE(missing.bakeLines(LogLevel::Warning).empty());
    }

    std::vector<NavBakeReport> baked = BakeNav(dir.File("scenes"));
    ASSERT_EQ(baked.size(), 1u) << "one file for two build indices, none for the menu";
    EXPECT_TRUE(baked[0].written) << baked[0].detail;
    // The report gives the state found before baking, so it says Missing although the file has
    // just been written.
    EXPECT_EQ(baked[0].status, NavBakeStatus::Missing);
    EXPECT_FALSE(std::filesystem::exists(dir.File("scenes/nav/menu.nav")));

    {
        NavMeshCache::Clear(); // the mesh must come from the file
        Loaded fresh(dir);
        EXPECT_EQ(fresh.nav().bakeStatus(), NavBakeStatus::Fresh);
        // A fitting bake passes in silence: the log must be empty, not merely free of bake lines.
        EXPECT_TRUE(fresh.t.log.lines.empty());
        EXPECT_EQ(fresh.nav().polygonCount(), builtPolygons);
        std::vector<Vector3> corners;
        EXPECT_EQ(fresh.nav().CalculatePath({-15, 0, 0}, {15, 0, 0}, corners), NavPathStatus::Complete);
        // The shop covers x from -5 to 5 and z from -5 to 5, right across the line from -15 to 15.
        // A straight path would have two corners, start and end, so a third proves the detour.
        EXPECT_GE(corners.size(), 3u) << "the path goes round the shop";
    }

    WriteScenes(dir, 8); // the shop moves: the bake no longer fits
    {
        Loaded stale(dir);
        EXPECT_EQ(stale.nav().bakeStatus(), NavBakeStatus::Stale);
        ASSERT_EQ(stale.bakeLines(LogLevel::Warning).size(), 1u);
        EXPECT_NE(stale.bakeLines(LogLevel::Warning)[0].find("stale"), std::string::npos);
        // The mesh is the moved shop's: a point inside the old footprint is walkable now.
        Vector3 hit;
        // The shop now covers x from 3 to 13, which leaves the origin 3 m clear of it. In the
        // outdated bake that point lay in the middle of the building, so finding ground within 0.2
        // m shows that the mesh was rebuilt.
        EXPECT_TRUE(stale.nav().SamplePosition({0, 0, 0}, 0.2f, hit));
    }
    // Checking only reports: the bake is still stale for the scene check below, until `RunNavBake`
    // replaces it.
    std::vector<NavBakeReport> checked = CheckNavBakes(dir.File("scenes"));
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0].status, NavBakeStatus::Stale);

    RunOptions options;
    options.scenesDir = dir.File("scenes");
    std::ostringstream out;
    EXPECT_EQ(RunSceneCheck(options, out), 1);
    EXPECT_NE(out.str().find(bake + ": navigation bake is stale"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("tanker-run --bake-nav"), std::string::npos) << out.str();

    std::ostringstream bakeOut;
    EXPECT_EQ(RunNavBake(dir.File("scenes"), bakeOut), 0);
    EXPECT_NE(bakeOut.str().find(bake + ": baked"), std::string::npos) << bakeOut.str();
    std::ostringstream again;
    EXPECT_EQ(RunNavBake(dir.File("scenes"), again), 0);
    // The second bake finds a matching key and leaves the file alone. The whole output is
    // compared, so the shared town file must appear once and the menu not at all.
    EXPECT_EQ(again.str(), bake + ": up to date\n");
    std::ostringstream clean;
    EXPECT_EQ(RunSceneCheck(options, clean), 0) << clean.str();
}

TEST(NavBake, ADamagedBakeIsReportedAndTheMeshIsBuiltAllTheSame) {
    TempDir dir;
    WriteScenes(dir, 0);
    // The text is 26 bytes long, less than a bake's header, so the reader gives up before it gets
    // to a key or a tile.
    dir.Write("scenes/nav/town.nav", "TKNAVMSH but nothing after");
    Loaded damaged(dir);
    EXPECT_EQ(damaged.nav().bakeStatus(), NavBakeStatus::Unreadable);
    ASSERT_EQ(damaged.bakeLines(LogLevel::Warning).size(), 1u);
    EXPECT_NE(
        damaged.bakeLines(LogLevel::Warning)[0].find("unreadable (the file is shorter than its header)"),
        std::string::npos)
        << damaged.bakeLines(LogLevel::Warning)[0];
    EXPECT_TRUE(damaged.nav().hasNavMesh());
}

TEST(NavBake, EnginesWithTheSameGeometryShareOneBuild) {
    // Builds equal geometry from code in whichever engine it is given. The service is told that
    // the scene changed after the surface has its size, so that the mesh is made from the final
    // values.
    auto town = [](TestEngine& t) {
        GameObject& g = t.Make("Ground");
        g.transform().SetLocalPosition({0, -0.5f, 0});
        g.AddComponent<NavMeshSurface>().size = {30, 1, 30};
        t.engine.service<NavMeshService>().MarkDirty();
    };
    TestEngine a, b;
    town(a);
    town(b);
    std::shared_ptr<const NavMeshData> first = a.engine.service<NavMeshService>().meshData();
    ASSERT_NE(first, nullptr);
    // The pointers are compared, not the contents: both services must hold the very same data
    // object.
    EXPECT_EQ(b.engine.service<NavMeshService>().meshData(), first);
    EXPECT_EQ(b.engine.service<NavMeshService>().bakeStatus(), NavBakeStatus::NotExpected)
        << "a scene made by code has no bake";
    // Each engine walks its own Detour copy: planning in one leaves the other's mesh as it was.
    std::vector<Vector3> corners;
    EXPECT_EQ(a.engine.service<NavMeshService>().CalculatePath({-10, 0, 0}, {10, 0, 5}, corners),
              NavPathStatus::Complete);
    EXPECT_EQ(b.engine.service<NavMeshService>().CalculatePath({-10, 0, 0}, {10, 0, 5}, corners),
              NavPathStatus::Complete);
}

} // namespace
} // namespace tk

namespace tk {
namespace {

// The parts of a Detour tile, as the check and Detour lay them out.
struct TileView {
    // A reference, so edits go straight into the bytes that are later written. Each accessor works
    // out its offset from the header's current counts; changing a count therefore moves the
    // sections behind it, and a test that needs an element must fetch it before or take the shift
    // into account.
    std::vector<unsigned char>& tile;
    dtMeshHeader& header() { return *reinterpret_cast<dtMeshHeader*>(tile.data()); }
    // Vertices come right after the header and take 12 bytes each, three floats; the polygons
    // follow them.
    size_t polysAt() { return Align(sizeof(dtMeshHeader)) + Align(12 * size_t(header().vertCount)); }
    dtPoly& poly(int i) { return reinterpret_cast<dtPoly*>(tile.data() + polysAt())[i]; }
    float* vertex(int i) {
        return reinterpret_cast<float*>(tile.data() + Align(sizeof(dtMeshHeader))) + 3 * i;
    }
    // Between the polygons and the detail meshes lie the links, which is why their count enters
    // here although no accessor returns one.
    size_t detailsAt() {
        return polysAt() + Align(sizeof(dtPoly) * size_t(header().polyCount)) +
               Align(sizeof(dtLink) * size_t(header().maxLinkCount));
    }
    dtPolyDetail& detail(int i) { return reinterpret_cast<dtPolyDetail*>(tile.data() + detailsAt())[i]; }
    // A detail triangle takes 4 bytes: three vertex indices and a byte of edge flags.
    unsigned char* detailTri(unsigned i) {
        return tile.data() + detailsAt() + Align(sizeof(dtPolyDetail) * size_t(header().detailMeshCount)) +
               Align(12 * size_t(header().detailVertCount)) + 4 * size_t(i);
    }
    // The bounding volume tree comes after the detail triangles, so its position depends on six of
    // the header's counts.
    size_t treeAt() {
        return detailsAt() + Align(sizeof(dtPolyDetail) * size_t(header().detailMeshCount)) +
               Align(12 * size_t(header().detailVertCount)) + Align(4 * size_t(header().detailTriCount));
    }
    dtBVNode& node(int i) { return reinterpret_cast<dtBVNode*>(tile.data() + treeAt())[i]; }
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    static size_t Align(size_t n) { return (n + 3) & ~size_t{3}; }
};

// A bake with the right key and a recomputed checksum whose tile lies: each lie is refused before
// Detour sees it, as a stale bake, and the level builds its mesh instead.
TEST(NavBake, ATileThatLiesIsRefusedBeforeDetourSeesItAndReadsAsStale) {
    struct Lie {
        // `what` names the case in a failure, `tell` falsifies the tile in place, and `message`
        // must occur in the reader's error, which shows that the intended check refused it.
        const char* what;
        std::function<void(TileView&)> tell;
        const char* message;
    };
    const Lie lies[] = {
        {"one polygon more", [](TileView& v) { ++v.header().polyCount; }, "polygon list"},
        {"one link more", [](TileView& v) { ++v.header().maxLinkCount; }, "add up to"},
        {"a polygon count past 16 bits", [](TileView& v) { v.header().polyCount = 0x7fffffff; },
         "polygon count"},
        {"vertices moved to the detail vertices",
         [](TileView& v) {
             // Vertices and detail vertices both take 12 bytes, so moving some from one count to
             // the other keeps the total size. With 20 vertices, 17 would move and the polygons
             // would be read 204 bytes too early, so only a look at the polygons themselves can
             // notice.
             int moved = v.header().vertCount - 3;
             v.header().vertCount = 3;
             v.header().detailVertCount += moved; // the sizes still add up, the polygons move
         },
         "polygon 0"},
        {"a vertex index past the vertices", [](TileView& v) { v.poly(0).verts[1] = 60000; }, "names vertex"},
        {"a vertex far outside the box (Detour's squared distances overflow, its nearest point reads "
         "through null)",
         [](TileView& v) { v.vertex(v.poly(0).verts[0])[2] = -1.1e27f; }, "outside the tile's bounds"},
        {"bounds wider than any map", [](TileView& v) { v.header().bmin[0] = -1e30f; },
         "farther than any map"},
        {"a polygon of seven vertices", [](TileView& v) { v.poly(1).vertCount = 7; }, "has 7 vertices"},
        {"a neighbour past the polygons",
         [](TileView& v) { v.poly(0).neis[0] = static_cast<unsigned short>(v.header().polyCount + 5); },
         "neighbour"},
        {"detail triangles without a boundary edge (Detour's nearest point reads through null)",
         [](TileView& v) {
             // The fourth byte of a detail triangle holds its edge flags. They are cleared for
             // each triangle of polygon 0, since a single one left would still provide a boundary
             // edge.
             for (unsigned t = 0; t < v.detail(0).triCount; ++t)
                 v.detailTri(v.detail(0).triBase + t)[3] = 0;
         },
         "no boundary edge"},
        {"a detail mesh past the detail vertices", [](TileView& v) { v.detail(0).vertBase = 1u << 30; },
         "detail"},
        {"a tree leaf past the polygons",
         [](TileView& v) {
             // Nodes with a negative index are inner ones, so the loop looks for the first leaf.
             // Valid polygon indices end at `polyCount` - 1, which makes `polyCount` the smallest
             // wrong value.
             for (int i = 0; i < v.header().bvNodeCount; ++i)
                 if (v.node(i).i >= 0) {
                     v.node(i).i = v.header().polyCount;
                     return;
                 }
         },
         "tree node"},
        {"a random body",
         [](TileView& v) {
             // The fixed seed gives the same bytes on each run, so a failure can be repeated. The
             // header stays intact, leaving the nonsense to the checks of the sections behind it.
             std::mt19937 random(7);
             for (size_t i = sizeof(dtMeshHeader); i < v.tile.size(); ++i)
                 v.tile[i] = static_cast<unsigned char>(random());
         },
         ""},
        {"another format", [](TileView& v) { v.header().version = 3; }, "version"},
    };
    TempDir dir;
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.what);
        // A new build for each lie, so that the faults do not add up.
        NavMeshData data = BuiltData();
        TileView view{data.tile};
        // Without tree nodes the case of the bad leaf would change nothing and prove nothing.
        ASSERT_GT(view.header().bvNodeCount, 0);
        // The lie has to come before the write, which computes the checksum over the altered tile;
        // altered afterwards, the file would count as merely damaged.
        lie.tell(view);
        std::string error, path = dir.File("nav/lie.nav");
        ASSERT_TRUE(WriteNavBake(path, data, error)) << error;
        // Starts as the opposite of what is expected, so the reader must set it.
        NavBakeStatus status = NavBakeStatus::Fresh;
        EXPECT_EQ(ReadNavBake(path, status, error), nullptr);
        // Stale, not Unreadable: the bytes arrived as they were written, but what they describe is
        // unusable.
        EXPECT_EQ(status, NavBakeStatus::Stale);
        EXPECT_NE(error.find("does not hold together"), std::string::npos) << error;
        EXPECT_NE(error.find(lie.message), std::string::npos) << error;
    }

    // The bake header's own polygon count must agree with its tile.
    NavMeshData data = BuiltData();
    ++data.polygons;
    std::string error, path = dir.File("nav/count.nav");
    ASSERT_TRUE(WriteNavBake(path, data, error)) << error;
    NavBakeStatus status = NavBakeStatus::Fresh;
    EXPECT_EQ(ReadNavBake(path, status, error), nullptr);
    EXPECT_EQ(status, NavBakeStatus::Stale);
}

TEST(NavBake, ALevelWhoseBakeLiesBuildsItsMeshAndTheCheckSaysSo) {
    TempDir dir;
    WriteScenes(dir, 0);
    ASSERT_EQ(BakeNav(dir.File("scenes")).size(), 1u);
    std::string bake = dir.File("scenes/nav/town.nav");
    NavBakeStatus status;
    std::string error;
    std::shared_ptr<const NavMeshData> good = ReadNavBake(bake, status, error);
    ASSERT_NE(good, nullptr) << error;
    // A copy, because the data read from the file is shared and const.
    NavMeshData lie = *good;
    TileView view{lie.tile};
    // 65000 still fits the 16-bit index but lies far beyond the vertices of so small a mesh.
    view.poly(0).verts[0] = 65000;
    // This replaces the good bake under its own path and keeps its key, so the key still matches
    // the scene and only the tile can make it stale.
    ASSERT_TRUE(WriteNavBake(bake, lie, error)) << error;

    // Baking may have left this geometry in the cache; cleared, the load has to deal with the
    // file.
    NavMeshCache::Clear();
    Loaded loaded(dir);
    EXPECT_EQ(loaded.nav().bakeStatus(), NavBakeStatus::Stale);
    ASSERT_EQ(loaded.bakeLines(LogLevel::Warning).size(), 1u);
    EXPECT_NE(loaded.bakeLines(LogLevel::Warning)[0].find("names vertex 65000"), std::string::npos)
        << loaded.bakeLines(LogLevel::Warning)[0];
    EXPECT_TRUE(loaded.nav().hasNavMesh()) << "built at load instead";

    RunOptions options;
    options.scenesDir = dir.File("scenes");
    std::ostringstream out;
    // The scene check treats a tile that does not hold together like a bake whose geometry has
    // changed: it reports it as stale and exits with 1.
    EXPECT_EQ(RunSceneCheck(options, out), 1);
    EXPECT_NE(out.str().find(bake + ": navigation bake is stale (its tile does not hold together"),
              std::string::npos)
        << out.str();
}

// A FIFO where a bake or a scene file should be is refused at once: nothing opens it and waits for a
// writer that never comes.
TEST(NavBake, AFifoInPlaceOfABakeOrASceneIsRefusedWithoutWaiting) {
    TempDir dir;
    WriteScenes(dir, 0);
    // No bake has been written here, so the folder for the FIFO has to be made by hand.
    std::filesystem::create_directories(dir.File("scenes/nav"));
    ASSERT_EQ(mkfifo(dir.File("scenes/nav/town.nav").c_str(), 0644), 0);
    NavBakeStatus status;
    std::string error;
    EXPECT_EQ(ReadNavBake(dir.File("scenes/nav/town.nav"), status, error), nullptr);
    EXPECT_EQ(status, NavBakeStatus::Unreadable);
    EXPECT_NE(error.find("a FIFO, not a regular file"), std::string::npos) << error;
    {
        // The level still has its proper scene file at this point; only its bake is a FIFO, and
        // the mesh must be there regardless.
        Loaded loaded(dir);
        EXPECT_TRUE(loaded.nav().hasNavMesh());
    }
    // `mkfifo` fails if the path exists, so the scene file has to go first.
    std::filesystem::remove(dir.File("scenes/town.json"));
    ASSERT_EQ(mkfifo(dir.File("scenes/town.json").c_str(), 0644), 0);
    RunOptions options;
    options.scenesDir = dir.File("scenes");
    std::ostringstream out;
    EXPECT_EQ(RunSceneCheck(options, out), 1);
    EXPECT_NE(out.str().find("town.json, which is a FIFO, not a regular file"), std::string::npos)
        << out.str();
}

} // namespace
} // namespace tk
