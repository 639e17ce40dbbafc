// Baked navigation files: a bake is used at load, a stale one is rebuilt with
// a warning, and a damaged one is refused with a clear error, never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "NavigationTestLevel.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"
#include "platform/navigation/NavigationAsset.h"
#include "platform/navigation/NavigationBuilder.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/navigation/SceneNavigation.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// An asset root of its own holding the wall level as scene "Block".
class NavigationAssetTest : public ::testing::Test {
protected:
    // The old root is saved first, since the config is copied from it and TearDown needs it. The
    // new root is set last, when the folder is complete. world_ is a member and so is constructed
    // before this runs, with the old root still in place.
    void SetUp() override {
        oldRoot_ = Assets::Root();
        std::filesystem::create_directories(dir_.path() + "/scenes");
        std::filesystem::copy(oldRoot_ + "/config", dir_.path() + "/config", std::filesystem::copy_options::recursive);
        WriteScene(navtest::WallLevel());
        Assets::SetRoot(dir_.path());
    }
    // The root is shared by the whole process, so it is put back for the tests that follow.
    // Members are destroyed after this, so the temporary folder still exists while it is the root.
    void TearDown() override { Assets::SetRoot(oldRoot_); }
    // The stream is a temporary that closes at the end of the statement, so the whole scene is on
    // disk before anything loads it.
    void WriteScene(const std::string& json) { std::ofstream(dir_.path() + "/scenes/Block.scene.json") << json; }
    std::string NavPath() const { return dir_.path() + "/scenes/Block.nav"; }

    // Replaces the loaded scene with a fresh load of "Block". Every load problem is reported as a
    // test failure, so callers only have to deal with navigation results.
    Scene* LoadBlock() {
        std::vector<LoadProblem> problems;
        Scene* s = SceneLoading::LoadNow("Block", LoadMode::Replace, &problems);
        for (const auto& p : problems) ADD_FAILURE() << p.ToString();
        return s;
    }
    // Bakes the scene and returns the bytes of the file. The file also stays beside the scene, and
    // some tests call this only for that: the next LoadBlock finds it there.
    std::vector<std::uint8_t> BakedBytes() {
        Scene* s = LoadBlock();
        std::string error;
        EXPECT_TRUE(BakeSceneNavigation(*s, NavPath(), error)) << error;
        std::ifstream f(NavPath(), std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
    }

    testsupport::TempDir dir_;
    std::string oldRoot_;
    testsupport::TestWorld world_;
};

TEST_F(NavigationAssetTest, BakedFileIsUsedAtLoadAndGivesTheSamePaths) {
    const auto bytes = BakedBytes();
    ASSERT_GT(bytes.size(), kNavigationAssetHeaderBytes);
    // The load inside BakedBytes ran before a baked file existed and may have logged that.
    // Clearing leaves only what the second load writes.
    world_.log().Clear();
    Scene* scene = LoadBlock();
    NavigationWorld& nav = NavigationWorld::Of(world_.engine());
    NavigationMesh* baked = nav.MeshOf(*scene);
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(nav.SourceOf(*scene), NavigationSource::BakedAsset);
    EXPECT_EQ(world_.log().Lines().size(), 0u) << "a matching bake loads silently";

    NavigationPath fromFile, fromBuild;
    // FindPath fills in the polygons and StraightPath then works out the corners from them, so the
    // two must run in this order. Both queries on the baked mesh are done before Rebuild gives the
    // scene another one.
    baked->FindPath(Vector3(0, 0, -5), Vector3(0, 0, 5), fromFile);
    baked->StraightPath(fromFile);
    // With the file gone, Rebuild has to work from the scene's colliders, which gives a second
    // mesh to compare with.
    std::filesystem::remove(NavPath());
    NavigationMesh* built = nav.Rebuild(*scene);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(nav.SourceOf(*scene), NavigationSource::BuiltInMemory);
    EXPECT_TRUE(world_.log().HasContaining("has no baked navigation file; building it in memory"));
    built->FindPath(Vector3(0, 0, -5), Vector3(0, 0, 5), fromBuild);
    built->StraightPath(fromBuild);
    ASSERT_EQ(fromFile.CornerCount(), fromBuild.CornerCount());
    // Corners are compared exactly, so writing and reading the file must not round any coordinate,
    // and building the same scene twice must give the same mesh.
    for (int i = 0; i < fromFile.CornerCount(); ++i) EXPECT_EQ(fromFile.Corner(i), fromBuild.Corner(i));
}

TEST_F(NavigationAssetTest, StaleBakeFallsBackToABuildWithAWarning) {
    BakedBytes();
    // The wall moves after the bake.
    std::string moved = navtest::WallLevel();
    // The searched text is 21 characters long. If the level's JSON is ever laid out differently,
    // find returns npos and replace throws, so the test cannot go on with an unmoved wall.
    moved.replace(moved.find("\"position\": [0, 1, 0]"), 21, "\"position\": [0, 1, 2]");
    WriteScene(moved);
    world_.log().Clear();
    Scene* scene = LoadBlock();
    NavigationWorld& nav = NavigationWorld::Of(world_.engine());
    NavigationMesh* mesh = nav.MeshOf(*scene);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(nav.SourceOf(*scene), NavigationSource::BuiltInMemory);
    EXPECT_EQ(world_.log().CountContaining("does not match the scene or the navigation settings"), 1u);
    // The mesh is the moved level's: the point where the wall now stands is off the mesh.
    Vector3 p;
    ASSERT_TRUE(mesh->NearestPoint(Vector3(0, 0, 2), p));
    // The wall is now centred on z = 2, and the mesh keeps its half thickness of 0.25 plus the
    // radius of 0.4 away, 0.65 in all. The lower limit allows for cell rounding. The old mesh
    // would have floor at z = 2 and a difference near 0.
    EXPECT_GT(std::abs(p.z - 2.0f), 0.4f);
}

TEST_F(NavigationAssetTest, DamagedFileAtLoadIsAnErrorAndTheSceneStillGetsAMesh) {
    auto bytes = BakedBytes();
    // Half the file keeps its header, so the load gets past the first size check and fails on the
    // missing payload.
    bytes.resize(bytes.size() / 2);
    std::ofstream(NavPath(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                       static_cast<std::streamsize>(bytes.size()));
    world_.log().Clear();
    Scene* scene = LoadBlock();
    NavigationWorld& nav = NavigationWorld::Of(world_.engine());
    EXPECT_NE(nav.MeshOf(*scene), nullptr);
    EXPECT_EQ(nav.SourceOf(*scene), NavigationSource::BuiltInMemory);
    // Damage counts as an error, unlike a stale file, which is only a warning, and it is reported
    // once although the scene goes on with a built mesh.
    EXPECT_EQ(world_.log().ErrorCount(), 1u);
    EXPECT_TRUE(world_.log().HasContaining("is refused"));
}

// Rewrites the header's payload checksum so a change deep in the data reaches
// the validation behind it.
void Reseal(std::vector<std::uint8_t>& b) {
    // The sum covers only the bytes after the header, so damage to the header itself, such as the
    // signature or version, needs no new checksum.
    const std::uint64_t sum =
        NavigationPayloadChecksum(b.data() + kNavigationAssetHeaderBytes, b.size() - kNavigationAssetHeaderBytes);
    std::memcpy(b.data() + 16, &sum, 8);
}
// Offsets inside the payload: 9 floats, 2 ints, the tile count, then tile 0.
constexpr std::size_t kTile0 = kNavigationAssetHeaderBytes + 9 * 4 + 2 * 4 + 4;
// kTile0 lies 48 bytes into the payload, so kTile0 - 4 is the tile count and kTile0 - 12 the first
// of the two grid ints. The damage cases use these offsets, which must follow any change of the
// file layout.
constexpr std::size_t kTile0VertexCount = kTile0 + 8 + 24;

// One way to spoil a good file. The edit is held in a std::function because some of the lambdas
// capture put32 and each has a type of its own.
struct Damage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    const char* expected;  // part of the error
};

TEST_F(NavigationAssetTest, DamagedBytesAreRefusedWithAReason) {
    const auto good = BakedBytes();
    NavigationData ok;
    std::string error;
    // Proves that the undamaged bytes are accepted. Without this, a reader that refused everything
    // could not be told from one that finds the damage.
    ASSERT_TRUE(ReadNavigationAsset(good.data(), good.size(), ok, error)) << error;
    // memcpy is used because the offset need not be aligned for a 32-bit write.
    const auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
    // Cases that edit payload values call Reseal, otherwise the checksum test would refuse them
    // before the check they aim at. The flipped bytes leave it stale on purpose. The huge counts
    // must be compared with the file size before memory is reserved for them. In the last two
    // number cases, 0xFFFFFFFF reads as -1 and 0x7FC00000 as a float NaN.
    const Damage cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "shorter than its header"},
        {"header cut", [](auto& b) { b.resize(10); }, "shorter than its header"},
        {"truncated payload", [](auto& b) { b.resize(b.size() - 7); }, "truncated"},
        {"one byte more", [](auto& b) { b.push_back(0); }, "truncated"},
        {"signature", [](auto& b) { b[0] = 'X'; }, "bad signature"},
        {"version", [&](auto& b) { put32(b, 4, 99); }, "version 99"},
        {"flipped payload byte", [](auto& b) { b[b.size() / 2] ^= 0x40; }, "checksum does not match"},
        {"flipped last byte", [](auto& b) { b.back() ^= 1; }, "checksum does not match"},
        {"huge tile count", [&](auto& b) { put32(b, kTile0 - 4, 0xFFFFFFFFu); Reseal(b); }, "tile count is larger"},
        {"huge vertex count", [&](auto& b) { put32(b, kTile0VertexCount, 0x7FFFFFF0u); Reseal(b); }, "count larger than the file"},
        {"fewer tiles than stored", [&](auto& b) { put32(b, kTile0 - 4, 1); Reseal(b); }, "bytes after its last tile"},
        {"tile outside the grid", [&](auto& b) { put32(b, kTile0, 5000); Reseal(b); }, "outside the grid"},
        {"negative grid", [&](auto& b) { put32(b, kTile0 - 12, 0xFFFFFFFFu); Reseal(b); }, "bad tile grid"},
        {"non-finite cell size", [&](auto& b) { put32(b, kNavigationAssetHeaderBytes + 16, 0x7FC00000u); Reseal(b); }, "bad cell"},
        {"polygon vertex out of range", [&](auto& b) {
             // The first polygon's first vertex index, after the vertex table.
             std::uint32_t nv = 0;
             // The vertex count depends on the build, so it is read from the file. With a count of
             // 100, the first index lies 4 + 200 + 4 = 208 bytes after the count: the count
             // itself, two bytes for each entry, and the polygon count.
             std::memcpy(&nv, &b[kTile0VertexCount], 4);
             const std::size_t polys = kTile0VertexCount + 4 + nv * 2 + 4;
             // The two bytes form the index 0xFFF0, or 65520, low byte first, far more vertices
             // than a tile of this small level has.
             b[polys] = 0xF0;
             b[polys + 1] = 0xFF;
             Reseal(b);
         }, "inconsistent navigation data"},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        auto bytes = good;
        d.apply(bytes);
        NavigationData out;
        // A marker value. The reader must finish every check before it writes to its output, so a
        // refused file leaves the caller's data as it was.
        out.tilesX = 42;
        std::string why;
        EXPECT_FALSE(ReadNavigationAsset(bytes.data(), bytes.size(), out, why));
        // Matching part of the message shows that the intended check refused the file and not an
        // earlier one.
        EXPECT_NE(why.find(d.expected), std::string::npos) << why;
        EXPECT_EQ(out.tilesX, 42) << "the output is untouched";
    }
}

TEST(NavigationAssetPath, SitsBesideTheSceneAndRefusesUnsafeNames) {
    EXPECT_EQ(NavigationAssetPath("CellBlock"), Assets::Root() + "/scenes/CellBlock.nav");
    EXPECT_EQ(NavigationAssetPath("../etc/passwd"), "");
}

TEST(NavigationBuild, LargeLevelBuildsTileByTile) {
    NavigationGeometry g;
    // The second vector holds half sizes: the floor is 120 m square and 1 m thick, with its top at
    // y = 0.
    g.AddBox(Vector3(0, -0.5f, 0), Vector3(60, 0.5f, 60), kQuaternionIdentity);
    // Forty posts from x = -50 to 47.5, each 1 m wide and 2.5 m from the next, which leaves gaps
    // of 1.5 m in the row.
    for (int i = 0; i < 40; ++i) g.AddBox(Vector3(-50.0f + i * 2.5f, 1, 10), Vector3(0.5f, 1, 0.5f), kQuaternionIdentity);
    // Comes after the last AddBox so that the bounds take in every box.
    g.UpdateBounds();
    NavigationData data;
    std::string error;
    NavigationBuildStats stats;
    ASSERT_TRUE(BuildNavigationData(g, NavigationSettings{}, data, error, &stats)) << error;
    // 120 m divided by the 12.8 m tile size is 9.375, rounded up to 10 tiles a side. Floor lies
    // under each of them, so all 100 are also built.
    EXPECT_EQ(stats.tilesVisited, 10 * 10);
    EXPECT_EQ(stats.tilesBuilt, 100);
    // The mesh takes over the data, which must not be used after this call.
    auto mesh = NavigationMesh::Create(std::move(data), error);
    ASSERT_NE(mesh, nullptr) << error;
    NavigationPath path;
    EXPECT_EQ(mesh->FindPath(Vector3(-55, 0, -55), Vector3(55, 0, 55), path), NavigationPathStatus::Complete)
        << "corner to corner across every tile seam";
}

}  // namespace
