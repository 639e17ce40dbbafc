#pragma once
// One level of the gameplay scene's level list.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

struct SceneData {
    // Name of the level scene (in the build list).
    std::string SceneName;
    // Authored only; no operation reads it.
    std::int32_t LevelIndex = 0;

    static void Describe(platform::TypeBuilder<SceneData>& t);
};

}  // namespace game
