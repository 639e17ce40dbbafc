/*
 * Turns checked tile data into a Detour mesh and answers nearest-point, path and ray queries on
 * it. Create hands out a mesh only after every tile was added and the query object was set up, so
 * the query methods use mesh_, query_ and filter_ without null checks. FindPath and Raycast begin
 * with NearestPoint, because Detour's searches start from a polygon and not from a bare position.
 * FindPath must run before StraightPath, which reads the corridor and end points left in the same
 * NavigationPath.
 */
#include "platform/navigation/NavigationMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Detour writes references straight into arrays of NavigationPolygon, so a build with 64-bit
// references must stop here instead of overrunning those buffers.
static_assert(sizeof(NavigationPolygon) == sizeof(dtPolyRef), "polygon references are Detour's");

constexpr int kQueryNodes = 4096;

// Smallest number of bits that can number v items. For v = 300, 256 is too small and 512 is
// enough, so the result is 9; v = 1 gives 0.
int Bits(unsigned int v) {
    int r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

}  // namespace

// The lower limits leave room for a start and an end corner and keep corners_[0] valid. The last
// two arrays take their size from corners_, which works because corners_ is declared before them.
NavigationPath::NavigationPath(int maxPolygons, int maxCorners)
    : polygons_(static_cast<std::size_t>(std::max(1, maxPolygons))),
      corners_(static_cast<std::size_t>(std::max(2, maxCorners))),
      cornerPolygons_(corners_.size()),
      cornerFlags_(corners_.size()) {}

float NavigationPath::Length() const {
    float length = 0.0f;
    for (int i = 1; i < cornerCount_; ++i) length += glm::distance(corners_[i - 1], corners_[i]);
    return length;
}

NavigationMesh::~NavigationMesh() {
    // The query points to the mesh, so it goes first. After a failed Create either pointer may be
    // null, which both functions accept.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavigationMesh> NavigationMesh::Create(NavigationData data, std::string& error) {
    if (!data.Validate(error)) return nullptr;
    std::unique_ptr<NavigationMesh> out(new NavigationMesh());
    unsigned int maxPolys = 1;
    for (const auto& t : data.tiles) maxPolys = std::max(maxPolys, static_cast<unsigned int>(t.PolygonCount()));
    const int tileBits = Bits(static_cast<unsigned int>(std::max<std::size_t>(1, data.tiles.size())));
    const int polyBits = Bits(maxPolys);
    // Detour's 32-bit references keep at least 10 bits for the salt.
    if (tileBits + polyBits > 22) {
        error = "the mesh has too many tiles or polygons per tile for 32-bit references (use larger tiles)";
        return nullptr;
    }
    dtNavMeshParams params{};
    std::copy(data.origin, data.origin + 3, params.orig);
    params.tileWidth = data.tileWorldSize;
    params.tileHeight = data.tileWorldSize;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    out->mesh_ = dtAllocNavMesh();
    if (!out->mesh_ || dtStatusFailed(out->mesh_->init(&params))) {
        error = "Detour could not set up the mesh";
        return nullptr;
    }
    for (const auto& t : data.tiles) {
        dtNavMeshCreateParams p{};
        p.verts = t.vertices.data();
        p.vertCount = static_cast<int>(t.VertexCount());
        p.polys = t.polygons.data();
        p.polyAreas = t.areas.data();
        p.polyFlags = t.flags.data();
        p.polyCount = static_cast<int>(t.PolygonCount());
        p.nvp = NavigationData::kVertsPerPolygon;
        p.detailMeshes = t.detailMeshes.data();
        p.detailVerts = t.detailVertices.data();
        p.detailVertsCount = static_cast<int>(t.detailVertices.size() / 3);
        p.detailTris = t.detailTriangles.data();
        p.detailTriCount = static_cast<int>(t.detailTriangles.size() / 4);
        p.walkableHeight = data.agentHeight;
        p.walkableRadius = data.agentRadius;
        p.walkableClimb = data.agentClimb;
        p.tileX = t.x;
        p.tileY = t.z;
        p.tileLayer = 0;
        std::copy(t.boundsMin, t.boundsMin + 3, p.bmin);
        std::copy(t.boundsMax, t.boundsMax + 3, p.bmax);
        p.cs = data.cellSize;
        p.ch = data.cellHeight;
        p.buildBvTree = true;
        unsigned char* bytes = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &bytes, &size)) {
            error = "Detour refused tile (" + std::to_string(t.x) + ", " + std::to_string(t.z) + ")";
            return nullptr;
        }
        // With DT_TILE_FREE_DATA the mesh owns the bytes once the tile is added. When adding fails
        // they still belong to this function, hence the dtFree.
        if (dtStatusFailed(out->mesh_->addTile(bytes, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(bytes);
            error = "Detour could not add tile (" + std::to_string(t.x) + ", " + std::to_string(t.z) + ")";
            return nullptr;
        }
        out->polygonCount_ += t.PolygonCount();
        ++out->tileCount_;
    }
    out->query_ = dtAllocNavMeshQuery();
    if (!out->query_ || dtStatusFailed(out->query_->init(out->mesh_, kQueryNodes))) {
        error = "Detour could not set up the mesh query";
        return nullptr;
    }
    out->filter_ = std::make_unique<dtQueryFilter>();
    out->filter_->setIncludeFlags(1);
    out->filter_->setExcludeFlags(0);
    // Moved last, since the tile loop reads from it. dtCreateNavMeshData copied the arrays into
    // its own block, so no tile points into these vectors.
    out->data_ = std::move(data);
    return out;
}

bool NavigationMesh::NearestPoint(const Vector3& point, Vector3& onMesh, NavigationPolygon* polygon,
                                  const Vector3& halfExtents, const Vector3& maxHalfExtents) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return false;
    // A zero extent times 4 stays zero and would never reach the limit, so each side gets a
    // minimum. The limit is at least the first box, which lets the loop end.
    Vector3 ext = glm::max(halfExtents, Vector3(0.01f));
    const Vector3 limit = glm::max(maxHalfExtents, ext);
    for (;;) {
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusSucceed(query_->findNearestPoly(&point.x, &ext.x, filter_.get(), &ref, nearest)) && ref) {
            onMesh = Vector3(nearest[0], nearest[1], nearest[2]);
            if (polygon) *polygon = ref;
            return true;
        }
        if (ext == limit) return false;
        // The default extents give the boxes (2, 4, 2), (8, 16, 8), (32, 16, 32) and (64, 16, 64),
        // so the cheap small searches come first.
        ext = glm::min(ext * 4.0f, limit);
    }
}

NavigationPathStatus NavigationMesh::FindPath(const Vector3& from, const Vector3& to, NavigationPath& path) const {
    path.polygonCount_ = 0;
    path.cornerCount_ = 0;
    dtPolyRef startRef = 0, endRef = 0;
    if (!NearestPoint(from, path.start, &startRef) || !NearestPoint(to, path.end, &endRef))
        return path.status = NavigationPathStatus::Invalid;
    int count = 0;
    const dtStatus st = query_->findPath(startRef, endRef, &path.start.x, &path.end.x, filter_.get(),
                                         path.polygons_.data(), &count, static_cast<int>(path.polygons_.size()));
    if (dtStatusFailed(st) || count == 0) return path.status = NavigationPathStatus::Invalid;
    path.polygonCount_ = count;
    // Detour also reports success for a corridor that stops short, because the end cannot be
    // reached or the buffer is full. Only the last polygon tells these cases from a complete path.
    const bool complete = path.polygons_[static_cast<std::size_t>(count - 1)] == endRef;
    if (!complete) {
        // Detour ends a partial corridor at its last polygon; aim for its nearest point.
        float closest[3];
        if (dtStatusSucceed(query_->closestPointOnPoly(path.polygons_[static_cast<std::size_t>(count - 1)],
                                                       &path.end.x, closest, nullptr)))
            path.end = Vector3(closest[0], closest[1], closest[2]);
    }
    return path.status = complete ? NavigationPathStatus::Complete : NavigationPathStatus::Partial;
}

int NavigationMesh::StraightPath(NavigationPath& path) const {
    path.cornerCount_ = 0;
    if (path.polygonCount_ <= 0) return 0;
    int count = 0;
    query_->findStraightPath(&path.start.x, &path.end.x, path.polygons_.data(), path.polygonCount_,
                             &path.corners_[0].x, path.cornerFlags_.data(), path.cornerPolygons_.data(), &count,
                             static_cast<int>(path.corners_.size()));
    path.cornerCount_ = count;
    return count;
}

bool NavigationMesh::Raycast(const Vector3& from, const Vector3& to, NavigationRayHit& hit) const {
    hit = NavigationRayHit{};
    Vector3 start;
    dtPolyRef startRef = 0;
    // The first and the largest box are the same, so the search is not widened as it is in
    // FindPath.
    if (!NearestPoint(from, start, &startRef, Vector3(0.5f, 2.0f, 0.5f), Vector3(0.5f, 2.0f, 0.5f))) return false;
    float t = 0.0f;
    float normal[3] = {0, 0, 0};
    dtPolyRef visited[64];
    int visitedCount = 0;
    if (dtStatusFailed(query_->raycast(startRef, &start.x, &to.x, filter_.get(), &t, normal, visited, &visitedCount, 64)))
        return false;
    hit.hit = t < 1.0f;  // FLT_MAX when nothing blocks
    hit.fraction = hit.hit ? t : 1.0f;
    // A ray from x = 0 to x = 10 with a fraction of 0.3 ends at x = 3. Its height is provisional,
    // because `to` need not lie on the mesh; it stays only if the lookup below fails.
    hit.point = start + (to - start) * hit.fraction;
    hit.normal = Vector3(normal[0], normal[1], normal[2]);
    if (hit.hit || visitedCount > 0) {
        // Put the end on the surface of the last polygon walked.
        float h = 0.0f;
        const dtPolyRef last = visitedCount > 0 ? visited[visitedCount - 1] : startRef;
        if (dtStatusSucceed(query_->getPolyHeight(last, &hit.point.x, &h))) hit.point.y = h;
    }
    return true;
}

void NavigationMesh::DebugTriangles(std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices) const {
    vertices.clear();
    indices.clear();
    const dtNavMesh& nav = *mesh_;
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav.getTile(i);
        // The loop runs over slots, whose number Create rounded up to a power of two, so some may
        // be empty.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[p];
            for (int j = 0; j < pd.triCount; ++j) {
                const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Detail triangles number the polygon's own corners first and its extra
                    // vertices after them. With 4 corners and vertBase 10, index 2 is the third
                    // corner and index 6 is detail vertex 10 + 6 - 4 = 12.
                    const float* v = t[k] < poly.vertCount ? &tile->verts[poly.verts[t[k]] * 3]
                                                           : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
                    indices.push_back(static_cast<std::uint32_t>(vertices.size()));
                    vertices.emplace_back(v[0], v[1], v[2]);
                }
            }
        }
    }
}

}  // namespace platform
