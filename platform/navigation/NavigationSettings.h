#pragma once
// Project-wide navigation settings: the "navigation" section of
// assets/config/project.json. Every field is optional:
//   {"navigation": {"agentRadius": 0.4, "agentHeight": 1.8, "agentClimb": 0.4,
//                   "agentSlope": 45, "cellSize": 0.2, "cellHeight": 0.2,
//                   "tileSize": 64, "layers": ["Default", "Ground", "Wall"]}}
// Values out of range fall back to the default with one warning.
#include <cstdint>

#include "platform/core/ProjectSettings.h"

namespace platform {

struct NavigationSettings {
    float agentRadius = 0.4f;   // units; the mesh keeps this far from walls
    float agentHeight = 1.8f;   // units of free headroom needed
    float agentClimb = 0.4f;    // highest step walked up, units
    float agentSlope = 45.0f;   // steepest walkable slope, degrees
    float cellSize = 0.2f;      // horizontal voxel size, units
    float cellHeight = 0.2f;    // vertical voxel size, units
    int tileSize = 64;          // tile side in cells
    LayerMask layers = LayerMask::Everything();  // layers whose static colliders count

    // The settings of the current project (read every call; cheap enough for
    // builds and loads, never used per frame).
    static NavigationSettings FromProject();
    friend bool operator==(const NavigationSettings&, const NavigationSettings&) = default;
};

}  // namespace platform
