/*
 * Attaches tagged colliders to this transform on entry and detaches them on exit, changing the
 * parent before firing the event so that listeners see the new one.
 */
#include "game/story/MakeChildEvent.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace game {

void MakeChildEvent::OnTriggerEnter(platform::Collider& other) {
    for (const std::string& tag : TriggerTags) {
        if (other.GetSceneObject().GetTag() != tag) continue;
        other.GetTransform().SetParent(&GetTransform(), true);
        OnTriggerEnterEvent.Invoke();
    }
}

void MakeChildEvent::OnTriggerExit(platform::Collider& other) {
    for (const std::string& tag : TriggerTags) {
        if (other.GetSceneObject().GetTag() != tag) continue;
        // The parent held before entry is not remembered: an object that was nested elsewhere also
        // ends up at the scene root.
        other.GetTransform().SetParent(nullptr, true);
        OnTriggerExitEvent.Invoke();
    }
}

void MakeChildEvent::Describe(platform::TypeBuilder<MakeChildEvent>& t) {
    t.Field("TriggerTags", &MakeChildEvent::TriggerTags);
    t.Field("OnTriggerEnterEvent", &MakeChildEvent::OnTriggerEnterEvent);
    t.Field("OnTriggerExitEvent", &MakeChildEvent::OnTriggerExitEvent);
}

}  // namespace game

using game::MakeChildEvent;
TAVREL_REGISTER_COMPONENT(MakeChildEvent)
