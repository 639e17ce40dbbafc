#pragma once
// Base of the collision shapes (BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider). A collider belongs to the nearest enabled PhysicsBody on its
// object or its parents (it becomes part of that body's compound shape);
// without one it is static. Static colliders may still be moved through their
// transform; the world notices and follows.
//
// Trigger and collision callbacks go to every component of the collider's
// object and, when different, of the attached body's object, after the
// physics step (see PhysicsWorld). As in the engine the scenes were authored
// for, components that are disabled (but on an active object) receive them
// too, so a script can enable itself in response.
//
// Shape fields (isTrigger, center, size, radius, ...) are read when the
// collider is registered, at every physics step and after its transform (or a
// parent) moved; after changing one, call Physics::SyncTransforms() to make
// queries in the same frame see it.
#include <array>
#include <cstddef>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

class PhysicsBody;
class PhysicsWorld;
template <class T>
class TypeBuilder;

namespace detail {
struct ColliderProxy;
struct BuiltShape;
// What a shape was built from; a change means the shape is rebuilt.
struct ShapeKey {
    std::array<float, 6> values{};
    const void* data = nullptr;
    std::size_t count = 0;
    bool trigger = false;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};
}  // namespace detail

class Collider : public Component {
public:
    ~Collider() override;

    // Reports overlaps (OnTriggerEnter/Stay/Exit) instead of colliding.
    bool isTrigger = false;
    // Shape centre in the object's local space (scaled with the object), units.
    Vector3 center{0.0f};

    // The body this collider is part of; nullptr for a static collider.
    PhysicsBody* AttachedPhysicsBody() const;
    // World-space box around the shape (zero-size at the centre when the
    // collider is disabled or on an inactive object).
    Bounds GetBounds() const;
    // The point of the shape nearest to `position` (world units); `position`
    // itself when it is inside. Meshes answer with their bounds.
    virtual Vector3 ClosestPoint(const Vector3& position) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<Collider>& t);

    // --- used by the physics world
    // Builds the Bullet shape at the object's world scale, centre excluded.
    // `onBody`: the shape goes into a body's compound (meshes become convex).
    virtual void BuildShape(const Vector3& scale, bool onBody, detail::BuiltShape& out) const = 0;
    virtual void FillShapeKey(detail::ShapeKey& key) const = 0;
    // Shape box in local space before scaling, centre included.
    virtual Bounds LocalBounds() const = 0;
    detail::ColliderProxy* Proxy() const { return proxy_; }

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    detail::ColliderProxy* proxy_ = nullptr;
};

}  // namespace platform
