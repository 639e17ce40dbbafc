/*
 * Moves the look-at transform around a stored rest position until a countdown runs out. Start
 * points LookAt at the camera manager's Target if there is one, StartShake stores the rest
 * position and sets m_IsShaking, and LateUpdate does all the moving while that flag is set.
 */
#include "game/player/CameraShake.h"
#include "platform/core/Reflection.h"

#include "game/player/CameraManager.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"

namespace game {

platform::Ref<CameraShake> CameraShake::Instance() { return Accessor::Get(_Instance); }

void CameraShake::Awake() { Accessor::Register(_Instance, this); }

void CameraShake::Start() {
    if (auto manager = CameraManager::Instance()) {
        if (manager->Target) LookAt = manager->Target;
    }
}

void CameraShake::StartShake(float amount, float time) {
    // A hit in a scene without a camera rig shakes nothing.
    platform::Transform* t = LookAt.Get();
    if (!t) return;
    // Read only when idle: during a shake the local position includes jitter, and storing that
    // would shift the rest position.
    if (!m_IsShaking) m_OriginalLocalPosition = t->GetLocalPosition();
    m_IsShaking = true;
    m_ShakeAmount = amount;
    m_RemainingShakeTime = time;
}

void CameraShake::StopShake() {
    if (platform::Transform* t = LookAt.Get()) m_OriginalLocalPosition = t->GetLocalPosition();
    m_ShakeAmount = 0.0f;
    m_RemainingShakeTime = 0.0f;
    m_IsShaking = false;
}

void CameraShake::LateUpdate() {
    if (!m_IsShaking) return;
    platform::Transform* t = LookAt.Get();
    if (!t) {
        // The shaken point went with its scene: nothing left to put back.
        m_IsShaking = false;
        return;
    }
    t->SetLocalPosition(m_OriginalLocalPosition + platform::Random::InsideUnitSphere() * m_ShakeAmount);
    m_RemainingShakeTime -= platform::Time::DeltaTime();
    // With 0.05 s left and 0.02 s frames the third frame gets here at -0.01, and its jitter is
    // replaced by the rest position at once. A time of 0 therefore never shows a moved point.
    if (m_RemainingShakeTime <= 0.0f) {
        m_IsShaking = false;
        t->SetLocalPosition(m_OriginalLocalPosition);
    }
}

void CameraShake::Describe(platform::TypeBuilder<CameraShake>& t) {
    t.Field("LookAt", &CameraShake::LookAt);
    t.Field("m_ShakeAmount", &CameraShake::m_ShakeAmount);
    t.Field("m_RemainingShakeTime", &CameraShake::m_RemainingShakeTime);
    t.Method("StartShake", &CameraShake::StartShake);
    t.Method("StopShake", &CameraShake::StopShake);
}

}  // namespace game

using game::CameraShake;
TAVREL_REGISTER_COMPONENT(CameraShake)
