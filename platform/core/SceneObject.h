#pragma once
// A SceneObject: name, tag, layer (0..31), active flag, a Transform and an
// ordered list of components. Owned by its Scene; create objects with
// SceneObject::Create and remove them with Destroy (see Engine.h).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {

class Engine;
class Scene;
class Transform;

class SceneObject final : public Object {
public:
    // Creates an object in the active scene (or `scene`), active, at the origin.
    static SceneObject& Create(const std::string& name, Scene* scene = nullptr);
    ~SceneObject() override;

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetTag() const { return tag_; }
    // Tags must be declared in the project settings; an unknown tag throws.
    void SetTag(const std::string& tag);
    bool HasTag(const std::string& tag) const { return tag_ == tag; }
    int GetLayer() const { return layer_; }
    void SetLayer(int layer);

    void SetActive(bool active);
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }

    Transform& GetTransform() const { return *transform_; }
    Scene* GetScene() const { return scene_; }
    // The engine of the object's scene: every operation on the object uses it.
    Engine& GetEngine() const;
    std::string Describe() const override;
    // Names from the root down to this object, joined by '/'.
    std::string Path() const;

    template <class T>
    T& AddComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        AddComponentInternal(std::move(c), detail::CallbackMaskOf<T>());
        return ref;
    }
    // Used by the reflection factory; `mask` from detail::CallbackMaskOf.
    Component& AddComponentInternal(std::unique_ptr<Component> component, std::uint32_t mask);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetInParents() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class LifecycleDispatcher;
    friend class DestructionQueue;
    friend class Scene;
    friend class Transform;
    SceneObject(std::string name, Scene* scene);


    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when attached to a loaded scene
    bool destroyQueued_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;  // also components_[0]
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform

#include "platform/core/Transform.h"

namespace platform {

template <class T>
T* SceneObject::GetInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children()) {
        if (T* t = child->GetSceneObject().GetInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (includeInactive || activeInHierarchy_) out = GetComponents<T>();
    for (Transform* child : transform_->Children()) {
        auto more = child->GetSceneObject().GetAllInChildren<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

template <class T>
T* SceneObject::GetInParents() const {
    for (Transform* t = transform_; t; t = t->GetParent()) {
        if (T* c = t->GetSceneObject().GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace platform
