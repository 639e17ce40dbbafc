/*
 * Turns the camera's bearing into a weight for the look-at solver: each tick picks 0 or 1 as the
 * goal, moves w toward it and hands w to LIK. Enabling and disabling add and remove the same tick
 * callback, so a disabled handler leaves the weight where it was. Ticks need camera assigned and
 * LIK already fetched by Start.
 */
#include "game/player/LookAtIKHandler.h"
#include "platform/core/Reflection.h"

#include "game/core/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"

namespace game {

namespace {
// A full fade from 0 to 1 takes half a second.
constexpr float kWeightRate = 2.0f;  // weight change per second
}

void LookAtIKHandler::Start() {
    LIK = platform::Ref<platform::LookAtIK>(GetSceneObject().GetComponent<platform::LookAtIK>());
}

void LookAtIKHandler::OnEnable() { AddUpdate(); }

void LookAtIKHandler::OnDisable() { RemoveUpdate(); }

void LookAtIKHandler::AddUpdate() {
    GameManager::Instance()->m_TickUpdate.Add<&LookAtIKHandler::TickUpdate>(this);
}

void LookAtIKHandler::RemoveUpdate() {
    // The root may already be gone when the scene is torn down.
    if (auto root = GameManager::Instance()) root->m_TickUpdate.Remove<&LookAtIKHandler::TickUpdate>(this);
}

void LookAtIKHandler::TickUpdate() {
    const platform::Transform& self = GetTransform();
    const platform::Vector3 toCamera = camera->GetPosition() - self.GetPosition();
    const platform::Vector3 forward = self.Forward();
    // Stays 0 when the camera sits exactly on the character, where there is no direction to
    // normalise; that counts as in front.
    float angle = 0.0f;
    if (glm::length(toCamera) > 0.0f && glm::length(forward) > 0.0f) {
        angle = platform::Angle(forward, glm::normalize(toCamera));
    }
    // With viewAngle 150 the limit is 75 degrees: a camera at 60 gives false, one at 75 or 120
    // gives true.
    look = angle >= viewAngle * 0.5f;
    // A 0.02 s frame moves w by at most 0.04, and the step stops at the goal instead of passing
    // it.
    w = platform::MoveTowards(w, look ? 1.0f : 0.0f, kWeightRate * platform::Time::DeltaTime());
    LIK->weight = w;
}

void LookAtIKHandler::Describe(platform::TypeBuilder<LookAtIKHandler>& t) {
    t.Field("camera", &LookAtIKHandler::camera);
    t.Field("viewAngle", &LookAtIKHandler::viewAngle);
    t.Field("w", &LookAtIKHandler::w);
}

}  // namespace game

using game::LookAtIKHandler;
TAVREL_REGISTER_COMPONENT(LookAtIKHandler)
