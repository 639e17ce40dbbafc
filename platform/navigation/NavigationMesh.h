#pragma once
// A navigation mesh ready for queries: Detour's tiled mesh made from
// validated NavigationData, and one query object. Queries reuse buffers held by
// the caller's NavigationPath, so a query does not allocate. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/navigation/NavigationData.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace platform {

using NavigationPolygon = std::uint32_t;  // a polygon reference; 0 = none

enum class NavigationPathStatus {
    None = 0,      // no destination
    Pending = 1,   // being computed
    Complete = 2,  // reaches the destination
    Partial = 3,   // ends at the reachable point nearest to the destination
    Invalid = 4,   // no path (no mesh, or a point too far from the mesh)
};

// Buffers of one path query (allocated once, at construction).
class NavigationPath {
public:
    explicit NavigationPath(int maxPolygons = 256, int maxCorners = 64);
    NavigationPathStatus status = NavigationPathStatus::None;
    Vector3 start{0.0f}, end{0.0f};  // the query's points, on the mesh
    int PolygonCount() const { return polygonCount_; }
    const NavigationPolygon* Polygons() const { return polygons_.data(); }
    // Corners from start to end (StraightPath); `CornerCount()` valid ones.
    int CornerCount() const { return cornerCount_; }
    const Vector3& Corner(int i) const { return corners_[static_cast<std::size_t>(i)]; }
    // Length along the corners (0 without corners).
    float Length() const;

private:
    friend class NavigationMesh;
    std::vector<NavigationPolygon> polygons_;
    int polygonCount_ = 0;
    std::vector<Vector3> corners_;
    std::vector<NavigationPolygon> cornerPolygons_;
    std::vector<unsigned char> cornerFlags_;
    int cornerCount_ = 0;
};

struct NavigationRayHit {
    bool hit = false;         // a mesh edge stopped the ray
    float fraction = 1.0f;    // of the way from start to end where it stopped
    Vector3 point{0.0f};      // where it stopped
    Vector3 normal{0.0f};     // of the edge hit (horizontal)
};

class NavigationMesh {
public:
    ~NavigationMesh();
    NavigationMesh(const NavigationMesh&) = delete;
    NavigationMesh& operator=(const NavigationMesh&) = delete;

    // Validates the data and makes Detour tiles from it; nullptr with `error`
    // when the data is inconsistent or Detour refuses it.
    static std::unique_ptr<NavigationMesh> Create(NavigationData data, std::string& error);

    // The nearest point of the mesh to `point`, searching a box of
    // `halfExtents` around it, growing it step by step up to `maxHalfExtents`.
    // False when no polygon lies in the largest box.
    bool NearestPoint(const Vector3& point, Vector3& onMesh, NavigationPolygon* polygon = nullptr,
                      const Vector3& halfExtents = Vector3(2.0f, 4.0f, 2.0f),
                      const Vector3& maxHalfExtents = Vector3(64.0f, 16.0f, 64.0f)) const;
    // Polygon corridor from `from` to `to` (both moved to the mesh first).
    NavigationPathStatus FindPath(const Vector3& from, const Vector3& to, NavigationPath& path) const;
    // Corners along a corridor found by FindPath; returns their count.
    int StraightPath(NavigationPath& path) const;
    // Walks the mesh from `from` towards `to` and stops at the first edge
    // that has no polygon behind it. False when `from` is off the mesh.
    bool Raycast(const Vector3& from, const Vector3& to, NavigationRayHit& hit) const;

    // Triangles of every polygon (with height detail) for drawing: positions
    // and three indices per triangle.
    void DebugTriangles(std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices) const;
    std::size_t PolygonCount() const { return polygonCount_; }
    std::size_t TileCount() const { return tileCount_; }
    const NavigationData& Data() const { return data_; }

    // For the crowd and benchmarks against raw Detour.
    dtNavMesh* Detour() const { return mesh_; }
    dtNavMeshQuery* Query() const { return query_; }
    const dtQueryFilter& Filter() const { return *filter_; }

private:
    NavigationMesh() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    std::size_t polygonCount_ = 0;
    std::size_t tileCount_ = 0;
    NavigationData data_;
};

}  // namespace platform
