#pragma once
// Internal records behind colliders and bodies (Bullet side). Owned by the
// PhysicsWorld; a collider or body points at its record while registered.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/math/Math.h"
#include "platform/physics/Collider.h"

namespace platform {
class PhysicsBody;
class Transform;
}

namespace platform::detail {

// Broadphase groups: which kinds of objects may touch (see PhysicsWorld.cpp).
enum PhysicsGroup : int {
    kGroupStatic = 1 << 0,          // solid, no body, never moved
    kGroupMovedStatic = 1 << 1,     // solid, no body, moved by its transform
    kGroupDynamic = 1 << 2,
    kGroupKinematic = 1 << 3,
    kGroupTriggerStill = 1 << 4,    // trigger without body, never moved
    kGroupTriggerMoving = 1 << 5,   // trigger on a body or moved
};
int CollisionMaskOf(int group);

// Bullet user index of an object, telling what its user pointer is.
enum ProxyKind : int { kProxyCollider = 1, kProxyBody = 2, kProxyQuery = 3 };

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;  // what a mesh shape points into
};

struct BodyProxy;

struct ColliderProxy {
    Collider* collider = nullptr;
    std::size_t index = 0;  // in the world's collider list
    // Attachment: a solid collider on a body is compound child `childIndex`;
    // everything else has its own collision object.
    BodyProxy* body = nullptr;
    int childIndex = -1;
    bool trigger = false;
    bool attached = false;  // placed in Bullet as described above
    BuiltShape shape;
    ShapeKey key;
    Vector3 scale{1.0f};
    std::unique_ptr<btCollisionObject> object;
    int group = 0;
    bool moved = false;
    // Pose last pushed to Bullet (world for own objects, body-relative for children).
    Vector3 lastPosition{0.0f};
    Quaternion lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    const Transform* lastParent = nullptr;
    std::uint64_t syncMark = 0;  // the sync that last listed it (journal syncs)
};

struct BodyProxy {
    PhysicsBody* body = nullptr;
    std::size_t index = 0;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderProxy*> children;  // compound child index -> collider
    std::vector<ColliderProxy*> triggers;  // trigger colliders attached to it
    bool compoundDirty = true;
    bool inWorld = false;
    int group = 0;
    // Settings as last applied.
    float appliedMass = -1.0f;
    bool appliedKinematic = false;
    bool appliedGravity = false;
    Vector3 appliedGravityVector{0.0f};
    std::uint32_t appliedConstraints = 0xFFFFFFFFu;
    // Pose last written to or read from the transform.
    Vector3 lastPosition{0.0f};
    Quaternion lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 preStepVelocity{0.0f};
    std::uint64_t syncMark = 0;  // the sync that last listed it (journal syncs)
};

}  // namespace platform::detail
