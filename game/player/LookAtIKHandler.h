#pragma once
// Fades the head look-at IK in while the camera is beside or behind the
// character and out while it is in front (within viewAngle / 2 of the
// character's forward). Ticked by the game root: registered while enabled.
#include "game/core/IUpdateOptimizer.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Transform.h"
#include "platform/ik/LookAtIK.h"

namespace game {

class LookAtIKHandler : public platform::Component, public IUpdateOptimizer {
public:
    // The watched camera's transform (scene; not owned).
    platform::Ref<platform::Transform> camera;
    float viewAngle = 150.0f;  // degrees, full angle of the sector in front where look-at is off
    platform::Ref<platform::LookAtIK> LIK;  // of the same object, fetched in Start
    bool look = false;  // look-at wanted this frame
    float w = 0.0f;     // current weight, 0..1; moves at 2 per second

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;

    static void Describe(platform::TypeBuilder<LookAtIKHandler>& t);
};

}  // namespace game
