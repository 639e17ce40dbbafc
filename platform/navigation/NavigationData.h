#pragma once
// Built navigation of one scene, in a form of our own: per tile, the polygon
// mesh and its height detail as Recast produced them. Detour's runtime tiles
// are made from this at load (dtCreateNavMeshData), so a baked file never
// hands Detour bytes it did not build itself, and every index here can be
// checked before it is used (Validate).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

struct NavigationTile {
    int x = 0, z = 0;                    // tile coordinates in the grid
    float boundsMin[3] = {}, boundsMax[3] = {};  // world box of the polygon mesh
    std::vector<std::uint16_t> vertices;     // 3 per vertex, in cells from boundsMin
    std::vector<std::uint16_t> polygons;     // 2 × kVertsPerPolygon per polygon: vertices, then neighbours
    std::vector<std::uint16_t> flags;        // per polygon
    std::vector<std::uint8_t> areas;         // per polygon
    std::vector<std::uint32_t> detailMeshes; // 4 per polygon: first vertex, vertex count, first triangle, count
    std::vector<float> detailVertices;       // 3 per vertex, world units
    std::vector<std::uint8_t> detailTriangles;  // 4 per triangle: three local vertex indices and edge flags

    std::size_t PolygonCount() const { return areas.size(); }
    std::size_t VertexCount() const { return vertices.size() / 3; }
};

struct NavigationData {
    static constexpr int kVertsPerPolygon = 6;
    static constexpr std::uint16_t kNoIndex = 0xffff;

    float origin[3] = {};       // world corner of tile (0, 0)
    float tileWorldSize = 0.0f;  // side of a tile, units
    int tilesX = 0, tilesZ = 0;  // grid size
    float cellSize = 0.0f, cellHeight = 0.0f;
    float agentHeight = 0.0f, agentRadius = 0.0f, agentClimb = 0.0f;
    std::uint64_t inputChecksum = 0;
    std::vector<NavigationTile> tiles;  // tiles with at least one polygon

    // Whether every count, index and number is consistent and in range (the
    // data may come from a file). Fills `error` with the first problem found.
    bool Validate(std::string& error) const;
    std::size_t PolygonCount() const;
};

}  // namespace platform
