#pragma once
// One entry of a level's activity list: an activity index and its activity.
#include <cstdint>

#include "platform/core/Object.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

class Activity;

struct ActivityDetails {
    // The saved activity index that selects this entry.
    std::int32_t Index = 0;
    // The activity component (owned by its scene object in the level scene).
    platform::Ref<game::Activity> Activity;

    static void Describe(platform::TypeBuilder<ActivityDetails>& t);
};

}  // namespace game
