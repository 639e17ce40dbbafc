/*
 * Holds a scene's objects as their owner and moves them in and out. Take gives ownership to the
 * caller but leaves the object's scene pointer as it was; Adopt sets it. Dead objects stay in the
 * list until PurgeDead erases them.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootSceneObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_) {
        if (o->IsAlive() && o->GetTransform().GetParent() == nullptr) roots.push_back(o.get());
    }
    return roots;
}

std::unique_ptr<SceneObject> Scene::Take(SceneObject* object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == object; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<SceneObject> out = std::move(*it);
    objects_.erase(it);
    return out;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
}

void Scene::PurgeDead() {
    if (!hasDead_) return;
    // Cleared before the erase, so a flag set again while objects are being destroyed survives for
    // the next call.
    hasDead_ = false;
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->IsAlive(); }),
                   objects_.end());
}

}  // namespace platform
