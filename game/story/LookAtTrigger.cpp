/*
 * Filters colliders by tag on entry and exit. On entry the lookers are turned before the event
 * fires, so its listeners find them already turned. LookAt applies a single blend step per call,
 * and no later frame continues it.
 */
#include "game/story/LookAtTrigger.h"
#include "platform/core/Reflection.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"

namespace game {

void LookAtTrigger::LookAt(platform::Transform* t, platform::Transform* looker) {
    if (!t || !looker) return;
    platform::Transform& self = GetTransform();
    const platform::Vector3 direction = t->GetPosition() - self.GetPosition();
    // Standing on the trigger's own position gives no direction to face.
    if (glm::length(direction) <= 1e-6f) return;
    const platform::Quaternion q = platform::LookRotation(direction);
    // Keeping only w and y and normalizing leaves the turn about the vertical axis, so a higher or
    // lower target does not tilt the looker.
    const platform::Quaternion yaw = glm::normalize(platform::Quaternion(q.w, 0.0f, q.y, 0.0f));
    // At 50 frames per second the product is 2 and is cut to 1, a full turn; at 200 it is 0.5,
    // half the blend.
    const float step = std::min(1.0f, kTurnRate * platform::Time::DeltaTime());
    looker->SetRotation(platform::Slerp(self.GetRotation(), yaw, step));
}

void LookAtTrigger::OnTriggerEnter(platform::Collider& other) {
    const std::string& tag = other.GetSceneObject().GetTag();
    for (const std::string& entry : TriggerTags) {
        if (entry != tag) continue;
        for (const auto& looker : Looker) LookAt(&other.GetTransform(), looker.Get());
        OnTriggerEnterEvent.Invoke();
    }
}

void LookAtTrigger::OnTriggerExit(platform::Collider& other) {
    const std::string& tag = other.GetSceneObject().GetTag();
    for (const std::string& entry : TriggerTags) {
        if (entry == tag) OnTriggerExitEvent.Invoke();
    }
}

void LookAtTrigger::Describe(platform::TypeBuilder<LookAtTrigger>& t) {
    t.Field("TriggerTags", &LookAtTrigger::TriggerTags);
    t.Field("Looker", &LookAtTrigger::Looker);
    t.Field("OnTriggerEnterEvent", &LookAtTrigger::OnTriggerEnterEvent);
    t.Field("OnTriggerExitEvent", &LookAtTrigger::OnTriggerExitEvent);
    t.Method("LookAt", &LookAtTrigger::LookAt);
}

}  // namespace game

using game::LookAtTrigger;
TAVREL_REGISTER_COMPONENT(LookAtTrigger)
