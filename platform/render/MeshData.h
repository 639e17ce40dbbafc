#pragma once
// Triangle data on the CPU side: what a renderer uploads and what colliders
// can be built from. GPU copies are caches keyed by `id`; `version` grows
// whenever the data changes, so a renderer knows when to upload again.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // one per position
    std::vector<Vector2> uvs;      // one per position
    std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
    std::uint64_t id = 0;
    std::uint64_t version = 0;

    // A fresh process-wide id for a new mesh.
    static std::uint64_t NewId();
    void Clear();
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// Primitive shapes, centred on the origin, built into `out` (cleared first).
// Box: unit cube (-0.5..0.5). Sphere: radius 0.5. Cylinder: radius 0.5,
// height 1 along Y. Plane: 1 x 1 in XZ facing +Y. Capsule: along Y, the
// given radius and total height (at least 2 × radius); it cannot be a
// scaled unit shape because its caps keep their roundness.
void BuildUnitBox(MeshData& out);
void BuildUnitSphere(MeshData& out, int segments = 24, int rings = 16);
void BuildUnitCylinder(MeshData& out, int segments = 24);
void BuildUnitPlane(MeshData& out);
void BuildCapsule(MeshData& out, float radius, float height, int segments = 20, int capRings = 6);
// A cone with its apex at the origin opening along +Z: radius 1 at z = 1,
// open at the base (a beam of light).
void BuildUnitCone(MeshData& out, int segments = 24);

}  // namespace platform
