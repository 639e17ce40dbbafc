#pragma once
// In the gameplay scene: when it first runs, covers the screen with the fade
// overlay, then loads the level scene of the saved activity additively and
// makes it the active scene. A saved index without an entry loads nothing.
#include <cstdint>
#include <vector>

#include "game/core/SceneData.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

class ActivityManager;

class SceneHandler : public platform::Component {
public:
    // Indexed by the saved activity index.
    std::vector<SceneData> Levels;

    void Start() override;

    static void Describe(platform::TypeBuilder<SceneHandler>& t);

private:
    platform::Routine LoadLevel();

    std::int32_t currentSceneToLoad = 0;
    platform::Ref<ActivityManager> activityManager;
};

}  // namespace game
