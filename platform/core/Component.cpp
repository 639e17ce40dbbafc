/*
 * Gives components access to their object and engine, a readable name, an on/off switch and
 * routines. Nearly everything goes through sceneObject_, which is null until the component is
 * attached: GetTransform and GetEngine need it set, while the other methods that use it test it
 * first.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace platform {

Component::Component(LifePool pool) : Object(pool) {}
Component::~Component() = default;

Transform& Component::GetTransform() const { return sceneObject_->GetTransform(); }

Engine& Component::GetEngine() const { return sceneObject_->GetEngine(); }

std::string Component::TypeName() const {
    // typeid of *this yields the derived type, so subclasses need no override.
    if (const TypeInfo* info = TypeRegistry::Find(typeid(*this))) return info->name;
    return detail::DemangledName(typeid(*this));
}

std::string Component::Describe() const {
    return TypeName() + " on '" + (sceneObject_ ? sceneObject_->GetName() : std::string("?")) + "'";
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is kept even when the component is unattached or dead; only the event is held back.
    if (!IsAlive() || !sceneObject_) return;
    detail::ObjectEvents::EnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && enabled_ && sceneObject_ && sceneObject_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!sceneObject_) return {};
    return GetEngine().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (sceneObject_) GetEngine().StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (sceneObject_) GetEngine().StopAllRoutines(*this);
}

}  // namespace platform
