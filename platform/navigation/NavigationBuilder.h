#pragma once
// Builds navigation data from triangles with Recast, tile by tile over a grid
// covering the geometry, so memory stays bounded by one tile whatever the
// level's size.
#include <string>

#include "platform/navigation/NavigationData.h"
#include "platform/navigation/NavigationGeometry.h"
#include "platform/navigation/NavigationSettings.h"

namespace platform {

struct NavigationBuildStats {
    int tilesBuilt = 0;     // tiles that have polygons
    int tilesVisited = 0;   // grid cells visited
    double seconds = 0.0;   // wall time of the build
};

// False with `error` when Recast fails; empty geometry gives empty data (true).
bool BuildNavigationData(const NavigationGeometry& geometry, const NavigationSettings& settings,
                         NavigationData& out, std::string& error, NavigationBuildStats* stats = nullptr);

}  // namespace platform
