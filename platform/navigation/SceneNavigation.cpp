/*
 * Turns a scene's static geometry into a navigation mesh, either when the scene is loaded or ahead
 * of time into a baked file. Loading and baking collect the geometry with the project's settings
 * and compute a checksum over both. Baking stores that checksum in the file; loading computes it
 * afresh and takes the file only when the two are equal, so both sides have to collect and hash in
 * the same way. Whatever is wrong with the file, loading falls back to a build in memory. The
 * command wraps baking in an engine of its own with a scratch data folder.
 */
#include "platform/navigation/SceneNavigation.h"

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoading.h"
#include "platform/math/NumberFormat.h"
#include "platform/navigation/NavigationAsset.h"
#include "platform/navigation/NavigationGeometry.h"
#include "platform/run/RunServices.h"

namespace platform {
namespace {

// Each failure logs its own error and gives a null pointer, so the caller only tests the pointer
// and logs nothing more.
std::unique_ptr<NavigationMesh> Build(const std::string& sceneName, const NavigationGeometry& geometry,
                                      const NavigationSettings& settings, std::uint64_t checksum) {
    NavigationData data;
    std::string error;
    NavigationBuildStats stats;
    if (!BuildNavigationData(geometry, settings, data, error, &stats)) {
        Log::Error("Navigation: building the mesh of scene '" + sceneName + "' failed: " + error +
                   "; its agents stand still");
        return nullptr;
    }
    // Has to be set before the move below hands `data` over to the mesh.
    data.inputChecksum = checksum;
    auto mesh = NavigationMesh::Create(std::move(data), error);
    if (!mesh) Log::Error("Navigation: the mesh of scene '" + sceneName + "' was refused: " + error);
    return mesh;
}

}  // namespace

// The geometry is collected even when a baked file exists, because the checksum that decides about
// the file is computed from it. A matching file therefore saves the build, not the collection.
SceneNavigationResult LoadOrBuildSceneNavigation(const Scene& scene) {
    SceneNavigationResult result;
    const std::string& name = scene.GetName();
    const NavigationSettings settings = NavigationSettings::FromProject();
    const NavigationGeometry geometry = CollectNavigationGeometry(scene, settings);
    // Ends with a null mesh and source None before the disk is looked at, so a baked file cannot
    // supply a mesh for a scene without geometry.
    if (geometry.Empty()) {
        Log::Warning("Navigation: scene '" + name + "' has no static geometry to walk on; its agents stand still");
        return result;
    }
    const std::uint64_t checksum = NavigationInputChecksum(geometry, settings);
    const std::string path = NavigationAssetPath(name);
    std::error_code ec;
    // With an error code, exists() answers false for a path it cannot examine instead of throwing;
    // such a path is treated like a missing file.
    if (!path.empty() && std::filesystem::exists(path, ec)) {
        NavigationData data;
        std::string error;
        if (!LoadNavigationAssetFile(path, data, error)) {
            Log::Error("Navigation: the baked file of scene '" + name + "' is refused (" + error +
                       "); building it in memory");
        } else if (data.inputChecksum != checksum) {
            Log::Warning("Navigation: the baked file of scene '" + name +
                         "' does not match the scene or the navigation settings (bake it again with "
                         "`tavrel bake-navmesh " + name + "`); building it in memory");
        } else if (auto mesh = NavigationMesh::Create(std::move(data), error)) {
            // Once there is geometry, this is the only way out that skips the build; a refused,
            // outdated or absent file falls through to it.
            result.mesh = std::move(mesh);
            result.source = NavigationSource::BakedAsset;
            return result;
        } else {
            Log::Error("Navigation: the baked file of scene '" + name + "' is refused (" + error +
                       "); building it in memory");
        }
    } else {
        Log::Warning("Navigation: scene '" + name + "' has no baked navigation file; building it in memory");
    }
    result.mesh = Build(name, geometry, settings, checksum);
    // Keeps mesh and source in step: a null mesh goes with None, here as in the early return for
    // empty geometry.
    result.source = result.mesh ? NavigationSource::BuiltInMemory : NavigationSource::None;
    return result;
}

// `stats` and `polygons` may be null. `polygons` is filled before validation and saving, so it can
// hold a count although the result is false.
bool BakeSceneNavigation(const Scene& scene, const std::string& path, std::string& error,
                         NavigationBuildStats* stats, std::size_t* polygons) {
    const NavigationSettings settings = NavigationSettings::FromProject();
    const NavigationGeometry geometry = CollectNavigationGeometry(scene, settings);
    // The comma expression stores the message and then yields false as the return value.
    if (geometry.Empty()) return error = "the scene has no static geometry to walk on", false;
    NavigationData data;
    if (!BuildNavigationData(geometry, settings, data, error, stats)) return false;
    data.inputChecksum = NavigationInputChecksum(geometry, settings);
    if (polygons) *polygons = data.PolygonCount();
    // Check that what is written loads.
    std::string check;
    if (!data.Validate(check)) return error = "the built data is inconsistent: " + check, false;
    return SaveNavigationAssetFile(path, data, error);
}

int BakeNavigationCommand(const std::string& sceneName) {
    const std::string scenePath = SceneLoading::FilePath(sceneName);
    std::error_code ec;
    if (scenePath.empty() || !std::filesystem::exists(scenePath, ec)) {
        std::fprintf(stderr, "tavrel: unknown scene '%s' (no file %s)\n", sceneName.c_str(),
                     scenePath.empty() ? "for that name" : scenePath.c_str());
        return 1;
    }
    // The scene's components wake up as in a run; whatever they write goes to
    // a scratch data folder, not the user's.
    std::error_code tempError;
    // The process id keeps bakes that run at the same time out of each other's folder.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path(tempError) / ("tavrel-bake-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch, tempError);
    // Declared before the engine and so destroyed after it: the engine is gone when its data
    // folder is removed, on every return below.
    struct Cleanup {
        std::filesystem::path path;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } cleanup{scratch};
    Engine engine;
    RunServiceOptions options;
    options.dataFolder = scratch.string();
    options.inMemoryPreferences = true;
    // The services have to exist before the scene loads, as its components wake up during the
    // load.
    InstallRunServices(engine, options);
    std::vector<LoadProblem> problems;
    Scene* scene = SceneLoading::LoadNow(sceneName, LoadMode::Replace, &problems);
    if (!scene) {
        std::fprintf(stderr, "tavrel: the scene '%s' was refused:\n", sceneName.c_str());
        for (const auto& p : problems) std::fprintf(stderr, "  %s\n", p.ToString().c_str());
        return 1;
    }
    // The same path function as in LoadOrBuildSceneNavigation, so a later load finds what is
    // written here.
    const std::string out = NavigationAssetPath(sceneName);
    std::string error;
    NavigationBuildStats stats;
    std::size_t polygons = 0;
    if (!BakeSceneNavigation(*scene, out, error, &stats, &polygons)) {
        std::fprintf(stderr, "tavrel: cannot bake the navigation of '%s': %s\n", sceneName.c_str(), error.c_str());
        return 1;
    }
    std::printf("tavrel: wrote %s (%d tiles, %zu polygons, built in %s s)\n", out.c_str(), stats.tilesBuilt,
                polygons, FormatFixed(stats.seconds, 2).c_str());
    return 0;
}

}  // namespace platform
