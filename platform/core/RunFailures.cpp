/*
 * Names and totals failure kinds, and forwards a reported failure to the current engine's service,
 * dropping it when there is no engine or no such service.
 */
#include "platform/core/RunFailures.h"

#include "platform/core/Engine.h"

namespace platform {

const char* RunFailureKindName(RunFailureKind kind) {
    switch (kind) {
        case RunFailureKind::SceneLoad: return "scene load";
        case RunFailureKind::Save: return "save";
        case RunFailureKind::ContainedError: return "contained error";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

int RunFailureCounts::Total() const {
    int total = 0;
    for (int n : counts) total += n;
    return total;
}

void RunFailures::Report(RunFailureKind kind) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    if (RunFailures* failures = engine->FindService<RunFailures>()) failures->Add(kind);
}

}  // namespace platform
