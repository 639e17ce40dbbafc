/*
 * Implements the object that ties a name, tag, layer and active flag to an ordered list of owned
 * components. Creation hands the object to a scene at once, and later changes to its active flag
 * or components are announced through ObjectEvents so that lifecycle handling can follow.
 */
#include "platform/core/SceneObject.h"
#include "platform/core/Reflection.h"

#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace platform {

SceneObject::SceneObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    // The transform bypasses AddComponentInternal: it is linked by hand, marked awoken and
    // started, and raises no ComponentAdded event.
    t->sceneObject_ = this;
    t->awoken_ = true;
    t->started_ = true;
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() { MarkDead(); }

Engine& SceneObject::GetEngine() const { return scene_->GetEngine(); }

SceneObject& SceneObject::Create(const std::string& name, Scene* scene) {
    Engine& engine = scene ? scene->GetEngine() : Engine::Current();
    if (!scene) scene = engine.ActiveScene();
    if (!scene) scene = &engine.CreateScene("Untitled");
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<SceneObject> owned(new SceneObject(name, scene));
    SceneObject& go = *owned;
    scene->Adopt(std::move(owned));
    // An object created in a scene that is not loaded yet, such as one being staged, starts
    // inactive in the hierarchy.
    go.activeInHierarchy_ = scene->IsLoaded();
    return go;
}

void SceneObject::SetTag(const std::string& tag) {
    if (!ProjectSettings::Current().IsTag(tag)) {
        throw std::invalid_argument("Tag: " + tag + " is not defined.");
    }
    tag_ = tag;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("A layer must be between 0 and 31");
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || !IsAlive()) return;
    activeSelf_ = active;
    detail::ObjectEvents::HierarchyChanged(*this);
}

std::string SceneObject::Describe() const { return "'" + name_ + "'"; }

std::string SceneObject::Path() const {
    std::string path = name_;
    // Walks upwards and prepends each parent, so "Door" under "Level" becomes "Level/Door".
    for (Transform* p = transform_->GetParent(); p; p = p->GetParent()) {
        path = p->GetSceneObject().GetName() + "/" + path;
    }
    return path;
}

Component& SceneObject::AddComponentInternal(std::unique_ptr<Component> component, std::uint32_t mask) {
    Component& c = *component;
    // Owner and mask must be set before the event, whose handlers receive the component.
    c.sceneObject_ = this;
    c.callbackMask_ = mask;
    components_.push_back(std::move(component));
    detail::ObjectEvents::ComponentAdded(c);
    return c;
}

}  // namespace platform
