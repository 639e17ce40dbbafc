/*
 * Creates game objects inside a scene and looks after their tag, layer, active flag and component
 * list. Each object starts with a Transform as its first component; components added later are
 * linked to their owner before the current engine hears of them. Setters check their input before
 * changing anything.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace platform {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    // The Transform does not go through AddComponentInternal, so its links and state flags are set
    // by hand and OnComponentAdded is not called for it.
    t->awoken_ = true;
    t->started_ = true;
    components_.push_back(std::move(t));
}

// Marked dead before the members go, so a Ref to this object already reads as unset while its
// components are being destroyed.
GameObject::~GameObject() { MarkDead(); }

GameObject& GameObject::Create(const std::string& name, Scene* scene) {
    Engine& engine = Engine::Current();
    if (!scene) scene = engine.GetActiveScene();
    if (!scene) scene = &engine.CreateScene("Untitled");
    std::unique_ptr<GameObject> owned(new GameObject(name, scene));
    GameObject& go = *owned;
    // Adopt is handed the ownership, which is why the reference was taken first.
    scene->Adopt(std::move(owned));
    go.activeInHierarchy_ = scene->IsLoaded();
    return go;
}

void GameObject::SetTag(const std::string& tag) {
    if (!ProjectSettings::Current().IsTag(tag)) {
        throw std::invalid_argument("Tag: " + tag + " is not defined.");
    }
    tag_ = tag;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("A layer must be between 0 and 31");
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || !IsAlive()) return;
    activeSelf_ = active;
    Engine::Current().OnHierarchyActivation(*this);
}

std::string GameObject::Describe() const { return "'" + name_ + "'"; }

std::string GameObject::Path() const {
    std::string path = name_;
    for (Transform* p = transform_->GetParent(); p; p = p->GetParent()) {
        // Built from leaf to root by prepending: "Sword" under "Hand" under "Player" becomes
        // "Hand/Sword", then "Player/Hand/Sword".
        path = p->GetGameObject().GetName() + "/" + path;
    }
    return path;
}

Component& GameObject::AddComponentInternal(std::unique_ptr<Component> component, std::uint32_t mask) {
    Component& c = *component;
    c.gameObject_ = this;
    c.callbackMask_ = mask;
    components_.push_back(std::move(component));
    Engine::Current().OnComponentAdded(c);
    return c;
}

}  // namespace platform
