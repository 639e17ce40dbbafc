/*
 * Counts finished sub-tasks and raises an event at the target.
 */
#include "game/core/TaskCount.h"
#include "platform/core/Reflection.h"

namespace game {

void TaskCount::TaskChecker() {
    ++count;
    // Compared after the increment: with TotalCount 2, the second call fires and the third does
    // not.
    if (count == TotalCount) OnTaskComplete.Invoke();
}

void TaskCount::Describe(platform::TypeBuilder<TaskCount>& t) {
    t.Field("TotalCount", &TaskCount::TotalCount);
    t.Field("OnTaskComplete", &TaskCount::OnTaskComplete);
    t.Method("TaskChecker", &TaskCount::TaskChecker);
}

}  // namespace game

using game::TaskCount;
TAVREL_REGISTER_COMPONENT(TaskCount)
