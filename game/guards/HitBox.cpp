/*
 * Tests a volume against the physics world on each fixed step and passes the stored hit to the
 * damageable objects found there. Callers switch it on and off through _state; while Closed, a
 * step does nothing at all. While on, the state moves between Open and Colliding according to
 * whether the last step found an overlap. The hit data must be set before opening, since each
 * overlap deals whatever is stored at that moment.
 */
#include "game/guards/HitBox.h"
#include "platform/core/Reflection.h"

#include "game/guards/IDamageAble.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace game {

void HitBox::Start() {
    UpdateBox();
    // Remembers the configured radius for ResetRadius; SetRadius adds to the current one, so
    // repeated calls pile up until then.
    DefaulRadius = Sphereradius;
    if (platform::Application::IsMobilePlatform()) Debuging = false;
    OwnHurtBox = GetSceneObject().GetInParents<IDamageAble>();
    overlaps_.reserve(8);
    if (!OwnHurtBox) {
        platform::Log::Warning("HitBox on \"" + GetSceneObject().GetName() +
                               "\" has no damageable owner: it hits every fighter it touches");
    }
}

void HitBox::UpdateBox() {
    const platform::Transform& tr = GetTransform();
    // The offset follows the object's own axes: BoxPosition (0, 1, 0.5) lies 1 up and 0.5 forward
    // of it, however it is turned.
    position = tr.GetPosition() + tr.Forward() * BoxPosition.z + tr.Up() * BoxPosition.y + tr.Right() * BoxPosition.x;
    rotation = tr.GetRotation() * platform::Euler(BoxRotation);
    size = BoxSize;
}

platform::Color HitBox::StateColor() const {
    switch (_state) {
        case ColliderState::Open: return collisionOpenColor;
        case ColliderState::Colliding: return collidingColor;
        case ColliderState::Closed: break;
    }
    return inactiveColor;
}

void HitBox::FixedUpdate() {
    if (_state == ColliderState::Closed) return;
    // The object moves with its fighter, so the box is placed anew before each test.
    UpdateBox();
    const std::size_t count =
        useSphere ? platform::Physics::OverlapSphere(GetTransform().GetPosition(), Sphereradius, overlaps_, mask)
                  : platform::Physics::OverlapBox(position, size, overlaps_, rotation, mask);
    if (count == 0) {
        _state = ColliderState::Open;
        return;
    }
    for (std::size_t i = 0; i < count && i < overlaps_.size(); ++i) {
        // Any overlap counts as Colliding, even with the owner or something that takes no damage.
        _state = ColliderState::Colliding;
        // A victim may be destroyed by an earlier hit of this step.
        platform::Collider* c = overlaps_[i];
        if (!c || !c->IsAlive()) continue;
        // Searching the parents lets a collider on a limb lead to the fighter's component higher
        // up, and lets the owner's own limbs be recognised and skipped.
        IDamageAble* target = c->GetSceneObject().GetInParents<IDamageAble>();
        if (target && target != OwnHurtBox) target->Damage(hitData);
    }
}

void HitBox::Describe(platform::TypeBuilder<HitBox>& t) {
    t.Field("BoxPosition", &HitBox::BoxPosition);
    t.Field("BoxRotation", &HitBox::BoxRotation);
    t.Field("BoxSize", &HitBox::BoxSize);
    t.Field("mask", &HitBox::mask);
    t.Field("useSphere", &HitBox::useSphere);
    t.Field("Sphereradius", &HitBox::Sphereradius);
    t.Field("Debuging", &HitBox::Debuging);
    t.Field("inactiveColor", &HitBox::inactiveColor);
    t.Field("collisionOpenColor", &HitBox::collisionOpenColor);
    t.Field("collidingColor", &HitBox::collidingColor);
    t.Method("SetRadius", &HitBox::SetRadius);
    t.Method("ResetRadius", &HitBox::ResetRadius);
    t.Method("startCheckingCollision", &HitBox::startCheckingCollision);
    t.Method("stopCheckingCollision", &HitBox::stopCheckingCollision);
}

}  // namespace game

using game::HitBox;
TAVREL_REGISTER_COMPONENT(HitBox)
