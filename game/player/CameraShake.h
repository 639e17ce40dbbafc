#pragma once
// Jitters the cameras' look-at point for a while: the hit shake. The entry
// for hits is StartShake(amount, seconds), reached through Instance() (the
// combat code calls it with a hit's shake impact and delay); camera
// animation controllers reach it through the "HitCamera" state's
// HitCameraShake behaviour.
//
// Each frame after every per-frame update (LateUpdate, so the camera brain
// sees the moved point in the same frame), while shaking: the look-at's local
// position = rest position + a random point inside the unit sphere × amount;
// then the remaining time drops by the frame time and, at 0 or below, the
// shake stops and the look-at goes back exactly to its rest position.
//
// A shake started during another replaces amount and time but keeps the rest
// position stored by the first, so a burst of hits always returns the point
// to where it was before them. StopShake() ends a shake where it stands.
//
// Single instance, as CameraManager: the first one created claims the slot;
// an unset slot is filled by searching the loaded scenes.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace game {

class CameraShake : public platform::Component {
public:
    // The shaken transform: the camera manager's Target, taken on first run.
    platform::Ref<platform::Transform> LookAt;
    float m_ShakeAmount = 0.0f;         // radius of the jitter (units)
    float m_RemainingShakeTime = 0.0f;  // seconds left
    bool m_IsShaking = false;
    platform::Vector3 m_OriginalLocalPosition{0.0f};  // rest local position of LookAt

    static platform::Ref<CameraShake> Instance();

    // `amount`: jitter radius; `time`: seconds of scaled time. Without a
    // LookAt (a scene without a camera rig) nothing happens.
    void StartShake(float amount, float time);
    void StopShake();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    static void Describe(platform::TypeBuilder<CameraShake>& t);

private:
    using Accessor =
        platform::SingleInstance<CameraShake, platform::WhenUnset::Search, platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<CameraShake> _Instance;
};

}  // namespace game
