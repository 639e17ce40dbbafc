#pragma once
// Navigation of one scene: its baked file when that matches the scene,
// otherwise a build in memory. Each way says what happened once, in the log.
#include <memory>
#include <string>

#include "platform/navigation/NavigationBuilder.h"
#include "platform/navigation/NavigationMesh.h"

namespace platform {

class Scene;

enum class NavigationSource {
    None = 0,           // nothing to walk on (no static geometry, or the build failed)
    BakedAsset = 1,     // from assets/scenes/<Name>.nav
    BuiltInMemory = 2,  // built from the scene's colliders at load
};

struct SceneNavigationResult {
    std::unique_ptr<NavigationMesh> mesh;
    NavigationSource source = NavigationSource::None;
};

// Reads the scene's static geometry; uses the baked file when its input
// checksum matches, else builds (a warning names the reason: no file, out of
// date, damaged). A scene with no static geometry gives no mesh (a warning).
SceneNavigationResult LoadOrBuildSceneNavigation(const Scene& scene);

// Builds the scene's navigation and writes it to `path`.
bool BakeSceneNavigation(const Scene& scene, const std::string& path, std::string& error,
                         NavigationBuildStats* stats = nullptr, std::size_t* polygons = nullptr);

// `tavrel bake-navmesh SCENE`: loads the scene by name in a fresh engine and
// writes assets/scenes/<SCENE>.nav. Exit code 0 on success, 1 otherwise.
int BakeNavigationCommand(const std::string& sceneName);

}  // namespace platform
