#pragma once
// Counts the sub-tasks of an activity and fires OnTaskComplete when exactly
// TotalCount of them are done (calls beyond the total fire nothing).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"

namespace game {

class TaskCount : public platform::Component {
public:
    std::int32_t TotalCount = 2;
    platform::SceneEvent<> OnTaskComplete;

    // One sub-task done.
    void TaskChecker();
    std::int32_t Count() const { return count; }

    static void Describe(platform::TypeBuilder<TaskCount>& t);

private:
    std::int32_t count = 0;
};

}  // namespace game
