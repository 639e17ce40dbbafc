#pragma once
// Runs every enabled Animator of an engine once per frame, in
// OnAnimationUpdate (after routines, before LateUpdate), with the scaled
// frame time (or the unscaled one for animators in UnscaledTime mode).
//
// One system per engine, created the first time an Animator of that engine
// is enabled (AnimationSystem::Of) and owned by the engine as a service. Animators
// enabled during the walk run from the next frame; ones disabled during it
// are skipped. The walk allocates nothing in steady state.
#include <cstddef>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace platform {

class Animator;
class Engine;

class AnimationSystem final : public EngineSystem {
public:
    // The system of `engine`; MissingServiceError when it has none.
    static AnimationSystem& Of(Engine& engine);
    // The system of `engine`, or nullptr when none was created yet.
    static AnimationSystem* Find(Engine& engine);

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    std::size_t AnimatorCount() const;

    void OnAnimationUpdate(float deltaTime) override;

    explicit AnimationSystem(Engine& engine) : engine_(&engine) {}
    ~AnimationSystem() override;

private:
    Engine* engine_;
    std::vector<Animator*> animators_;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace platform
