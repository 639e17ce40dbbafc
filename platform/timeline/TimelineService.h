#pragma once
// The timeline directors of one engine (an engine service). It tells a
// director that its scene is being unloaded, so that the director's stop does
// not switch objects of the dying scene on or off, or hand animators their
// controllers back, while the scene is torn down.
#include <vector>

#include "platform/core/EngineSystem.h"

namespace platform {

class Engine;
class TimelineDirector;

class TimelineService final : public EngineSystem {
public:
    // Creates the service of `engine` (InstallRunServices does).
    static TimelineService& Install(Engine& engine);
    // The service of `engine`; throws MissingServiceError when not installed.
    static TimelineService& Of(Engine& engine);
    static TimelineService* Current();

    void Register(TimelineDirector& director);
    void Unregister(TimelineDirector& director);
    void OnSceneUnloading(Scene& scene) override;

private:
    TimelineService() = default;
    std::vector<TimelineDirector*> directors_;
};

}  // namespace platform
