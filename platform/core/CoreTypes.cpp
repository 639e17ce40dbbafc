// Registers the engine's own types that scene files and scene events reach.
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace platform {
namespace {

const bool kGameObjectType = [] {
    TypeInfo info;
    info.name = "GameObject";
    info.type = std::type_index(typeid(GameObject));
    TypeInfo& added = TypeRegistry::Add(std::move(info));
    TypeBuilder<GameObject> t(added);
    t.Method("SetActive", &GameObject::SetActive);
    return true;
}();

const bool kTransformType = [] {
    TypeInfo& info = RegisterComponent<Transform>("Transform");
    TypeBuilder<Transform> t(info);
    t.Method("SetAsLastSibling", &Transform::SetAsLastSibling);
    return true;
}();

}  // namespace
}  // namespace platform
