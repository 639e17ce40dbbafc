// The ray fan of a vision cone: rays stop at the first obstacle of the mask,
// and the fan mesh follows them.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "PhysicsTestHelpers.h"
#include "platform/physics/RayFan.h"
#include "support/TestWorld.h"

using namespace platform;

TEST(RayFan, RaysStopAtTheWallAndTheMeshFollowsThem) {
    testsupport::TestWorld world;
    world.engine().CreateScene("Fan");
    constexpr int kWallLayer = 13;
    physicstest::Box("Wall", Vector3(0, 1, 5), Vector3(6, 2, 0.5f), kWallLayer);
    physicstest::Box("Glass", Vector3(0, 1, 2), Vector3(6, 2, 0.5f), 0);  // not in the mask
    RayFan fan(64);
    // Eleven rays from -30 to +30 degrees about +Z, 10 long, from 1 above the ground.
    const Vector3 origin(0, 1, 0);
    ASSERT_EQ(fan.Cast(origin, -30.0f, 6.0f, 11, 10.0f, LayerMask(1u << kWallLayer)), 11);
    for (int i = 0; i < fan.RayCount(); ++i) {
        const RayFanRay& r = fan.Ray(i);
        SCOPED_TRACE(i);
        const float heading = -30.0f + 6.0f * i;
        EXPECT_FLOAT_EQ(r.heading, heading);
        ASSERT_TRUE(r.hit);
        EXPECT_NEAR(r.point.z, 4.75f, 0.01f) << "on the wall's near face";
        EXPECT_NEAR(r.distance, 4.75f / std::cos(heading * kDeg2Rad), 0.01f);
    }
    // Wider than the wall: the outer rays run their full length.
    fan.Cast(origin, -80.0f, 160.0f, 2, 10.0f, LayerMask(1u << kWallLayer));
    EXPECT_FALSE(fan.Ray(0).hit);
    EXPECT_NEAR(glm::distance(fan.Ray(0).point, origin + Vector3(std::sin(-80.0f * kDeg2Rad), 0, std::cos(80.0f * kDeg2Rad)) * 10.0f), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(fan.Ray(1).distance, 10.0f);

    // The mesh, in the caster's space (here: standing at the origin, turned 90 degrees).
    fan.Cast(origin, -30.0f, 6.0f, 11, 10.0f, LayerMask(1u << kWallLayer));
    const glm::mat4 toWorld = glm::translate(glm::mat4(1.0f), origin) * glm::mat4_cast(AngleAxis(90.0f, kVectorUp));
    fan.BuildMesh(glm::inverse(toWorld));
    ASSERT_EQ(fan.VertexCount(), 12);
    ASSERT_EQ(fan.IndexCount(), 30);
    EXPECT_NEAR(glm::length(fan.Vertices()[0]), 0.0f, 1e-5f);
    for (int i = 0; i < fan.RayCount(); ++i)
        EXPECT_NEAR(glm::distance(Vector3(toWorld * glm::vec4(fan.Vertices()[i + 1], 1.0f)), fan.Ray(i).point), 0.0f, 1e-4f);
    for (int t = 0; t < 10; ++t) {
        EXPECT_EQ(fan.Indices()[t * 3], 0u);
        EXPECT_EQ(fan.Indices()[t * 3 + 1], static_cast<std::uint32_t>(t + 1));
        EXPECT_EQ(fan.Indices()[t * 3 + 2], static_cast<std::uint32_t>(t + 2));
    }
    // More rays than it holds: capped, never grown.
    EXPECT_EQ(fan.Cast(origin, 0.0f, 1.0f, 500, 10.0f, LayerMask(1u << kWallLayer)), 64);
}

TEST(RayFan, DirectTestsGiveTheSameHitsAsPhysicsRays) {
    testsupport::TestWorld world;
    world.engine().CreateScene("Fan");
    constexpr int kWall = 13;
    // Walls at assorted turns and scales, pillars, a trigger, and a box the origin stands in.
    for (int i = 0; i < 24; ++i) {
        auto& go = physicstest::Box("Wall", Vector3(std::sin(i * 0.7f) * (3.0f + i % 5), 1.0f, std::cos(i * 0.7f) * (3.0f + i % 5)),
                                    Vector3(1.0f + 0.2f * (i % 4), 2.0f, 0.3f), kWall);
        go.GetTransform().SetEulerAngles(Vector3(0, 17.0f * i, 0));
        if (i % 3 == 0) go.GetTransform().SetLocalScale(Vector3(1.5f, 1.0f, 2.0f));
    }
    for (int i = 0; i < 6; ++i) physicstest::Ball("Pillar", Vector3(-6.0f + 2.5f * i, 0.5f, 1.5f), 0.35f, kWall);
    physicstest::Box("Zone", Vector3(0, 0, -2), Vector3(3, 3, 1), kWall, true);
    physicstest::Box("Around", Vector3(0, 0.5f, 0), Vector3(0.5f, 0.5f, 0.5f), kWall);
    RayFan direct(400), physics(400);
    for (TriggerQuery triggers : {TriggerQuery::Ignore, TriggerQuery::Collide}) {
        SCOPED_TRACE(static_cast<int>(triggers));
        const Vector3 origin(0.1f, 0.3f, -0.2f);
        direct.Cast(origin, -180.0f, 1.0f, 360, 9.0f, LayerMask(1u << kWall), triggers);
        physics.CastEachRay(origin, -180.0f, 1.0f, 360, 9.0f, LayerMask(1u << kWall), triggers);
        // The direct tests are exact: each end lies on the surface it names.
        // Bullet's convex ray test can stop a few centimetres short of a box's
        // edge or a sphere's rim, so a grazing ray may hit on its side only.
        int hits = 0, disagree = 0;
        for (int i = 0; i < 360; ++i) {
            SCOPED_TRACE(i);
            const RayFanRay& d = direct.Ray(i);
            const RayFanRay& p = physics.Ray(i);
            if (d.hit) {
                ++hits;
                ASSERT_NE(d.collider, nullptr);
                EXPECT_NEAR(glm::distance(d.collider->ClosestPoint(d.point), d.point), 0.0f, 1e-3f);
            }
            if (d.hit != p.hit || d.collider != p.collider) {
                ++disagree;
                ASSERT_TRUE(p.hit);
                EXPECT_LT(glm::distance(p.collider->ClosestPoint(p.point), p.point), 0.15f);
                continue;
            }
            EXPECT_NEAR(d.distance, p.distance, 0.06f);
        }
        EXPECT_LE(disagree, 10) << "grazing rays only";
        EXPECT_GT(hits, 200);
        EXPECT_LT(hits, 360);
    }
}
