#pragma once
// The life-cycle dispatcher: Awake/OnEnable/Start/OnDisable delivery, and the
// per-frame lists of components that override Update, LateUpdate or
// FixedUpdate.
//
// A list entry removed during a walk leaves a hole (nullptr) that the walk
// skips; the list is compacted once no walk is in progress. Components added
// during a walk are appended and called from the next walk. Each component
// keeps its position in each list, so adding and removing are constant time.
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

class Component;
class Engine;
class RoutineScheduler;
class Scene;
class SceneObject;
class SceneSet;

class LifecycleDispatcher {
public:
    LifecycleDispatcher(RoutineScheduler& routines, SceneSet& scenes);
    LifecycleDispatcher(const LifecycleDispatcher&) = delete;
    LifecycleDispatcher& operator=(const LifecycleDispatcher&) = delete;

    // A component was added to an object (Awake/OnEnable when it is active).
    void OnComponentAdded(Component& c);
    // The component's enabled switch changed.
    void OnEnabledChanged(Component& c);
    // The object's own active flag or its parent changed: recomputes the
    // subtree's active-in-hierarchy state and delivers OnEnable/OnDisable.
    void OnHierarchyActivation(SceneObject& root);
    // A staging scene has just become loaded: Awake/OnEnable in file order.
    void ActivateObjectsOf(Scene& scene);
    // Deactivates the subtree (OnDisable, routines stopped), as before a destroy.
    void DeactivateSubtree(SceneObject& root);
    // OnDisable when the component is live; takes it out of the frame lists.
    void Deactivate(Component& c);
    // Takes the component out of the frame lists without a callback.
    void Forget(Component& c);

    // The frame's stages.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();

private:
    struct DispatchList {
        std::vector<Component*> items;
        int slot = 0;
        int walking = 0;
        bool holes = false;
        void Add(Component* c);
        void Remove(Component* c);
        void Compact();
    };
    template <void (Component::*Call)()>
    void Walk(DispatchList& list, const char* name);
    void Activate(Component& c);
    void SetHierarchyActive(SceneObject& go, bool parentActive);

    RoutineScheduler& routines_;
    SceneSet& scenes_;
    DispatchList update_{{}, 0};
    DispatchList lateUpdate_{{}, 1};
    DispatchList fixedUpdate_{{}, 2};
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Component>> startsWalk_;
};

}  // namespace platform
