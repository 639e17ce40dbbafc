#pragma once
// A fighter's hit box. While open (an attack state's window) it tests, every
// physics step, a box (or a sphere) in front of its object and hands its hit
// to every damageable thing it overlaps except its own fighter. How often a
// hit lands is limited by the victim's recovery time, not here.
//
// A hit box without an owner (no damageable component on its object or
// its parents) says so once and still hits others.
#include <vector>

#include "game/guards/HitData.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/ProjectSettings.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

namespace platform {
class Collider;
}

namespace game {

class IDamageAble;

enum class ColliderState { Closed = 0, Open = 1, Colliding = 2 };

class HitBox : public platform::Component {
public:
    platform::Vector3 BoxPosition{0.0f};  // x along right, y along up, z along forward
    platform::Vector3 BoxRotation{0.0f};  // Euler degrees, after the object's rotation
    platform::Vector3 BoxSize{0.5f};      // half extents
    platform::LayerMask mask;
    bool useSphere = false;
    float Sphereradius = 0.5f;
    float DefaulRadius = 0.5f;
    ColliderState _state = ColliderState::Closed;
    HitData hitData;
    IDamageAble* OwnHurtBox = nullptr;
    bool Debuging = false;
    platform::Color inactiveColor = platform::Color::White();
    platform::Color collisionOpenColor = platform::Color::Yellow();
    platform::Color collidingColor = platform::Color::Red();

    // Current world box.
    platform::Vector3 position{0.0f};
    platform::Quaternion rotation{1, 0, 0, 0};
    platform::Vector3 size{0.0f};

    void startCheckingCollision() { _state = ColliderState::Open; }
    void stopCheckingCollision() { _state = ColliderState::Closed; }
    void SetRadius(float hitBoxradiusIncrement) { Sphereradius += hitBoxradiusIncrement; }
    void ResetRadius() { Sphereradius = DefaulRadius; }
    // The colour the editor drawing would use for the current state.
    platform::Color StateColor() const;

    void Start() override;
    void FixedUpdate() override;

    static void Describe(platform::TypeBuilder<HitBox>& t);

private:
    void UpdateBox();
    std::vector<platform::Collider*> overlaps_;
};

}  // namespace game
