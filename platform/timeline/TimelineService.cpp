/*
 * Keeps plain pointers to the registered directors, without owning them, and flags those whose
 * scene is being unloaded. The unload pass dereferences each stored pointer, so a director has to
 * unregister before it is destroyed.
 */
#include "platform/timeline/TimelineService.h"

#include <algorithm>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/timeline/TimelineDirector.h"

namespace platform {

TimelineService& TimelineService::Install(Engine& engine) {
    return engine.AddService(std::unique_ptr<TimelineService>(new TimelineService()));
}

TimelineService& TimelineService::Of(Engine& engine) { return engine.Service<TimelineService>(); }

TimelineService* TimelineService::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindService<TimelineService>() : nullptr;
}

void TimelineService::Register(TimelineDirector& director) {
    // A director that registers again while listed gets no second entry.
    if (std::find(directors_.begin(), directors_.end(), &director) == directors_.end())
        directors_.push_back(&director);
}

void TimelineService::Unregister(TimelineDirector& director) {
    directors_.erase(std::remove(directors_.begin(), directors_.end(), &director), directors_.end());
}

// Has to run before the directors of the scene are disabled, since the flag is meant for the stop
// that follows.
void TimelineService::OnSceneUnloading(Scene& scene) {
    for (TimelineDirector* d : directors_)
        if (d->GetSceneObject().GetScene() == &scene) d->sceneUnloading_ = true;
}

}  // namespace platform
