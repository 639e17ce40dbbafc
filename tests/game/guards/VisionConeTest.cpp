// The vision cone: sighting inside the sector with a clear line, the scream,
// and the cone mesh clipped at walls.
#include <gtest/gtest.h>

#include "GuardScenes.h"
#include "game/guards/FieldOfView.h"
#include "support/TestWorld.h"

using namespace guardtest;

namespace {

// A guard at the origin facing +z that does not move (no route, no chase
// target reachable in the frames run).
std::string StandingGuard() { return GuardObject("Guard", "[0, 0, 0]", R"({"": {"AIController": {"UseWayPoints": false}}})"); }

// The box is centred at half its height, so it stands on y = 0. It is 6 wide and 0.4 thick, and
// `z` is its centre: the face towards the guard lies at z - 0.2.
std::string WallAt(float z, float height) {
    return R"({"name": "Wall", "layer": "Wall", "position": [0, )" + std::to_string(height / 2) + ", " + std::to_string(z) +
           R"(], "components": [{"type": "BoxCollider", "size": [6, )" + std::to_string(height) + ", 0.4]}]}";
}

// `player` is a position as JSON text, pasted into the scene as it stands. An empty `wall` means
// no wall object is added.
struct SightCase {
    const char* what;
    const char* player;
    std::string wall;
    bool seen;
};

// The unseen cases without a wall each break one rule. [8, 0, 2] is about 8.2 away, within the
// radius of 10, but 76° off the axis. [4, 0, 4.2] is about 43.6° off and seen.
TEST(VisionCone, SeesOnlyInsideTheSectorWithinRangeAndNotThroughWalls) {
    const SightCase cases[] = {
        {"ahead", "[0, 0, 6]", "", true},
        {"behind", "[0, 0, -6]", "", false},
        {"outside the half angle", "[8, 0, 2]", "", false},
        {"just inside the half angle", "[4, 0, 4.2]", "", true},
        {"beyond the radius", "[0, 0, 11]", "", false},
        {"behind a tall wall", "[0, 0, 6]", WallAt(3, 3), false},
        {"behind a wall lower than the eye ray", "[0, 0, 6]", WallAt(3, 1), true},
    };
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own world, because detection never clears and a sighting would carry
        // over into the next case.
        testsupport::TestWorld world;
        std::string objects = RootObject() + "," + PlayerObject(c.player) + "," + StandingGuard();
        if (!c.wall.empty()) objects += "," + c.wall;
        world.Load(Scene(objects));
        world.Frames(3);
        auto* fov = On<game::FieldOfView>("Guard");
        ASSERT_NE(fov, nullptr);
        EXPECT_EQ(fov->Detect, c.seen);
        EXPECT_EQ(fov->Scream, c.seen);
        // The Animator only serves to reach the player's object. Comparing addresses shows that
        // the target is that object's own transform.
        if (c.seen) EXPECT_EQ(fov->DetectedTarget.Get(), &On<platform::Animator>("Player")->GetTransform());
    }
}

TEST(VisionCone, FirstSightingScreamsOnceAndDetectionNeverClears) {
    testsupport::TestWorld world;
    world.Load(Scene(RootObject() + "," + PlayerObject("[0, 0, 6]") + "," + StandingGuard()));
    world.Frames(3);
    EXPECT_TRUE(InOrEntering("Guard", "Scream"));
    auto* fov = On<game::FieldOfView>("Guard");
    ASSERT_TRUE(fov->Detect);
    // Out of sight again: still detected, no second scream.
    On<platform::Animator>("Player")->GetTransform().SetPosition({0, 0, -8});
    // Two seconds let the first scream run out, so a guard still in that state afterwards would
    // have started another.
    world.Seconds(2.0);
    EXPECT_TRUE(fov->Detect);
    EXPECT_FALSE(InOrEntering("Guard", "Scream"));
}

// A guard on the ground (taken down or killed) does not look up when the
// player walks into his sector.
TEST(VisionCone, ADeadGuardSeesNothing) {
    testsupport::TestWorld world;
    // The player starts behind the guard. A start in front could set Detect before IsDead is
    // written, and Detect would then stay set.
    world.Load(Scene(RootObject() + "," + PlayerObject("[0, 0, -6]") + "," + StandingGuard()));
    world.Frames(2);
    auto* fov = On<game::FieldOfView>("Guard");
    ASSERT_NE(fov, nullptr);
    ASSERT_NE(fov->characterHealth.Get(), nullptr);
    fov->characterHealth.Get()->IsDead = true;
    // This is the spot where the sighting test expects a living guard to see the player, so only
    // IsDead can account for the result.
    On<platform::Animator>("Player")->GetTransform().SetPosition({0, 0, 6});
    world.Frames(5);
    EXPECT_FALSE(fov->Detect);
    EXPECT_FALSE(fov->Scream);
    EXPECT_FALSE(InOrEntering("Guard", "Scream"));
}

// The player starts behind the guard because a detection would hide the mesh before it could be
// measured.
TEST(VisionCone, ConeMeshHasOneVertexPerRayPlusTheOriginAndHidesOnDetection) {
    testsupport::TestWorld world;
    world.Load(Scene(RootObject() + "," + PlayerObject("[0, 0, -8]") + "," + StandingGuard() + "," + WallAt(4, 3)));
    world.Frames(2);
    auto* fov = On<game::FieldOfView>("Guard");
    ASSERT_TRUE(fov->viewMesh);
    EXPECT_EQ(fov->viewMesh->name, "View Mesh");
    // 45 steps are bounded by 46 rays. With the origin that makes 47 vertices, and each pair of
    // neighbouring rays spans one triangle, hence 45 * 3 indices.
    EXPECT_EQ(fov->StepCount(), 45);
    EXPECT_EQ(fov->viewMesh->Vertices().size(), 47u);
    EXPECT_EQ(fov->viewMesh->Indices().size(), 45u * 3u);
    EXPECT_FALSE(fov->viewMeshFilter->useLightProbes);
    // The straight-ahead ray (ray 22 of 46) stops at the wall's near face; the outermost reaches full length.
    const platform::RayFan* fan = fov->Fan();
    EXPECT_TRUE(fan->Ray(22).hit);
    // The wall's centre is at 4 and its half thickness is 0.2, which gives 3.8. With 46 rays none
    // runs exactly down the middle, and the tolerance covers the slight slant.
    EXPECT_NEAR(fan->Ray(22).distance, 3.8f, 0.05f);
    // The wall reaches 3 to each side, about 38° at its near face, so the outermost ray passes
    // beside it.
    EXPECT_FALSE(fan->Ray(0).hit);
    EXPECT_NEAR(fan->Ray(0).distance, 10.0f, 1e-4f);
    // Local space: vertex 0 is the guard's origin.
    EXPECT_NEAR(glm::length(fov->viewMesh->Vertices()[0]), 0.0f, 1e-5f);
    EXPECT_TRUE(fov->viewMeshFilter->GetSceneObject().ActiveSelf());

    // At z = 2 the player stands in front of the wall's near face at 3.8, so the wall does not
    // block the sighting.
    On<platform::Animator>("Player")->GetTransform().SetPosition({0, 0, 2});
    world.Frames(2);
    EXPECT_TRUE(fov->Detect);
    EXPECT_FALSE(fov->viewMeshFilter->GetSceneObject().ActiveSelf());
}

TEST(VisionCone, StepCountRoundsHalvesToEven) {
    testsupport::TestWorld world;
    world.Load(Scene(RootObject() + "," + PlayerObject("[0, 0, -8]") + "," + StandingGuard()));
    auto* fov = On<game::FieldOfView>("Guard");
    const struct {
        float angle, resolution;
        int steps;
    } cases[] = {{90, 0.5f, 45}, {90, 0.25f, 22}, {90, 0.35f, 32}, {10, 0.25f, 2}, {30, 0.05f, 2}};
    for (const auto& c : cases) {
        fov->viewAngle = c.angle;
        fov->meshResolution = c.resolution;
        EXPECT_EQ(fov->StepCount(), c.steps) << c.angle << " x " << c.resolution;
    }
}

// With the guard turned by 90°, local angle 0 becomes 90° and points along +x. The global angle
// ignores the turn and stays on +z.
TEST(VisionCone, DirFromAngelAddsTheGuardsYawUnlessGlobal) {
    testsupport::TestWorld world;
    world.Load(Scene(RootObject() + "," + PlayerObject("[0, 0, -8]") +
                     "," + GuardObject("Guard", "[0, 0, 0]", R"({"": {"AIController": {"UseWayPoints": false}}})", "[0, 90, 0]")));
    auto* fov = On<game::FieldOfView>("Guard");
    const platform::Vector3 local = fov->DirFromAngel(0, false);
    const platform::Vector3 global = fov->DirFromAngel(0, true);
    EXPECT_NEAR(local.x, 1.0f, 1e-5f);
    EXPECT_NEAR(local.z, 0.0f, 1e-5f);
    EXPECT_NEAR(global.z, 1.0f, 1e-5f);
}

}  // namespace
