/*
 * Keeps an agent's wishes and state, and leaves the steering to the NavigationWorld. Setting or
 * clearing a target only changes fields and raises a dirty flag. Enabling registers the agent with
 * the current engine's world and disabling takes it out; while world_ is null, a warp writes the
 * position directly instead of asking the world.
 */
#include "platform/navigation/NavigationAgent.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavigationWorld.h"

namespace platform {

void NavigationAgent::SetTarget(const Vector3& destination) {
    // A refused target leaves the former one in force. NaN would also defeat the comparison below,
    // as it never equals itself.
    if (!std::isfinite(destination.x) || !std::isfinite(destination.y) || !std::isfinite(destination.z)) return;
    // The same target again (set every frame by a brain) costs nothing.
    if (hasTarget_ && destination == target_) return;
    target_ = destination;
    hasTarget_ = true;
    targetDirty_ = true;
    // Changing an existing target keeps the present status, so Pending is set here only when
    // coming from None.
    if (status_ == NavigationPathStatus::None) status_ = NavigationPathStatus::Pending;
}

void NavigationAgent::ClearTarget() {
    if (!hasTarget_) return;
    hasTarget_ = false;
    targetDirty_ = true;
    status_ = NavigationPathStatus::None;
    remaining_ = 0.0f;
}

bool NavigationAgent::Warp(const Vector3& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return false;
    if (!world_) {
        // Disabled: just move; it joins the crowd from there when enabled.
        simulated_ = position;
        if (movesObject) GetTransform().SetPosition(position);
        return true;
    }
    return world_->Warp(*this, position);
}

void NavigationAgent::OnEnable() {
    // Taken before registering, so the agent starts from where its object stands now.
    simulated_ = GetTransform().GetPosition();
    NavigationWorld::Of(Engine::Current()).Register(*this);
}

void NavigationAgent::OnDisable() {
    if (world_) world_->Unregister(*this);
}

// Only the settings are described; target, status and motion are runtime state.
void NavigationAgent::Describe(TypeBuilder<NavigationAgent>& t) {
    t.Field("speed", &NavigationAgent::speed);
    t.Field("acceleration", &NavigationAgent::acceleration);
    t.Field("angularSpeed", &NavigationAgent::angularSpeed);
    t.Field("stoppingDistance", &NavigationAgent::stoppingDistance);
    t.Field("stopped", &NavigationAgent::stopped);
    t.Field("movesObject", &NavigationAgent::movesObject);
    t.Field("turnsObject", &NavigationAgent::turnsObject);
}

}  // namespace platform

using platform::NavigationAgent;
TAVREL_REGISTER_COMPONENT(NavigationAgent)
