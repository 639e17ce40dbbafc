// Navigation meshes built from a scene's static colliders, and the path
// queries over them.
#include <gtest/gtest.h>

#include <cmath>

#include "NavigationTestLevel.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavigationGeometry.h"
#include "platform/navigation/NavigationMesh.h"
#include "platform/navigation/NavigationWorld.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

class NavigationMeshTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use scene_ and mesh_
    // without checking them again. The mesh pointer is borrowed and no test frees it.
    void SetUp() override {
        scene_ = world_.Load(navtest::WallLevel());
        ASSERT_NE(scene_, nullptr);
        mesh_ = NavigationWorld::Of(world_.engine()).MeshOf(*scene_);
        ASSERT_NE(mesh_, nullptr);
    }
    testsupport::TestWorld world_;
    Scene* scene_ = nullptr;
    NavigationMesh* mesh_ = nullptr;
};

TEST_F(NavigationMeshTest, CoversTheFloorAndKeepsClearOfTheWall) {
    EXPECT_GT(mesh_->PolygonCount(), 0u);
    EXPECT_GT(mesh_->TileCount(), 1u) << "a 20 m floor spans several 12.8 m tiles";
    Vector3 p;
    // The query point floats 1 m above the floor and must drop straight down onto it. Over open
    // floor x and z stay as they were, while y gets a wider margin because the built surface only
    // approximates the real height.
    ASSERT_TRUE(mesh_->NearestPoint(Vector3(3, 1, -5), p));
    EXPECT_NEAR(p.x, 3.0f, 0.01f);
    EXPECT_NEAR(p.z, -5.0f, 0.01f);
    EXPECT_NEAR(p.y, 0.0f, 0.25f);
    // A point inside the wall lands beside it, at least the agent radius off its face.
    ASSERT_TRUE(mesh_->NearestPoint(Vector3(0, 0, 0), p));
    // Half the wall's thickness is 0.25 and the agent radius 0.4. Taking off 0.2 for cell rounding
    // leaves at least 0.45 from the wall's centre line.
    EXPECT_GE(std::abs(p.z), 0.25f + 0.4f - 0.2f);
    // The top of the wall is too small to stand on and is not in the mesh near the floor.
    ASSERT_TRUE(mesh_->NearestPoint(Vector3(0, 2.0f, 0), p, nullptr, Vector3(0.2f, 0.3f, 0.2f), Vector3(0.2f, 0.3f, 0.2f)) == false);
}

TEST_F(NavigationMeshTest, LeavesOutTriggersAndMovingBodies) {
    // The trigger box and the dynamic ball stand where the floor is: still walkable.
    NavigationPath path;
    EXPECT_EQ(mesh_->FindPath(Vector3(-8, 0, -5), Vector3(-8, 0, -9), path), NavigationPathStatus::Complete);
    mesh_->StraightPath(path);
    // Two corners are just the start and the end. If the trigger had been cut out of the mesh, the
    // path would need at least one more to get round it.
    EXPECT_EQ(path.CornerCount(), 2) << "a straight walk through the trigger volume";
    EXPECT_EQ(mesh_->FindPath(Vector3(2, 0, 8), Vector3(-2, 0, 8), path), NavigationPathStatus::Complete);
    mesh_->StraightPath(path);
    EXPECT_EQ(path.CornerCount(), 2) << "a straight walk through the dynamic ball";
}

TEST_F(NavigationMeshTest, PathGoesRoundTheWall) {
    NavigationPath path;
    ASSERT_EQ(mesh_->FindPath(Vector3(0, 0, -5), Vector3(0, 0, 5), path), NavigationPathStatus::Complete);
    EXPECT_GT(path.PolygonCount(), 1);
    // StraightPath returns the number of corners, so more than two means the path bends at least
    // once.
    ASSERT_GT(mesh_->StraightPath(path), 2);
    float widest = 0.0f;
    // The absolute value accepts a path round either end of the wall, as both are equally long.
    for (int i = 0; i < path.CornerCount(); ++i) widest = std::max(widest, std::abs(path.Corner(i).x));
    EXPECT_GT(widest, 6.0f) << "the path turns past an end of the wall";
    // The shortest way past a wall end at x = 6 is two slanted lines of sqrt(36 + 25) = 7.81 m, or
    // 15.62 m together. The half metre taken off allows for rounding in the mesh.
    EXPECT_GT(path.Length(), 2.0f * std::sqrt(6.0f * 6.0f + 5.0f * 5.0f) - 0.5f);
    EXPECT_NEAR(path.Corner(path.CornerCount() - 1).z, 5.0f, 0.01f);
}

TEST_F(NavigationMeshTest, DestinationOffTheMeshEndsAtTheNearestPoint) {
    NavigationPath path;
    // Beyond the floor's +X edge: the path ends at the edge, the agent radius in.
    const NavigationPathStatus status = mesh_->FindPath(Vector3(0, 0, -5), Vector3(30, 0, -5), path);
    // Either status is accepted, because the point moved onto the mesh can be reached although the
    // one asked for cannot. What counts is where the path ends.
    EXPECT_TRUE(status == NavigationPathStatus::Complete || status == NavigationPathStatus::Partial);
    EXPECT_NEAR(path.end.x, 10.0f - 0.4f, 0.25f);
    EXPECT_NEAR(path.end.z, -5.0f, 0.01f);
    // Far from any polygon: no path.
    EXPECT_EQ(mesh_->FindPath(Vector3(0, 0, -5), Vector3(500, 0, 500), path), NavigationPathStatus::Invalid);
    // NaN makes every ordered comparison false, so range checks alone can let it through. It must
    // still come out as no path.
    EXPECT_EQ(mesh_->FindPath(Vector3(0, 0, -5), Vector3(NAN, 0, 0), path), NavigationPathStatus::Invalid);
}

TEST_F(NavigationMeshTest, RaycastStopsAtTheWallsEdgeOfTheMesh) {
    NavigationRayHit hit;
    ASSERT_TRUE(mesh_->Raycast(Vector3(-3, 0, -5), Vector3(3, 0, 5), hit));
    EXPECT_TRUE(hit.hit);
    // The full ray would cross z = 0 exactly halfway. The mesh already ends near z = -0.65, which
    // is 4.35 of the 10 m in z, so the fraction should be about 0.435.
    EXPECT_LT(hit.fraction, 0.5f);
    EXPECT_NEAR(hit.point.z, -0.25f - 0.4f, 0.25f);
    EXPECT_LT(hit.normal.z, -0.5f) << "the edge faces back towards the start";
    // The return value tells whether the ray could be cast at all, and hit.hit whether something
    // stopped it. A free ray therefore returns true with hit.hit false, and its point is the end
    // of the ray.
    ASSERT_TRUE(mesh_->Raycast(Vector3(-5, 0, -5), Vector3(5, 0, -5), hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.point.x, 5.0f, 0.01f);
    EXPECT_FALSE(mesh_->Raycast(Vector3(0, 0, 50), Vector3(0, 0, 0), hit)) << "the start is off the mesh";
}

TEST_F(NavigationMeshTest, DebugTrianglesCoverTheWalkableArea) {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    mesh_->DebugTriangles(vertices, indices);
    ASSERT_FALSE(indices.empty());
    ASSERT_EQ(indices.size() % 3, 0u);
    float area = 0.0f;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        ASSERT_LT(indices[i + 2], vertices.size());
        const Vector3 a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
        // Half the length of the cross product of two edges is a triangle's area, whichever way
        // round its corners are listed.
        area += 0.5f * glm::length(glm::cross(b - a, c - a));
    }
    // The floor less a band of the agent radius round its edge and round the wall.
    const float expected = 19.2f * 19.2f - 12.8f * 1.05f;
    // The floor's 20 m side loses 0.4 at each end, hence 19.2. Less the wall's share this comes to
    // about 355 square metres, and 5 percent allows about 18 either way. Triangles that overlap or
    // are missing would push the sum out of that band.
    EXPECT_NEAR(area, expected, expected * 0.05f);
}

TEST(NavigationGeometry, ReadsBoxesSpheresCapsulesAndMeshesInWorldSpace) {
    testsupport::TestWorld world;
    // One object for each collider type, plus a plate whose parent carries a kinematic body, and
    // an inactive box. They are spread out so that each bound checked below is set by a different
    // object.
    Scene* scene = world.Load(R"({"objects": [
        {"name": "Box", "position": [10, 0, 0], "scale": [2, 1, 1], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
        {"name": "Ball", "position": [0, 5, 0], "components": [{"type": "SphereCollider", "radius": 1}]},
        {"name": "Pill", "position": [0, 0, -10], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4}]},
        {"name": "Quad", "position": [0, 0, 10], "components": [{"type": "MeshCollider",
            "vertices": [[-1, 0, -1], [1, 0, -1], [1, 0, 1]], "indices": [0, 2, 1]}]},
        {"name": "Carried", "components": [{"type": "PhysicsBody", "kinematic": true}],
         "children": [{"name": "Plate", "position": [0, -3, 0], "components": [{"type": "BoxCollider"}]}]},
        {"name": "Off", "active": false, "position": [50, 0, 0], "components": [{"type": "BoxCollider"}]}
    ]})");
    ASSERT_NE(scene, nullptr);
    const NavigationGeometry g = CollectNavigationGeometry(*scene, NavigationSettings{});
    // In order: box, sphere, capsule, the single mesh triangle and the plate, 185 in all. The
    // inactive box adds nothing; if it did, there would be 12 more and the largest x would be 50.5
    // and not 11.
    EXPECT_EQ(g.TriangleCount(), 12u + 80u + 80u + 1u + 12u);
    EXPECT_NEAR(g.boundsMax.x, 11.0f, 1e-4f) << "box scaled to 2 wide";
    EXPECT_NEAR(g.boundsMax.y, 6.0f, 1e-4f) << "sphere top";
    // The wider tolerance allows for the capsule's round side being made of flat faces, which need
    // not reach the full radius in this direction.
    EXPECT_NEAR(g.boundsMin.z, -10.5f, 0.05f) << "capsule side";
    EXPECT_NEAR(g.boundsMin.y, -3.5f, 1e-4f) << "plate under a kinematic body";
    EXPECT_NEAR(g.boundsMax.z, 11.0f, 1e-4f) << "mesh corner";
    NavigationSettings onlyGround;
    // The mask has only bit 10 set. No object in the scene names a layer, so none of their
    // colliders pass the filter.
    onlyGround.layers = LayerMask(1u << 10);
    EXPECT_TRUE(CollectNavigationGeometry(*scene, onlyGround).Empty()) << "nothing on the Ground layer";
}

}  // namespace
