// Registers the engine's own types that scene files and scene events reach.
#include "platform/core/SceneObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace platform {
namespace {

const bool kSceneObjectType = [] {
    TypeInfo info;
    info.name = "SceneObject";
    info.type = std::type_index(typeid(SceneObject));
    TypeInfo& added = TypeRegistry::Add(std::move(info));
    TypeBuilder<SceneObject> t(added);
    t.Method("SetActive", &SceneObject::SetActive);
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
