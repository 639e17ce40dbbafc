/*
 * Owns the scenes and answers lookups across them. Ordinary scenes sit in scenes_ in creation
 * order and may exist unloaded until MarkLoaded; the kept scene is held apart, is loaded from the
 * start and can never be the active one. The active scene is a plain pointer into this set, so
 * Detach has to choose a new one before the scene leaves. Lookups skip scenes that are not loaded.
 */
#include "platform/core/engine/SceneSet.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

SceneSet::SceneSet(Engine& engine) : engine_(engine) {
    kept_ = std::make_unique<Scene>("KeepAcrossLoads", -1);
    kept_->engine_ = &engine_;
    kept_->loaded_ = true;
}

SceneSet::~SceneSet() = default;

Scene& SceneSet::Create(const std::string& name, int buildIndex, bool loaded) {
    scenes_.push_back(std::make_unique<Scene>(name, buildIndex));
    Scene& s = *scenes_.back();
    s.engine_ = &engine_;
    if (loaded) MarkLoaded(s);
    return s;
}

bool SceneSet::MarkLoaded(Scene& scene) {
    // The result tells the caller whether this call made the change; a repeated call alters
    // nothing.
    if (scene.loaded_) return false;
    scene.loaded_ = true;
    // The first scene to load becomes active by itself; later ones need MakeActive.
    if (!active_) active_ = &scene;
    NoteFindable();
    return true;
}

std::unique_ptr<Scene> SceneSet::Detach(Scene& scene) {
    scene.loaded_ = false;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
    // Ownership passes to the caller, or null is returned when the scene is not in scenes_, as
    // with the kept scene.
    std::unique_ptr<Scene> owned;
    if (it != scenes_.end()) {
        owned = std::move(*it);
        scenes_.erase(it);
    }
    if (active_ == &scene) {
        active_ = nullptr;
        // The earliest remaining loaded scene takes over. With A active and detached, B unloaded
        // and C loaded, C becomes active; with none loaded, there is no active scene.
        for (auto& s : scenes_)
            if (s->loaded_) {
                active_ = s.get();
                break;
            }
    }
    return owned;
}

void SceneSet::ReleaseKept() { kept_.reset(); }

void SceneSet::MakeActive(Scene* scene) {
    if (!scene || !scene->loaded_ || scene == kept_.get()) {
        throw std::invalid_argument("MakeActiveScene: the scene is not loaded");
    }
    active_ = scene;
}

std::vector<Scene*> SceneSet::Loaded() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    out.push_back(kept_.get());
    return out;
}

// Looks through scenes_ only, so the kept scene is not found by name. Of several loaded scenes
// with the same name, the earliest created wins.
Scene* SceneSet::Find(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->loaded_ && s->name_ == name) return s.get();
    return nullptr;
}

void SceneSet::MoveSubtree(SceneObject& object, Scene& to) {
    Scene* from = object.GetScene();
    if (from == &to) return;
    // The subtree is gathered before the first object changes hands, so the walk does not run over
    // a half-moved hierarchy. All of its objects are taken from the root's scene.
    std::vector<SceneObject*> subtree;
    std::vector<Transform*> stack{&object.GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(&t->GetSceneObject());
        for (Transform* c : t->Children()) stack.push_back(c);
    }
    for (SceneObject* o : subtree) to.Adopt(from->Take(o));
    NoteFindable();
}

void SceneSet::PurgeDead() {
    for (auto& s : scenes_) s->PurgeDead();
    // The kept scene is gone once ReleaseKept has run.
    if (kept_) kept_->PurgeDead();
}

void SceneSet::ForEachComponent(const std::function<bool(Component&)>& fn, bool includeInactive) const {
    // Loaded scenes in load order, then the kept scene, without building a
    // list: queries and hit tests call this often.
    for (std::size_t si = 0; si <= scenes_.size(); ++si) {
        Scene* s = si < scenes_.size() ? scenes_[si].get() : kept_.get();
        if (!s || !s->loaded_) continue;
        // Index loop: fn may create objects.
        for (std::size_t i = 0; i < s->objects_.size(); ++i) {
            SceneObject& go = *s->objects_[i];
            if (!go.IsAlive() || (!includeInactive && !go.ActiveInHierarchy())) continue;
            const auto& components = go.Components();
            // Starts at 1, so the component at index 0 is never handed to fn.
            for (std::size_t k = 1; k < components.size(); ++k) {
                Component& c = *components[k];
                if (!c.IsAlive()) continue;
                // A false result ends the whole walk, not just this object.
                if (!fn(c)) return;
            }
        }
    }
}

SceneObject* SceneSet::FindSceneObject(const std::string& nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    // For "A/B/C" this is "A", and "B/C" is looked up below that root. Without a slash, substr
    // takes the whole string. Only roots are matched by a plain name.
    const std::string first = nameOrPath.substr(0, slash);
    for (Scene* s : Loaded()) {
        for (SceneObject* root : s->GetRootSceneObjects()) {
            if (root->GetName() != first) continue;
            SceneObject* found = root;
            if (slash != std::string::npos) {
                Transform* t = root->GetTransform().Find(nameOrPath.substr(slash + 1));
                found = t ? &t->GetSceneObject() : nullptr;
            }
            // A root whose path leads nowhere or to an inactive object does not end the search;
            // another root of the same name may still match.
            if (found && found->ActiveInHierarchy()) return found;
        }
    }
    return nullptr;
}

void SceneSet::NoteAbsent(const std::type_info& type) const {
    for (auto& [t, epoch] : misses_)
        if (*t == type) {
            epoch = findableEpoch_;
            return;
        }
    misses_.emplace_back(&type, findableEpoch_);
}

}  // namespace platform
