#pragma once
// What a component receives in OnCollisionEnter / OnCollisionExit. Seen from
// the receiving side: `collider` is the other collider. Pointers are valid
// during the callback only.
#include <vector>

#include "platform/math/Math.h"

namespace platform {

class Collider;
class PhysicsBody;
class Transform;
class SceneObject;

struct ContactPoint {
    Vector3 point{0.0f};   // world position between the two surfaces
    Vector3 normal{0.0f};  // unit, from the other collider towards this one
    float separation = 0.0f;  // units; negative when overlapping
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    PhysicsBody* rigidbody = nullptr;    // its body, nullptr when static
    Transform* transform = nullptr;    // the other collider's transform
    SceneObject* sceneObject = nullptr;  // the other collider's object
    // The other side's velocity minus this side's (units per second), before
    // the step that made the contact (enter) or at the exit.
    Vector3 relativeVelocity{0.0f};
    // Contact points of the step that made the contact; empty on exit.
    std::vector<ContactPoint> contacts;
};

}  // namespace platform
