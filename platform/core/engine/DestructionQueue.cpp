/*
 * Ends objects and components in two steps: callbacks run and the target is marked dead first, and
 * its memory is freed later. Destroy without a delay only queues; ProcessDue turns due delayed
 * entries into queued ones, drains the queue through DestroyNow and then purges. Since the memory
 * stays until PurgeDead, callers further up the stack can still ask a dead target IsAlive. A
 * queued flag on the target keeps repeated requests out of the queue.
 */
#include "platform/core/engine/DestructionQueue.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace platform {

DestructionQueue::DestructionQueue(LifecycleDispatcher& lifecycle, RoutineScheduler& routines, SceneSet& scenes,
                                   const FrameClock& clock)
    : lifecycle_(lifecycle), routines_(routines), scenes_(scenes), clock_(clock) {}

DestructionQueue::~DestructionQueue() = default;

void DestructionQueue::Destroy(Object* object, double delay) {
    if (!object || !object->IsAlive()) return;
    if (delay > 0.0) {
        // The life handle is stored beside the raw pointer so that ProcessDue can see whether the
        // object died meanwhile before it touches the pointer. At scaled time 5.0 a delay of 2.0
        // gives a due time of 7.0. The queued flag stays clear, so an undelayed Destroy can still
        // come first.
        delayed_.push_back({object->LifeHandle(), object, clock_.ScaledTime() + delay});
        return;
    }
    if (auto* go = dynamic_cast<SceneObject*>(object)) {
        if (go->destroyQueued_) return;
        go->destroyQueued_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) throw std::invalid_argument("A Transform cannot be destroyed on its own");
        if (c->destroyQueued_) return;
        c->destroyQueued_ = true;
    }
    pending_.emplace_back(object);
}

void DestructionQueue::DestroyNow(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<SceneObject*>(object)) {
        DestroyObjectNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) throw std::invalid_argument("A Transform cannot be destroyed on its own");
        DestroyComponentNow(*c);
    }
}

// Goes through the subtree parent first. Components that never had Awake get no OnDestroy, but
// their routines are stopped all the same.
void DestructionQueue::CallOnDestroy(SceneObject& go) {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (!c.IsAlive()) continue;
        routines_.StopAll(c);
        if (c.awoken_ && !dynamic_cast<Transform*>(&c)) Engine::Contain(&c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    // Copied because OnDestroy callbacks further down may change the child list.
    const std::vector<Transform*> children = go.transform_->children_;
    for (Transform* child : children)
        if (child->IsAlive()) CallOnDestroy(child->GetSceneObject());
}

void DestructionQueue::DestroyObjectNow(SceneObject& go) {
    if (!go.IsAlive()) return;
    // OnDisable for the whole subtree first, then OnDestroy, like a deactivation.
    lifecycle_.DeactivateSubtree(go);
    CallOnDestroy(go);
    std::vector<Transform*> stack{go.transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        SceneObject& o = t->GetSceneObject();
        for (auto& c : o.components_) {
            if (c->IsAlive()) {
                // OnDestroy callbacks have run since the first clean-up, so routines and
                // frame-list entries are cleared once more before the component is marked dead.
                routines_.StopAll(*c);
                lifecycle_.Forget(*c);
                c->live_ = false;
                c->MarkDead();
            }
        }
        o.MarkDead();
        for (Transform* c : t->children_) stack.push_back(c);
    }
    if (Transform* parent = go.transform_->parent_) {
        // Only the root of the subtree is unlinked; the links below it stay, as everything there
        // is dead too.
        auto& s = parent->children_;
        s.erase(std::remove(s.begin(), s.end(), go.transform_), s.end());
        go.transform_->parent_ = nullptr;
    }
    if (go.scene_) go.scene_->hasDead_ = true;
    anyDeadObjects_ = true;
}

void DestructionQueue::DestroyComponentNow(Component& c) {
    if (!c.IsAlive()) return;
    lifecycle_.Deactivate(c);
    routines_.StopAll(c);
    if (c.awoken_) Engine::Contain(&c, "OnDestroy", [&] { c.OnDestroy(); });
    c.MarkDead();
    SceneObject& go = *c.sceneObject_;
    auto it = std::find_if(go.components_.begin(), go.components_.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != go.components_.end()) {
        // Ownership moves to the dead list instead of ending here, because the component may still
        // be executing further up the stack.
        deadComponents_.push_back(std::move(*it));
        go.components_.erase(it);
    }
}

void DestructionQueue::ProcessDue() {
    if (!delayed_.empty()) {
        const double now = clock_.ScaledTime();
        for (std::size_t i = 0; i < delayed_.size();) {
            DelayedDestroy& d = delayed_[i];
            if (!d.life->alive) {
                delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (now + FrameClock::kTimeEpsilon >= d.due) {
                Object* o = d.object;
                // The entry is erased after its pointer has been copied out, since d refers into
                // the vector. The index stays put because the next entry slides into this place.
                delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
                Destroy(o, 0.0);
            } else {
                ++i;
            }
        }
    }
    // Destroys requested by OnDestroy callbacks run in the same pass.
    while (!pending_.empty()) {
        // Swapping leaves pending_ free to grow while the callbacks of this batch run; the outer
        // loop then picks up what they added.
        std::vector<Ref<Object>> batch;
        batch.swap(pending_);
        for (Ref<Object>& ref : batch) DestroyNow(ref.Get());
    }
    PurgeDead();
}

void DestructionQueue::PurgeDead() {
    deadComponents_.clear();
    if (!anyDeadObjects_) return;
    anyDeadObjects_ = false;
    scenes_.PurgeDead();
}

}  // namespace platform
