// Primitive shapes: closed triangle lists within their stated extents, with
// unit normals pointing away from the centre.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/MeshData.h"

namespace {

// A builder and the half size its mesh should have on each axis around the origin. A half height
// of 0 marks the flat plane, for which the outward test is skipped.
struct ShapeCase {
    const char* name;
    std::function<void(platform::MeshData&)> build;
    platform::Vector3 halfExtents;
};

TEST(MeshShapes, StayInsideTheirExtentsAndFaceOutwards) {
    // The capsule's height includes its caps: 1.8 gives a half height of 0.9. A height of 0.2 with
    // radius 0.5 is less than the two caps need, so the result is a ball of half height 0.5.
    const ShapeCase cases[] = {
        {"box", [](platform::MeshData& m) { platform::BuildUnitBox(m); }, {0.5f, 0.5f, 0.5f}},
        {"sphere", [](platform::MeshData& m) { platform::BuildUnitSphere(m); }, {0.5f, 0.5f, 0.5f}},
        {"cylinder", [](platform::MeshData& m) { platform::BuildUnitCylinder(m); }, {0.5f, 0.5f, 0.5f}},
        {"plane", [](platform::MeshData& m) { platform::BuildUnitPlane(m); }, {0.5f, 0.0f, 0.5f}},
        {"capsule", [](platform::MeshData& m) { platform::BuildCapsule(m, 0.3f, 1.8f); }, {0.3f, 0.9f, 0.3f}},
        {"capsule shorter than its caps", [](platform::MeshData& m) { platform::BuildCapsule(m, 0.5f, 0.2f); },
         {0.5f, 0.5f, 0.5f}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MeshData m;
        c.build(m);
        ASSERT_GT(m.TriangleCount(), 0);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
        // The bounds start inside out, so the first vertex replaces both.
        platform::Vector3 lo(1e9f), hi(-1e9f);
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            lo = glm::min(lo, m.positions[i]);
            hi = glm::max(hi, m.positions[i]);
            EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f);
            // Outwards: no normal points back at the centre (the plane's is +Y).
            if (glm::length(m.positions[i]) > 1e-4f && c.halfExtents.y > 0.0f)
                EXPECT_GE(glm::dot(m.normals[i], m.positions[i]), -1e-4f) << "vertex " << i;
        }
        // Both ends are compared for closeness, so a shape that falls short of its extents fails
        // as well as one that goes beyond them.
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(hi[a], c.halfExtents[a], 1e-3f) << "axis " << a;
            EXPECT_NEAR(lo[a], -c.halfExtents[a], 1e-3f) << "axis " << a;
        }
    }
}

TEST(MeshShapes, RebuildingChangesTheVersion) {
    platform::MeshData m;
    platform::BuildUnitBox(m);
    // Copied before the same MeshData is refilled; users of a mesh can tell from a higher version
    // that its content changed.
    const auto first = m.version;
    platform::BuildCapsule(m, 0.4f, 2.0f);
    EXPECT_GT(m.version, first);
    EXPECT_NE(platform::MeshData::NewId(), platform::MeshData::NewId());
}

}  // namespace
