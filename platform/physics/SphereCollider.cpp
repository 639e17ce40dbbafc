/*
 * Turns the local centre and radius into a world sphere for closest-point queries and into a
 * Bullet sphere shape. Both use the largest absolute axis scale, so they agree on the size under
 * uneven scaling.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/detail/PhysicsProxies.h"

namespace platform {

namespace {
// Absolute values keep a mirrored object's radius positive: (-3, 1, 2) gives 3.
float MaxAbs(const Vector3& v) { return std::max(std::abs(v.x), std::max(std::abs(v.y), std::abs(v.z))); }
}  // namespace

Vector3 SphereCollider::ClosestPoint(const Vector3& position) const {
    const Transform& t = GetTransform();
    const Vector3 c = t.TransformPoint(center);
    const float r = std::abs(radius) * MaxAbs(t.GetLossyScale());
    const Vector3 d = position - c;
    const float len = glm::length(d);
    // A point inside is its own closest point. This also keeps a zero `len` out of the division
    // below. With radius 0.5 and scale (2, 1, 1), r is 1; a point 4 away is pulled to d * 1/4, on
    // the surface.
    if (len <= r) return position;
    return c + d * (r / len);
}

void SphereCollider::BuildShape(const Vector3& scale, bool, detail::BuiltShape& out) const {
    // The floor of 1e-4 keeps a zero radius or zero scale from making a sphere of no size.
    out.shape = std::make_unique<btSphereShape>(std::max(std::abs(radius) * MaxAbs(scale), 1e-4f));
}

void SphereCollider::FillShapeKey(detail::ShapeKey& key) const { key.values = {radius, 0, 0, 0, 0, 0}; }

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>();
    t.Field("radius", &SphereCollider::radius);
}

}  // namespace platform

using platform::SphereCollider;
TAVREL_REGISTER_COMPONENT(SphereCollider)
