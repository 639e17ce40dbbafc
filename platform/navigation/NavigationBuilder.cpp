/*
 * Builds navigation tiles from a triangle list by running Recast on one square of the level at a
 * time. BuildNavigationData turns world-unit settings into cell counts, lays a grid over the
 * geometry's bounds, sorts triangles into the cells they can affect and hands each non-empty cell
 * to BuildTile. That runs the Recast stages in their fixed order, each consuming the previous
 * one's result, and copies the final meshes into a NavigationTile. The geometry's bounds must be
 * current beforehand, since the grid's origin and size come from them.
 */
#include "platform/navigation/NavigationBuilder.h"

#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Polygons Recast marks walkable get flag 1 (what the query filters include).
constexpr std::uint16_t kWalkableFlag = 1;

// Builds one tile; false only on a Recast failure. An empty tile leaves `tile`
// without polygons.
bool BuildTile(rcContext& ctx, const rcConfig& base, const NavigationGeometry& g, const std::vector<int>& tris,
               const std::vector<unsigned char>& areas, int tx, int tz, const float* tileMin, const float* tileMax,
               NavigationTile& tile, std::string& error) {
    // The tile's box grows by the border on x and z only. The caller's width and height already
    // count that border, so box and cell grid must change together: 64 cells with a border of 5
    // give 74 cells, and at a cell size of 0.25 the box gains 1.25 units on each side.
    rcConfig cfg = base;
    rcVcopy(cfg.bmin, tileMin);
    rcVcopy(cfg.bmax, tileMax);
    cfg.bmin[0] -= cfg.borderSize * cfg.cs;
    cfg.bmin[2] -= cfg.borderSize * cfg.cs;
    cfg.bmax[0] += cfg.borderSize * cfg.cs;
    cfg.bmax[2] += cfg.borderSize * cfg.cs;

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return error = "out of memory for a heightfield", false;
    // The whole vertex array is passed for each tile; only the index list is cut down, so indices
    // need no renumbering. Steep triangles are rasterised too, as obstacles with area 0.
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), static_cast<int>(g.vertices.size() / 3), tris.data(),
                              areas.data(), static_cast<int>(tris.size() / 3), *solid, cfg.walkableClimb))
        return error = "rasterising triangles failed", false;
    // The order matters: the first filter makes low obstacles such as kerbs walkable again, and
    // the next two then remove ledges and spots without headroom, also among the spans just
    // restored.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return error = "building the compact heightfield failed", false;
    // The compact field holds its own copy of the spans, so the larger structure is released
    // before the later stages allocate.
    solid.reset();
    // No walkable span is a normal result, not a failure: `tile` stays empty and the caller drops
    // it.
    if (chf->spanCount == 0) return true;
    // Erosion comes before the distance field and regions so that both see the shrunken area.
    // Afterwards an agent's centre can stand on a polygon's edge without its body entering a wall.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return error = "eroding the walkable area failed", false;
    if (!rcBuildDistanceField(&ctx, *chf)) return error = "building the distance field failed", false;
    // Cells in the border are set apart here and get no contours; they only let erosion and
    // regions near the tile's edge see what lies beyond it.
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return error = "building regions failed", false;

    std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return error = "building contours failed", false;
    if (contours->nconts == 0) return true;
    std::unique_ptr<rcPolyMesh, FreePolyMesh> mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh))
        return error = "building the polygon mesh failed", false;
    // Detail heights are sampled from the compact field, which is why it stays alive to this
    // point.
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return error = "building the detail mesh failed", false;
    if (mesh->npolys == 0 || mesh->nverts == 0) return true;
    // Polygons store 16-bit vertex indices and 0xffff means "no vertex", so the count must stay
    // below that value.
    if (mesh->nverts >= NavigationData::kNoIndex) return error = "a tile has too many vertices", false;

    // `tile` is written only after the last stage has succeeded, so each earlier return leaves its
    // polygon count at zero.
    tile.x = tx;
    tile.z = tz;
    // Recast takes the border off again when it builds contours, so these bounds are those of the
    // bare tile, as NavigationData::Validate expects.
    rcVcopy(tile.boundsMin, mesh->bmin);
    rcVcopy(tile.boundsMax, mesh->bmax);
    tile.vertices.assign(mesh->verts, mesh->verts + mesh->nverts * 3);
    tile.polygons.assign(mesh->polys, mesh->polys + mesh->npolys * 2 * NavigationData::kVertsPerPolygon);
    tile.areas.resize(static_cast<std::size_t>(mesh->npolys));
    tile.flags.resize(static_cast<std::size_t>(mesh->npolys));
    // Areas are all stored as 0; whether a polygon can be walked is carried by its flag alone.
    for (int i = 0; i < mesh->npolys; ++i) {
        const bool walkable = mesh->areas[i] == RC_WALKABLE_AREA;
        tile.areas[static_cast<std::size_t>(i)] = 0;
        tile.flags[static_cast<std::size_t>(i)] = walkable ? kWalkableFlag : 0;
    }
    tile.detailMeshes.assign(detail->meshes, detail->meshes + detail->nmeshes * 4);
    tile.detailVertices.assign(detail->verts, detail->verts + detail->nverts * 3);
    tile.detailTriangles.assign(detail->tris, detail->tris + detail->ntris * 4);
    return true;
}

}  // namespace

// Resets `out` first and fills it as it goes, so after a failure it may hold part of a build.
// `stats` is written only on success.
bool BuildNavigationData(const NavigationGeometry& g, const NavigationSettings& s, NavigationData& out,
                         std::string& error, NavigationBuildStats* stats) {
    const auto started = std::chrono::steady_clock::now();
    out = NavigationData{};
    out.cellSize = s.cellSize;
    out.cellHeight = s.cellHeight;
    out.agentHeight = s.agentHeight;
    out.agentRadius = s.agentRadius;
    out.agentClimb = s.agentClimb;
    out.tileWorldSize = static_cast<float>(s.tileSize) * s.cellSize;
    NavigationBuildStats local;
    if (g.Empty()) {
        if (stats) *stats = local;
        return true;
    }
    // Recast and the binning below index the vertices without checks. With 8 vertices (24 floats),
    // index 7 ends at float 23 and passes, while index 8 would end at 26 and is refused.
    for (int i : g.triangles) {
        if (i < 0 || static_cast<std::size_t>(i) * 3 + 2 >= g.vertices.size())
            return error = "a triangle index is out of range", false;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Each rounding goes against the agent, so the mesh does not promise room that is missing.
    // With cells 0.25 wide and high, height 1.8 becomes 8 cells, climb 0.4 becomes 1 and radius
    // 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Areas are in cells: at a cell size of 0.25, 64 cells are 4 square units and 400 are 25.
    // Recast drops smaller isolated regions but keeps those touching the tile border, whose full
    // size it cannot know.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = NavigationData::kVertsPerPolygon;
    cfg.tileSize = s.tileSize;
    // The border must exceed the erosion radius, or the tile's edge would be eroded as if it were
    // a wall and neighbouring tiles would not meet.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = 6.0f * s.cellSize;
    cfg.detailSampleMaxError = s.cellHeight;

    const float tileSide = out.tileWorldSize;
    out.origin[0] = g.boundsMin.x;
    out.origin[1] = g.boundsMin.y;
    out.origin[2] = g.boundsMin.z;
    // A partial tile at the end counts as a whole one: 100 units over a side of 16 give 7 tiles.
    // Geometry without extent on an axis still gets one.
    out.tilesX = std::max(1, static_cast<int>(std::ceil((g.boundsMax.x - g.boundsMin.x) / tileSide)));
    out.tilesZ = std::max(1, static_cast<int>(std::ceil((g.boundsMax.z - g.boundsMin.z) / tileSide)));
    if (out.tilesX > 4096 || out.tilesZ > 4096)
        return error = "the level is too large for the tile size (more than 4096 tiles a side)", false;

    // Walkable marks once for all triangles, then each triangle goes to every
    // tile its box touches (border included).
    const int triCount = static_cast<int>(g.triangles.size() / 3);
    // Zero is Recast's unwalkable area; the marking call changes only the triangles that are flat
    // enough.
    std::vector<unsigned char> allAreas(static_cast<std::size_t>(triCount), 0);
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, s.agentSlope, g.vertices.data(), static_cast<int>(g.vertices.size() / 3),
                            g.triangles.data(), triCount, allAreas.data());
    const float border = static_cast<float>(cfg.borderSize) * s.cellSize;
    std::vector<std::vector<int>> binned(static_cast<std::size_t>(out.tilesX) * out.tilesZ);
    for (int t = 0; t < triCount; ++t) {
        float lo[2] = {kInfinity, kInfinity}, hi[2] = {-kInfinity, -kInfinity};
        for (int k = 0; k < 3; ++k) {
            const float* v = &g.vertices[static_cast<std::size_t>(g.triangles[t * 3 + k]) * 3];
            lo[0] = std::min(lo[0], v[0]);
            hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[1] = std::max(hi[1], v[2]);
        }
        // With side 16, border 1.25 and origin 0, a triangle from x 15 to 15.5 reaches 13.75 to
        // 16.75 and goes to tiles 0 and 1. The clamp keeps triangles on the outer edge inside the
        // grid.
        const int x0 = std::clamp(static_cast<int>(std::floor((lo[0] - border - out.origin[0]) / tileSide)), 0, out.tilesX - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor((hi[0] + border - out.origin[0]) / tileSide)), 0, out.tilesX - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor((lo[1] - border - out.origin[2]) / tileSide)), 0, out.tilesZ - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor((hi[1] + border - out.origin[2]) / tileSide)), 0, out.tilesZ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) binned[static_cast<std::size_t>(z) * out.tilesX + x].push_back(t);
    }

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (int z = 0; z < out.tilesZ; ++z) {
        for (int x = 0; x < out.tilesX; ++x) {
            const auto& list = binned[static_cast<std::size_t>(z) * out.tilesX + x];
            ++local.tilesVisited;
            if (list.empty()) continue;
            tris.clear();
            areas.clear();
            for (int t : list) {
                // Indices and areas are appended in step, since Recast pairs them by triangle
                // number.
                tris.insert(tris.end(), {g.triangles[t * 3], g.triangles[t * 3 + 1], g.triangles[t * 3 + 2]});
                areas.push_back(allAreas[static_cast<std::size_t>(t)]);
            }
            // Both edges come from the origin by the same formula, so a tile's far edge equals its
            // neighbour's near edge exactly, with no accumulated rounding.
            const float tileMin[3] = {out.origin[0] + x * tileSide, g.boundsMin.y, out.origin[2] + z * tileSide};
            const float tileMax[3] = {out.origin[0] + (x + 1) * tileSide, g.boundsMax.y,
                                      out.origin[2] + (z + 1) * tileSide};
            NavigationTile tile;
            if (!BuildTile(ctx, cfg, g, tris, areas, x, z, tileMin, tileMax, tile, error)) {
                error = "tile (" + std::to_string(x) + ", " + std::to_string(z) + "): " + error;
                return false;
            }
            // Tiles without polygons are not stored; Validate refuses them.
            if (tile.PolygonCount() > 0) {
                out.tiles.push_back(std::move(tile));
                ++local.tilesBuilt;
            }
        }
    }
    local.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (stats) *stats = local;
    return true;
}

}  // namespace platform
