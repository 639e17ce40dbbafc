/*
 * Decides when components receive their life-cycle callbacks and keeps the lists that drive the
 * per-frame ones. Activation runs Awake once, marks the component live, lists it by its callback
 * mask, queues its Start and then calls OnEnable; deactivation undoes the live mark and the
 * listing before OnDisable. Changes to an object's active state spread down the hierarchy through
 * SetHierarchyActive. Callbacks may re-enter nearly every step here, so flags are set before the
 * calls and state is checked again after them.
 */
#include "platform/core/engine/LifecycleDispatcher.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/core/engine/SceneSet.h"

namespace platform {

void LifecycleDispatcher::DispatchList::Add(Component* c) {
    // A non-negative index means the component is already listed, which keeps it from being called
    // twice per walk.
    if (c->listIndex_[slot] >= 0) return;
    c->listIndex_[slot] = static_cast<std::int32_t>(items.size());
    items.push_back(c);
}

void LifecycleDispatcher::DispatchList::Remove(Component* c) {
    const std::int32_t i = c->listIndex_[slot];
    if (i < 0) return;
    // The slot is blanked rather than erased, so the stored indices of the other components and
    // the position of a running walk stay right.
    items[static_cast<std::size_t>(i)] = nullptr;
    c->listIndex_[slot] = -1;
    holes = true;
}

void LifecycleDispatcher::DispatchList::Compact() {
    // Nested walks are counted, so only the outermost one may move entries.
    if (!holes || walking > 0) return;
    std::size_t w = 0;
    for (Component* c : items) {
        if (!c) continue;
        c->listIndex_[slot] = static_cast<std::int32_t>(w);
        // Packing in place works because w never passes the read position: [A, null, B] becomes
        // [A, B], with B's index going from 2 to 1.
        items[w++] = c;
    }
    items.resize(w);
    holes = false;
}

LifecycleDispatcher::LifecycleDispatcher(RoutineScheduler& routines, SceneSet& scenes)
    : routines_(routines), scenes_(scenes) {
    pendingStarts_.reserve(64);
    startsWalk_.reserve(64);
}

template <void (Component::*Call)()>
void LifecycleDispatcher::Walk(DispatchList& list, const char* name) {
    ++list.walking;
    // The size is fixed up front, while items are read by index because an Add during a callback
    // may reallocate the vector. A component removed and added again during the walk lands past n
    // and waits for the next one.
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        // A component is listed on activation, before its Start has run; until then it gets no
        // frame callbacks.
        if (!c || !c->started_) continue;
        try {
            (c->*Call)();
        } catch (...) {
            Engine::ReportException(c, name, std::current_exception());
        }
    }
    --list.walking;
    list.Compact();
}

void LifecycleDispatcher::RunFixedUpdate() { Walk<&Component::FixedUpdate>(fixedUpdate_, "FixedUpdate"); }
void LifecycleDispatcher::RunUpdate() { Walk<&Component::Update>(update_, "Update"); }
void LifecycleDispatcher::RunLateUpdate() { Walk<&Component::LateUpdate>(lateUpdate_, "LateUpdate"); }

void LifecycleDispatcher::RunStarts() {
    // Components enabled during a Start are started in the same pass.
    while (!pendingStarts_.empty()) {
        // The two vectors trade places, so callbacks can append to pendingStarts_ while this batch
        // is read, and both keep their capacity.
        startsWalk_.swap(pendingStarts_);
        for (Ref<Component>& ref : startsWalk_) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the checks below, so that a component skipped for not being live can
            // be queued again by its next activation.
            c->startQueued_ = false;
            if (c->started_) continue;
            if (!c->live_) continue;  // disabled before its Start: waits for the next OnEnable
            c->started_ = true;
            Engine::Contain(c, "Start", [c] { c->Start(); });
        }
        startsWalk_.clear();
    }
}

void LifecycleDispatcher::OnComponentAdded(Component& c) {
    scenes_.NoteFindable();
    if (c.sceneObject_->ActiveInHierarchy()) Activate(c);
}

void LifecycleDispatcher::OnEnabledChanged(Component& c) {
    // Nothing is lost by ignoring the switch on an inactive object: Activate reads enabled_ when
    // the object becomes active.
    if (!c.sceneObject_->ActiveInHierarchy()) return;
    if (c.enabled_) {
        Activate(c);
    } else {
        Deactivate(c);
    }
}

void LifecycleDispatcher::Activate(Component& c) {
    if (!c.IsAlive()) return;
    if (!c.awoken_) {
        // Set before the call, so an activation nested inside Awake does not run Awake again. The
        // enabled switch is tested only further down, so a disabled component on an active object
        // still gets its Awake.
        c.awoken_ = true;
        Engine::Contain(&c, "Awake", [&] { c.Awake(); });
        // Awake may have deactivated or destroyed its own object.
        if (!c.IsAlive() || !c.sceneObject_->ActiveInHierarchy()) return;
    }
    if (!c.enabled_ || c.live_ || c.destroyQueued_) return;
    // Transforms get Awake but never become live, so they receive neither frame callbacks, Start,
    // OnEnable nor OnDisable.
    if (dynamic_cast<Transform*>(&c)) return;
    // Live mark, listing and Start request are all in place before OnEnable, so a callback that
    // disables the component finds complete state to undo.
    c.live_ = true;
    const std::uint32_t m = c.callbackMask_;
    if (m & detail::kCbUpdate) update_.Add(&c);
    if (m & detail::kCbLateUpdate) lateUpdate_.Add(&c);
    if (m & detail::kCbFixedUpdate) fixedUpdate_.Add(&c);
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.emplace_back(&c);
    }
    Engine::Contain(&c, "OnEnable", [&] { c.OnEnable(); });
}

void LifecycleDispatcher::Deactivate(Component& c) {
    // The live mark pairs the callbacks: no OnDisable without an earlier activation, and no second
    // one when OnDisable itself leads back here.
    if (!c.live_) return;
    c.live_ = false;
    Forget(c);
    Engine::Contain(&c, "OnDisable", [&] { c.OnDisable(); });
}

void LifecycleDispatcher::Forget(Component& c) {
    update_.Remove(&c);
    lateUpdate_.Remove(&c);
    fixedUpdate_.Remove(&c);
}

void LifecycleDispatcher::OnHierarchyActivation(SceneObject& go) {
    const Transform* parent = go.GetTransform().GetParent();
    const bool parentActive = parent ? parent->GetSceneObject().ActiveInHierarchy() : true;
    const bool inLoadedScene = go.GetScene() && go.GetScene()->IsLoaded();
    SetHierarchyActive(go, parentActive && inLoadedScene);
}

void LifecycleDispatcher::DeactivateSubtree(SceneObject& go) {
    if (!go.activeInHierarchy_) return;
    // Clearing the object's own flag keeps a recomputation triggered by a callback from turning
    // the subtree back on.
    go.activeSelf_ = false;
    SetHierarchyActive(go, false);
}

void LifecycleDispatcher::SetHierarchyActive(SceneObject& go, bool parentActive) {
    if (!go.IsAlive()) return;
    // An active parent with the object's own flag off gives false, and that false is what the
    // children receive as their parent's state.
    const bool now = parentActive && go.activeSelf_;
    if (now != go.activeInHierarchy_) {
        go.activeInHierarchy_ = now;
        if (now) scenes_.NoteFindable();
        // Index loop: callbacks may add components.
        for (std::size_t i = 0; i < go.components_.size(); ++i) {
            Component& c = *go.components_[i];
            if (!c.IsAlive()) continue;
            if (now) {
                Activate(c);
            } else {
                Deactivate(c);
                routines_.StopAll(c);
            }
            if (!go.IsAlive()) return;
            // The nested call that flipped the state has already gone through the components and
            // children with the new value.
            if (go.activeInHierarchy_ != now) return;  // a callback flipped it back
        }
    }
    // Children may change while callbacks run; walk a copy.
    const std::vector<Transform*> children = go.transform_->children_;
    for (Transform* child : children) {
        // Reads the current flag rather than now, because a callback in an earlier child may have
        // changed this object.
        if (child->IsAlive()) SetHierarchyActive(child->GetSceneObject(), go.activeInHierarchy_);
    }
}

void LifecycleDispatcher::ActivateObjectsOf(Scene& scene) {
    // Every object of the scene counts as active for queries before the
    // first Awake runs, so an Awake that looks up a manager finds it wherever
    // it sits in the file. Then Awake/OnEnable run in file order.
    scenes_.NoteFindable();
    const std::vector<SceneObject*> roots = scene.GetRootSceneObjects();
    std::vector<SceneObject*> order;
    std::vector<std::pair<SceneObject*, bool>> stack;
    // Pushed in reverse so the stack pops them in order. Roots A (children A1, A2) and B give A,
    // A1, A2, B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, true);
    while (!stack.empty()) {
        auto [go, parentActive] = stack.back();
        stack.pop_back();
        go->activeInHierarchy_ = parentActive && go->activeSelf_;
        order.push_back(go);
        const auto& kids = go->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.emplace_back(&(*it)->GetSceneObject(), go->activeInHierarchy_);
    }
    for (SceneObject* go : order) {
        if (!go->IsAlive() || !go->activeInHierarchy_) continue;
        // Index loop: callbacks may add components.
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            // The active flag is tested for each component, as an earlier component's callback may
            // have switched the object off.
            if (c.IsAlive() && go->activeInHierarchy_) Activate(c);
            if (!go->IsAlive()) break;
        }
    }
}

}  // namespace platform
