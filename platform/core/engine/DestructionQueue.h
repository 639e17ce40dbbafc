#pragma once
// The destruction queue: destroys requested for the end of the frame or after
// a delay, immediate destruction (OnDisable, then OnDestroy, for a whole
// subtree), and freeing the memory of dead objects at the end of the frame.
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

class Component;
class FrameClock;
class LifecycleDispatcher;
class RoutineScheduler;
class SceneObject;
class SceneSet;

class DestructionQueue {
public:
    DestructionQueue(LifecycleDispatcher& lifecycle, RoutineScheduler& routines, SceneSet& scenes,
                     const FrameClock& clock);
    ~DestructionQueue();
    DestructionQueue(const DestructionQueue&) = delete;
    DestructionQueue& operator=(const DestructionQueue&) = delete;

    // Takes effect in ProcessDue, or after `delay` scaled seconds.
    void Destroy(Object* object, double delay);
    void DestroyNow(Object* object);
    void DestroyObjectNow(SceneObject& go);
    // Delayed destroys that are due, then every requested destroy (including
    // those requested meanwhile by OnDestroy callbacks), then PurgeDead.
    void ProcessDue();
    // Frees dead components and objects.
    void PurgeDead();
    // Engine teardown: frees dead components kept for the end of the frame.
    void ReleaseDeadComponents() { deadComponents_.clear(); }

private:
    struct DelayedDestroy {
        std::shared_ptr<detail::Life> life;
        Object* object;
        double due;
    };
    void DestroyComponentNow(Component& c);
    void CallOnDestroy(SceneObject& go);

    LifecycleDispatcher& lifecycle_;
    RoutineScheduler& routines_;
    SceneSet& scenes_;
    const FrameClock& clock_;
    std::vector<Ref<Object>> pending_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    bool anyDeadObjects_ = false;
};

}  // namespace platform
