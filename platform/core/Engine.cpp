#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace platform {
namespace {
Engine* gCurrent = nullptr;
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

// ---------------------------------------------------------------- lists

void Engine::DispatchList::Add(Component* c) {
    if (c->listIndex_[slot] >= 0) return;
    c->listIndex_[slot] = static_cast<std::int32_t>(items.size());
    items.push_back(c);
}

void Engine::DispatchList::Remove(Component* c) {
    const std::int32_t i = c->listIndex_[slot];
    if (i < 0) return;
    items[static_cast<std::size_t>(i)] = nullptr;
    c->listIndex_[slot] = -1;
    holes = true;
}

void Engine::DispatchList::Compact() {
    if (!holes || walking > 0) return;
    std::size_t w = 0;
    for (Component* c : items) {
        if (!c) continue;
        c->listIndex_[slot] = static_cast<std::int32_t>(w);
        items[w++] = c;
    }
    items.resize(w);
    holes = false;
}

// ---------------------------------------------------------------- set-up

Engine::Engine(std::unique_ptr<IClock> clock, EngineSettings settings) : settings_(settings) {
    if (!clock) {
        auto manual = std::make_unique<ManualClock>();
        manualClock_ = manual.get();
        clock_ = std::move(manual);
    } else {
        clock_ = std::move(clock);
        manualClock_ = dynamic_cast<ManualClock*>(clock_.get());
    }
    lastClock_ = clock_->Now();
    fixedDeltaTime_ = static_cast<float>(settings_.fixedDeltaTime);
    previous_ = gCurrent;
    gCurrent = this;
    keptSceneOwner_ = std::make_unique<Scene>("KeepAcrossLoads", -1);
    keptScene_ = keptSceneOwner_.get();
    keptScene_->loaded_ = true;
    pendingStarts_.reserve(64);
    startsWalk_.reserve(64);
    routineList_.reserve(64);
}

Engine::~Engine() {
    // Tear down while still current, so OnDisable/OnDestroy can use the engine.
    Engine* saved = gCurrent;
    gCurrent = this;
    while (!scenes_.empty()) UnloadScene(*scenes_.back());
    if (keptScene_) {
        for (EngineSystem* s : services_.Systems()) s->OnSceneUnloading(*keptScene_);
        for (auto& o : keptScene_->objects_)
            if (o->IsAlive() && !o->GetTransform().GetParent()) DestroySceneObjectNow(*o);
        keptScene_->PurgeDead();
    }
    for (auto& r : recordPool_) {
        if (r->active && r->root) {
            r->root.destroy();
            r->active = false;
        }
    }
    deadComponents_.clear();
    keptSceneOwner_.reset();
    services_.DestroyAll();
    gCurrent = (saved == this) ? previous_ : saved;
}

Engine& Engine::Current() {
    if (!gCurrent) throw std::logic_error("No engine is running");
    return *gCurrent;
}

Engine* Engine::CurrentOrNull() { return gCurrent; }

void Engine::SetTimeScale(float scale) {
    if (!(scale >= 0.0f)) throw std::invalid_argument("Time scale must be a number of at least 0");
    timeScale_ = scale;
}

double Engine::RealSecondsSinceStart() const { return clock_->Now(); }

void Engine::RequestQuit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    ForEachComponent([](Component& c) {
        Contain(&c, "OnAppQuit", [&] { c.OnAppQuit(); });
        return true;
    });
}

// ---------------------------------------------------------------- frame

void Engine::Step(double seconds) {
    if (!manualClock_) throw std::logic_error("Engine::Step needs a manual clock");
    manualClock_->Advance(seconds);
    Frame();
}

void Engine::Frame() {
    const double now = clock_->Now();
    double dt = std::clamp(now - lastClock_, 0.0, settings_.maximumDeltaTime);
    lastClock_ = now;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(dt);
    deltaTime_ = static_cast<float>(dt * timeScale_);
    unscaledTime_ += dt;
    scaledTime_ += dt * timeScale_;

    const std::vector<EngineSystem*>& systems = services_.Systems();  // may grow while walked
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnFrameStart(unscaledDeltaTime_);

    // Physics steps at the fixed step; none while the time scale is 0.
    fixedAccumulator_ += dt * timeScale_;
    int steps = 0;
    const int maxSteps = static_cast<int>(settings_.maximumDeltaTime / settings_.fixedDeltaTime) + 1;
    while (fixedAccumulator_ + kTimeEpsilon >= settings_.fixedDeltaTime && steps < maxSteps) {
        fixedAccumulator_ -= settings_.fixedDeltaTime;
        ++steps;
        inPhysicsStep_ = true;
        Walk<&Component::FixedUpdate>(fixedUpdate_, "FixedUpdate");
        for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnPhysicsStep(fixedDeltaTime_);
        inPhysicsStep_ = false;
    }
    if (steps == maxSteps) fixedAccumulator_ = 0.0;

    RunStarts();
    Walk<&Component::Update>(update_, "Update");
    ResumeRoutines(false);
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnAnimationUpdate(deltaTime_);
    Walk<&Component::LateUpdate>(lateUpdate_, "LateUpdate");
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnRender();
    ResumeRoutines(true);
    ProcessDestroys();

    if (!frameEndActions_.empty()) {
        frameEndRunning_.swap(frameEndActions_);
        for (auto& action : frameEndRunning_) Contain(nullptr, "scene load", action);
        frameEndRunning_.clear();
        PurgeDeadObjects();
    }
}

template <void (Component::*Call)()>
void Engine::Walk(DispatchList& list, const char* name) {
    ++list.walking;
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c || !c->started_) continue;
        try {
            (c->*Call)();
        } catch (...) {
            ReportException(c, name, std::current_exception());
        }
    }
    --list.walking;
    list.Compact();
}

void Engine::RunStarts() {
    // Components enabled during a Start are started in the same pass.
    while (!pendingStarts_.empty()) {
        startsWalk_.swap(pendingStarts_);
        for (Ref<Component>& ref : startsWalk_) {
            Component* c = ref.Get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_) continue;
            if (!c->live_) continue;  // disabled before its Start: waits for the next OnEnable
            c->started_ = true;
            Contain(c, "Start", [c] { c->Start(); });
        }
        startsWalk_.clear();
    }
}

// ---------------------------------------------------------------- life cycle

void Engine::OnComponentAdded(Component& c) {
    if (c.sceneObject_->ActiveInHierarchy()) ActivateComponent(c);
}

void Engine::OnEnabledChanged(Component& c) {
    if (!c.sceneObject_->ActiveInHierarchy()) return;
    if (c.enabled_) {
        ActivateComponent(c);
    } else {
        DeactivateComponent(c);
    }
}

void Engine::ActivateComponent(Component& c) {
    if (!c.IsAlive()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Contain(&c, "Awake", [&] { c.Awake(); });
        // Awake may have deactivated or destroyed its own object.
        if (!c.IsAlive() || !c.sceneObject_->ActiveInHierarchy()) return;
    }
    if (!c.enabled_ || c.live_ || c.destroyQueued_) return;
    if (dynamic_cast<Transform*>(&c)) return;
    c.live_ = true;
    const std::uint32_t m = c.callbackMask_;
    if (m & detail::kCbUpdate) update_.Add(&c);
    if (m & detail::kCbLateUpdate) lateUpdate_.Add(&c);
    if (m & detail::kCbFixedUpdate) fixedUpdate_.Add(&c);
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.emplace_back(&c);
    }
    Contain(&c, "OnEnable", [&] { c.OnEnable(); });
}

void Engine::DeactivateComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    update_.Remove(&c);
    lateUpdate_.Remove(&c);
    fixedUpdate_.Remove(&c);
    Contain(&c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::OnHierarchyActivation(SceneObject& go) {
    const Transform* parent = go.GetTransform().GetParent();
    const bool parentActive = parent ? parent->GetSceneObject().ActiveInHierarchy() : true;
    const bool inLoadedScene = go.GetScene() && go.GetScene()->IsLoaded();
    SetHierarchyActive(go, parentActive && inLoadedScene);
}

void Engine::SetHierarchyActive(SceneObject& go, bool parentActive) {
    if (!go.IsAlive()) return;
    const bool now = parentActive && go.activeSelf_;
    if (now != go.activeInHierarchy_) {
        go.activeInHierarchy_ = now;
        // Index loop: callbacks may add components.
        for (std::size_t i = 0; i < go.components_.size(); ++i) {
            Component& c = *go.components_[i];
            if (!c.IsAlive()) continue;
            if (now) {
                ActivateComponent(c);
            } else {
                DeactivateComponent(c);
                StopAllRoutines(c);
            }
            if (!go.IsAlive()) return;
            if (go.activeInHierarchy_ != now) return;  // a callback flipped it back
        }
    }
    // Children may change while callbacks run; walk a copy.
    const std::vector<Transform*> children = go.transform_->children_;
    for (Transform* child : children) {
        if (child->IsAlive()) SetHierarchyActive(child->GetSceneObject(), go.activeInHierarchy_);
    }
}

// ---------------------------------------------------------------- scenes

Scene& Engine::CreateScene(const std::string& name, int buildIndex) {
    Scene& s = CreateStagingScene(name, buildIndex);
    s.loaded_ = true;
    if (!activeScene_) activeScene_ = &s;
    return s;
}

Scene& Engine::CreateStagingScene(const std::string& name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(name, buildIndex));
    return *scenes_.back();
}

void Engine::ActivateScene(Scene& scene) {
    if (scene.loaded_) return;
    scene.loaded_ = true;
    if (!activeScene_) activeScene_ = &scene;
    // Every object of the scene counts as active for queries before the
    // first Awake runs, so an Awake that looks up a manager finds it wherever
    // it sits in the file. Then Awake/OnEnable run in file order.
    const std::vector<SceneObject*> roots = scene.GetRootSceneObjects();
    std::vector<SceneObject*> order;
    std::vector<std::pair<SceneObject*, bool>> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, true);
    while (!stack.empty()) {
        auto [go, parentActive] = stack.back();
        stack.pop_back();
        go->activeInHierarchy_ = parentActive && go->activeSelf_;
        order.push_back(go);
        const auto& kids = go->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back(&(*it)->GetSceneObject(), go->activeInHierarchy_);
    }
    for (SceneObject* go : order) {
        if (!go->IsAlive() || !go->activeInHierarchy_) continue;
        // Index loop: callbacks may add components.
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.IsAlive() && go->activeInHierarchy_) ActivateComponent(c);
            if (!go->IsAlive()) break;
        }
    }
}

void Engine::UnloadScene(Scene& scene) {
    if (&scene == keptScene_) throw std::logic_error("The kept-across-loads scene cannot be unloaded");
    for (EngineSystem* s : services_.Systems()) s->OnSceneUnloading(scene);
    const std::vector<SceneObject*> roots = scene.GetRootSceneObjects();
    for (SceneObject* root : roots) DestroySceneObjectNow(*root);
    scene.loaded_ = false;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
    std::unique_ptr<Scene> owned;
    if (it != scenes_.end()) {
        owned = std::move(*it);
        scenes_.erase(it);
    }
    if (activeScene_ == &scene) {
        activeScene_ = nullptr;
        for (auto& s : scenes_)
            if (s->loaded_) {
                activeScene_ = s.get();
                break;
            }
    }
    // Dead components of this scene's objects go with the scene.
    if (owned) {
        for (auto& o : owned->objects_) {
            for (auto& c : o->components_) {
                c->routines_.clear();
            }
        }
    }
}

void Engine::UnloadAllScenesExceptKept() {
    std::vector<Scene*> loaded;
    for (auto& s : scenes_) loaded.push_back(s.get());
    for (Scene* s : loaded) UnloadScene(*s);
}

void Engine::MakeActiveScene(Scene* scene) {
    if (!scene || !scene->loaded_ || scene == keptScene_) {
        throw std::invalid_argument("MakeActiveScene: the scene is not loaded");
    }
    activeScene_ = scene;
}

std::vector<Scene*> Engine::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    out.push_back(keptScene_);
    return out;
}

Scene* Engine::FindScene(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->loaded_ && s->name_ == name) return s.get();
    return nullptr;
}

void Engine::KeepAcrossLoads(SceneObject& object) {
    if (object.GetTransform().GetParent()) {
        Log::Warning("KeepAcrossLoads only works for root objects; '" + object.GetName() + "' has a parent");
        return;
    }
    if (object.GetScene() == keptScene_) return;
    MoveSubtree(object, *keptScene_);
}

void Engine::MoveSubtree(SceneObject& object, Scene& to) {
    Scene* from = object.GetScene();
    if (from == &to) return;
    std::vector<SceneObject*> subtree;
    std::vector<Transform*> stack{&object.GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(&t->GetSceneObject());
        for (Transform* c : t->children_) stack.push_back(c);
    }
    for (SceneObject* o : subtree) to.Adopt(from->Take(o));
}

void Engine::ForEachComponent(const std::function<bool(Component&)>& fn, bool includeInactive) const {
    // Loaded scenes in load order, then the kept scene, without building a
    // list: queries and hit tests call this often.
    for (std::size_t si = 0; si <= scenes_.size(); ++si) {
        Scene* s = si < scenes_.size() ? scenes_[si].get() : keptScene_;
        if (!s->loaded_) continue;
        // Index loop: fn may create objects.
        for (std::size_t i = 0; i < s->objects_.size(); ++i) {
            SceneObject& go = *s->objects_[i];
            if (!go.IsAlive() || (!includeInactive && !go.ActiveInHierarchy())) continue;
            for (std::size_t k = 1; k < go.components_.size(); ++k) {
                Component& c = *go.components_[k];
                if (!c.IsAlive()) continue;
                if (!fn(c)) return;
            }
        }
    }
}

SceneObject* Engine::FindSceneObject(const std::string& nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    const std::string first = nameOrPath.substr(0, slash);
    for (Scene* s : LoadedScenes()) {
        for (SceneObject* root : s->GetRootSceneObjects()) {
            if (root->GetName() != first) continue;
            SceneObject* found = root;
            if (slash != std::string::npos) {
                Transform* t = root->GetTransform().Find(nameOrPath.substr(slash + 1));
                found = t ? &t->GetSceneObject() : nullptr;
            }
            if (found && found->ActiveInHierarchy()) return found;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- destruction

void Engine::Destroy(Object* object, double delay) {
    if (!object || !object->IsAlive()) return;
    if (delay > 0.0) {
        delayedDestroys_.push_back({object->LifeHandle(), object, scaledTime_ + delay});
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
    pendingDestroys_.emplace_back(object);
}

void Engine::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<SceneObject*>(object)) {
        DestroySceneObjectNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) throw std::invalid_argument("A Transform cannot be destroyed on its own");
        DestroyComponentNow(*c);
    }
}

void Engine::CallOnDestroy(SceneObject& go) {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (!c.IsAlive()) continue;
        StopAllRoutines(c);
        if (c.awoken_ && !dynamic_cast<Transform*>(&c)) Contain(&c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    const std::vector<Transform*> children = go.transform_->children_;
    for (Transform* child : children)
        if (child->IsAlive()) CallOnDestroy(child->GetSceneObject());
}

void Engine::DestroySceneObjectNow(SceneObject& go) {
    if (!go.IsAlive()) return;
    // OnDisable for the whole subtree first, then OnDestroy, like a deactivation.
    if (go.activeInHierarchy_) {
        go.activeSelf_ = false;
        SetHierarchyActive(go, false);
    }
    CallOnDestroy(go);
    std::vector<Transform*> stack{go.transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        SceneObject& o = t->GetSceneObject();
        for (auto& c : o.components_) {
            if (c->IsAlive()) {
                StopAllRoutines(*c);
                update_.Remove(c.get());
                lateUpdate_.Remove(c.get());
                fixedUpdate_.Remove(c.get());
                c->live_ = false;
                c->MarkDead();
            }
        }
        o.MarkDead();
        for (Transform* c : t->children_) stack.push_back(c);
    }
    if (Transform* parent = go.transform_->parent_) {
        auto& s = parent->children_;
        s.erase(std::remove(s.begin(), s.end(), go.transform_), s.end());
        go.transform_->parent_ = nullptr;
    }
    if (go.scene_) go.scene_->hasDead_ = true;
    anyDeadObjects_ = true;
}

void Engine::DestroyComponentNow(Component& c) {
    if (!c.IsAlive()) return;
    DeactivateComponent(c);
    StopAllRoutines(c);
    if (c.awoken_) Contain(&c, "OnDestroy", [&] { c.OnDestroy(); });
    c.MarkDead();
    SceneObject& go = *c.sceneObject_;
    auto it = std::find_if(go.components_.begin(), go.components_.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != go.components_.end()) {
        deadComponents_.push_back(std::move(*it));
        go.components_.erase(it);
    }
}

void Engine::ProcessDestroys() {
    if (!delayedDestroys_.empty()) {
        for (std::size_t i = 0; i < delayedDestroys_.size();) {
            DelayedDestroy& d = delayedDestroys_[i];
            if (!d.life->alive) {
                delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (scaledTime_ + kTimeEpsilon >= d.due) {
                Object* o = d.object;
                delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
                Destroy(o, 0.0);
            } else {
                ++i;
            }
        }
    }
    // Destroys requested by OnDestroy callbacks run in the same pass.
    while (!pendingDestroys_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(pendingDestroys_);
        for (Ref<Object>& ref : batch) DestroyImmediate(ref.Get());
    }
    PurgeDeadObjects();
}

void Engine::PurgeDeadObjects() {
    deadComponents_.clear();
    if (!anyDeadObjects_) return;
    anyDeadObjects_ = false;
    for (auto& s : scenes_) s->PurgeDead();
    keptScene_->PurgeDead();
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner.IsAlive() || !owner.sceneObject_->ActiveInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the the game object '" + owner.sceneObject_->GetName() +
                   "' is inactive!");
        return {};
    }
    detail::RoutineRecord* r;
    if (!freeRecords_.empty()) {
        r = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        recordPool_.push_back(std::make_unique<detail::RoutineRecord>());
        r = recordPool_.back().get();
    }
    Routine::Handle h = routine.Release();
    h.promise().record = r;
    r->owner = &owner;
    r->root = h;
    r->current = h;
    r->wait = detail::WaitKind::None;
    r->active = true;
    r->stopRequested = false;
    r->listIndex = static_cast<std::int32_t>(routineList_.size());
    routineList_.push_back(r);
    owner.routines_.push_back(r);
    ++activeRoutines_;
    const RoutineHandle handle(r, r->generation);
    Resume(*r);
    return handle;
}

void Engine::Resume(detail::RoutineRecord& r) {
    detail::RoutineRecord*& current = detail::CurrentRoutineRecord();
    detail::RoutineRecord* saved = current;
    current = &r;
    r.running = true;
    r.wait = detail::WaitKind::None;
    r.current.resume();
    r.running = false;
    current = saved;
    if (r.root.done() || r.stopRequested) FinishRoutine(r);
}

void Engine::FinishRoutine(detail::RoutineRecord& r) {
    if (!r.active) return;
    if (r.running) {
        r.stopRequested = true;  // destroyed once it suspends
        return;
    }
    auto root = Routine::Handle::from_address(r.root.address());
    if (root.done() && root.promise().exception) {
        ReportException(r.owner, "routine", root.promise().exception);
    }
    r.active = false;
    ++r.generation;
    --activeRoutines_;
    if (r.listIndex >= 0) {
        routineList_[static_cast<std::size_t>(r.listIndex)] = nullptr;
        routineHoles_ = true;
        r.listIndex = -1;
    }
    if (Component* owner = r.owner) {
        auto& v = owner->routines_;
        v.erase(std::remove(v.begin(), v.end(), &r), v.end());
    }
    r.owner = nullptr;
    auto frame = r.root;
    r.root = {};
    r.current = {};
    // Destroying the frame runs destructors of the routine's locals, which may
    // stop other routines; the record is already released.
    frame.destroy();
    freeRecords_.push_back(&r);
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (detail::RoutineRecord* r = handle.Record()) FinishRoutine(*r);
}

void Engine::StopAllRoutines(Component& owner) {
    while (!owner.routines_.empty()) {
        detail::RoutineRecord* r = owner.routines_.back();
        if (r->running) {
            r->stopRequested = true;
            owner.routines_.pop_back();
            r->owner = nullptr;
            continue;
        }
        FinishRoutine(*r);
    }
}

void Engine::ResumeRoutines(bool endOfFrame) {
    ++routineWalking_;
    const std::size_t n = routineList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineRecord* r = routineList_[i];
        if (!r || !r->active || r->running) continue;
        bool ready = false;
        const bool later = frameCount_ > r->waitFrame;
        switch (r->wait) {
            case detail::WaitKind::EndOfFrame: ready = endOfFrame; break;
            case detail::WaitKind::NextFrame: ready = !endOfFrame && later; break;
            case detail::WaitKind::Scaled: ready = !endOfFrame && later && scaledTime_ + kTimeEpsilon >= r->waitUntil; break;
            case detail::WaitKind::Real: ready = !endOfFrame && later && unscaledTime_ + kTimeEpsilon >= r->waitUntil; break;
            case detail::WaitKind::Async: ready = !endOfFrame && (!r->async || r->async->IsDone()); break;
            case detail::WaitKind::Until:
            case detail::WaitKind::While:
                if (!endOfFrame && later) {
                    try {
                        const bool v = (*r->predicate)();
                        ready = (r->wait == detail::WaitKind::Until) ? v : !v;
                    } catch (...) {
                        ReportException(r->owner, "routine condition", std::current_exception());
                        FinishRoutine(*r);
                        continue;
                    }
                }
                break;
            case detail::WaitKind::None: break;
        }
        if (ready) Resume(*r);
    }
    --routineWalking_;
    if (routineHoles_ && routineWalking_ == 0) {
        std::size_t w = 0;
        for (detail::RoutineRecord* r : routineList_) {
            if (!r) continue;
            r->listIndex = static_cast<std::int32_t>(w);
            routineList_[w++] = r;
        }
        routineList_.resize(w);
        routineHoles_ = false;
    }
}

// ---------------------------------------------------------------- misc

void Engine::AtFrameEnd(std::function<void()> action) { frameEndActions_.push_back(std::move(action)); }

void Engine::ApplicationPause(bool paused) {
    ForEachComponent([&](Component& c) {
        Contain(&c, "OnAppPause", [&] { c.OnAppPause(paused); });
        return true;
    });
}

void Engine::ApplicationFocus(bool focused) {
    ForEachComponent([&](Component& c) {
        Contain(&c, "OnAppFocus", [&] { c.OnAppFocus(focused); });
        return true;
    });
}

void Engine::ReportException(const Object* context, const char* call, std::exception_ptr error) {
    std::string what;
    try {
        std::rethrow_exception(error);
    } catch (const MissingReferenceError& e) {
        what = e.what();
    } catch (const std::exception& e) {
        what = detail::DemangledName(typeid(e)) + ": " + e.what();
    } catch (...) {
        what = "unknown exception";
    }
    std::string where = call;
    if (context && context->IsAlive()) where += " of " + context->Describe();
    Log::Error(what + " (in " + where + ")");
}

void Destroy(Object* object, double delay) { Engine::Current().Destroy(object, delay); }
void DestroyImmediate(Object* object) { Engine::Current().DestroyImmediate(object); }
void KeepAcrossLoads(SceneObject& object) { Engine::Current().KeepAcrossLoads(object); }

}  // namespace platform
