#pragma once
// The walkable world of one scene as triangles: the static colliders (no
// physics body, or a kinematic one) of enabled, non-trigger colliders on
// active objects whose layer is in the navigation layer mask. Boxes and meshes
// are exact; spheres and capsules are low-polygon approximations.
//
// The checksum covers the triangles and every setting that changes the built
// mesh, so a baked navigation asset can tell whether it still matches.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/navigation/NavigationSettings.h"

namespace platform {

class Scene;

struct NavigationGeometry {
    std::vector<float> vertices;  // x, y, z per vertex (world units)
    std::vector<int> triangles;   // three vertex indices per triangle
    Vector3 boundsMin{0.0f};
    Vector3 boundsMax{0.0f};
    int skippedColliders = 0;     // colliders whose data could not be used (logged)

    std::size_t TriangleCount() const { return triangles.size() / 3; }
    bool Empty() const { return triangles.empty(); }

    // Adds a box given by its world corners' transform (tests, tools).
    void AddBox(const Vector3& centre, const Vector3& halfExtents, const Quaternion& rotation);
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    // Recomputes the bounds from the vertices.
    void UpdateBounds();
};

// Collects the scene's static geometry (see above).
NavigationGeometry CollectNavigationGeometry(const Scene& scene, const NavigationSettings& settings);

// 64-bit FNV-1a over the settings and the triangles.
std::uint64_t NavigationInputChecksum(const NavigationGeometry& geometry, const NavigationSettings& settings);

}  // namespace platform
