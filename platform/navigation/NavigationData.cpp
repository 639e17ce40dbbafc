/*
 * Checks navigation data as a whole before its indices are used to reach into tables. Validate
 * tests the grid-wide numbers first, because ValidateTile measures each tile against them, and
 * then refuses two tiles in one grid cell. Within a tile, table sizes are proved before the loops
 * that index by them. The first problem found ends the check with a message, and the data itself
 * is never changed.
 */
#include "platform/navigation/NavigationData.h"

#include <cmath>
#include <set>
#include <utility>

namespace platform {
namespace {

// NaN compares false with everything, so a test such as v > 1e6f would let it through; range
// checks therefore go with this one.
bool Finite(float v) { return std::isfinite(v); }

// Relies on Validate having checked the grid, origin and cell sizes; called alone it would compare
// against unchecked numbers.
bool ValidateTile(const NavigationData& d, const NavigationTile& t, std::string& error) {
    const std::string where = "tile (" + std::to_string(t.x) + ", " + std::to_string(t.z) + "): ";
    constexpr int nvp = NavigationData::kVertsPerPolygon;
    if (t.x < 0 || t.z < 0 || t.x >= d.tilesX || t.z >= d.tilesZ) return error = where + "outside the grid", false;
    for (int i = 0; i < 3; ++i) {
        if (!Finite(t.boundsMin[i]) || !Finite(t.boundsMax[i]) || t.boundsMin[i] > t.boundsMax[i])
            return error = where + "bad bounds", false;
    }
    // A tile lies on its grid cell: Detour quantises its bounding-volume tree
    // relative to these bounds, and bounds far from the vertices they hold
    // make that tree point at the wrong places.
    const float cellSlack = d.cellSize * 2.0f + d.tileWorldSize * 1e-4f;
    // With origin 0, tile side 16 and cell size 0.25, tile 2 should span 32 to 48 with a slack of
    // 0.5016: a minimum of 32.4 passes and 32.6 is refused. Only x and z are compared, as height
    // has no place in the grid.
    const float expectedMin[2] = {d.origin[0] + static_cast<float>(t.x) * d.tileWorldSize,
                                  d.origin[2] + static_cast<float>(t.z) * d.tileWorldSize};
    for (int i = 0; i < 2; ++i) {
        const int axis = i == 0 ? 0 : 2;
        if (std::abs(t.boundsMin[axis] - expectedMin[i]) > cellSlack ||
            std::abs(t.boundsMax[axis] - (expectedMin[i] + d.tileWorldSize)) > cellSlack)
            return error = where + "bounds do not match the tile's place in the grid", false;
    }
    const float height = t.boundsMax[1] - t.boundsMin[1];
    if (std::abs(t.boundsMin[1]) > 1e6f || height > 1e5f) return error = where + "bad height bounds", false;
    if (t.vertices.size() % 3 != 0) return error = where + "vertex data is not a whole number of vertices", false;
    // Vertices are unsigned cell offsets from boundsMin, so only the upper side needs a test. With
    // the numbers above, 66 cells (16.5 units) pass and 67 (16.75) do not.
    for (std::size_t i = 0; i < t.vertices.size(); i += 3) {
        if (static_cast<float>(t.vertices[i]) * d.cellSize > d.tileWorldSize + cellSlack ||
            static_cast<float>(t.vertices[i + 2]) * d.cellSize > d.tileWorldSize + cellSlack ||
            static_cast<float>(t.vertices[i + 1]) * d.cellHeight > height + d.cellHeight * 2.0f)
            return error = where + "a vertex lies outside the tile", false;
    }
    // Both counts stay below 0xffff because that value marks an unused slot in the polygon table
    // and so cannot also be an index.
    const std::size_t nv = t.VertexCount();
    const std::size_t np = t.PolygonCount();
    if (nv == 0 || nv >= NavigationData::kNoIndex) return error = where + "bad vertex count", false;
    if (np == 0 || np >= NavigationData::kNoIndex) return error = where + "bad polygon count", false;
    // The polygon count is the size of `areas`; the other per-polygon tables must match it before
    // the loop below indexes them by polygon number.
    if (t.polygons.size() != np * 2 * nvp || t.flags.size() != np || t.detailMeshes.size() != np * 4)
        return error = where + "polygon tables disagree in size", false;
    if (t.detailVertices.size() % 3 != 0 || t.detailTriangles.size() % 4 != 0)
        return error = where + "detail tables are not whole records", false;
    // Height gets more slack than the sides: with cellHeight 0.25 it is 1.5 units.
    const float heightSlack = d.cellHeight * 4.0f + 0.5f;
    for (std::size_t i = 0; i < t.detailVertices.size(); ++i) {
        const float v = t.detailVertices[i];
        if (!Finite(v)) return error = where + "non-finite detail vertex", false;
        const int axis = static_cast<int>(i % 3);
        const float slack = axis == 1 ? heightSlack : cellSlack;
        if (v < t.boundsMin[axis] - slack || v > t.boundsMax[axis] + slack)
            return error = where + "a detail vertex lies outside the tile", false;
    }
    const std::size_t ndv = t.detailVertices.size() / 3;
    const std::size_t ndt = t.detailTriangles.size() / 4;
    for (std::size_t p = 0; p < np; ++p) {
        // Each polygon takes 12 entries, six vertices and then six neighbours, so polygon 2 starts
        // at entry 24. Vertices fill the front, and the first kNoIndex ends them.
        const std::uint16_t* poly = &t.polygons[p * 2 * nvp];
        int count = 0;
        while (count < nvp && poly[count] != NavigationData::kNoIndex) ++count;
        if (count < 3) return error = where + "a polygon has fewer than three vertices", false;
        for (int j = 0; j < nvp; ++j) {
            if (j < count && poly[j] >= nv) return error = where + "a polygon vertex is out of range", false;
            if (j >= count && poly[j] != NavigationData::kNoIndex)
                return error = where + "a polygon has vertices after its end", false;
            const std::uint16_t nei = poly[nvp + j];
            // kNoIndex also has the high bit set, so it must be sorted out before the portal test
            // below, which would refuse it.
            if (j >= count || nei == NavigationData::kNoIndex) continue;
            // The high bit marks an edge on the tile's border and the low four bits tell which
            // side, 0 to 3, or 0xf for an edge that leads nowhere. So 0x8002 passes, while 0x8004
            // and 0x8012 are refused.
            if (nei & 0x8000) {
                const int dir = nei & 0xf;
                if ((nei & 0x7ff0) != 0 || (dir > 3 && dir != 0xf))
                    return error = where + "a polygon edge names an unknown portal", false;
            } else if (nei >= np) {
                return error = where + "a polygon neighbour is out of range", false;
            }
        }
        // Detour keeps the area id in six bits.
        if (t.areas[p] >= 64) return error = where + "an area id is out of range", false;
        const std::uint32_t* m = &t.detailMeshes[p * 4];
        // A polygon's own corners come first among its detail vertices, so there are at least that
        // many, and triangle corners are bytes, so at most 255. The sum is taken in 64 bits: in 32
        // bits, a first vertex of 0xffffffff plus 3 would wrap to 2 and pass.
        if (m[1] < static_cast<std::uint32_t>(count) || m[1] > 255 ||
            static_cast<std::uint64_t>(m[0]) + m[1] > ndv)
            return error = where + "a detail mesh's vertices are out of range", false;
        if (m[3] == 0 || m[3] > 255 || static_cast<std::uint64_t>(m[2]) + m[3] > ndt)
            return error = where + "a detail mesh's triangles are out of range", false;
        for (std::uint32_t k = 0; k < m[3]; ++k) {
            // Corners count from the polygon's first detail vertex, not from the start of the
            // tile's table, hence the comparison with m[1].
            const std::uint8_t* tri = &t.detailTriangles[(m[2] + k) * 4];
            for (int c = 0; c < 3; ++c)
                if (tri[c] >= m[1]) return error = where + "a detail triangle vertex is out of range", false;
            // Detour's nearest-point search takes an edge from every detail
            // triangle and reads through a null pointer when none qualifies,
            // which is what a triangle with a repeated corner gives it.
            if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
                return error = where + "a detail triangle repeats a corner", false;
        }
    }
    return true;
}

}  // namespace

std::size_t NavigationData::PolygonCount() const {
    std::size_t n = 0;
    for (const auto& t : tiles) n += t.PolygonCount();
    return n;
}

bool NavigationData::Validate(std::string& error) const {
    for (int i = 0; i < 3; ++i)
        if (!Finite(origin[i]) || std::abs(origin[i]) > 1e7f) return error = "bad origin", false;
    const float positives[] = {tileWorldSize, cellSize, cellHeight, agentHeight};
    for (float v : positives)
        if (!Finite(v) || v <= 0.0f || v > 1e6f) return error = "bad cell or agent size", false;
    // Unlike the sizes above, radius and climb may be zero.
    if (!Finite(agentRadius) || agentRadius < 0 || !Finite(agentClimb) || agentClimb < 0)
        return error = "bad agent size", false;
    // Tile coordinates must fit the grid and the grid must fit Detour's tile hash.
    if (tilesX <= 0 || tilesZ <= 0 || tilesX > 4096 || tilesZ > 4096) return error = "bad tile grid", false;
    // A cheap bound before the tiles are walked; the set below catches duplicates that fit within
    // it.
    if (tiles.size() > static_cast<std::size_t>(tilesX) * static_cast<std::size_t>(tilesZ))
        return error = "more tiles than the grid holds", false;
    std::set<std::pair<int, int>> seen;
    for (const auto& t : tiles) {
        if (!ValidateTile(*this, t, error)) return false;
        if (!seen.insert({t.x, t.z}).second) return error = "two tiles at the same place", false;
    }
    return true;
}

}  // namespace platform
