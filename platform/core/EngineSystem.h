#pragma once
// A part that the engine drives from its frame loop (physics, animation,
// HTTP polling, SDK simulators). Engine services deriving from it are driven
// while they live (platform/core/Services.h); a system owned elsewhere is
// driven between Engine::AddSystem and RemoveSystem. Calls arrive on the
// thread running the engine.

namespace platform {

class Scene;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Start of every frame, before physics: poll I/O, deliver queued events.
    virtual void OnFrameStart(float unscaledDeltaTime) {}
    // Once per physics step, after every FixedUpdate of that step (seconds).
    virtual void OnPhysicsStep(float fixedDeltaTime) {}
    // Once per frame after routines resumed, before LateUpdate (scaled seconds).
    virtual void OnAnimationUpdate(float deltaTime) {}
    // Once per frame after LateUpdate.
    virtual void OnRender() {}
    // Before the objects of `scene` are destroyed by an unload.
    virtual void OnSceneUnloading(Scene& scene) {}
};

}  // namespace platform
