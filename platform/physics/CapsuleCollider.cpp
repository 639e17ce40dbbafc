/*
 * Builds a Bullet capsule from a radius, a full height and an axis, and answers bounds and
 * nearest-point queries for it. The shape and the nearest point share one helper that turns local
 * sizes into world sizes, so both describe the same capsule. Local bounds stay unscaled.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/detail/PhysicsProxies.h"

namespace platform {

namespace {
// World radius and half length of the inner segment at `scale`.
void Dimensions(const CapsuleCollider& c, const Vector3& scale, float& radius, float& halfSegment) {
    const int axis = c.Axis();
    const Vector3 s = glm::abs(scale);
    // With the axis on Y, radius 0.5, height 2 and scale (2, 3, 1), the radius becomes 1, the
    // total height 6 and the half segment 3 - 1 = 2.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    radius = std::max(std::abs(c.radius) * across, 1e-4f);
    const float total = std::abs(c.height) * s[axis];
    // A height below two radii leaves no segment, and the capsule becomes a sphere.
    halfSegment = std::max(total * 0.5f - radius, 0.0f);
}
}  // namespace

Bounds CapsuleCollider::LocalBounds() const {
    const float r = std::abs(radius);
    Vector3 size(2.0f * r);
    size[Axis()] = std::max(std::abs(height), 2.0f * r);
    return Bounds(center, size);
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& position) const {
    const Transform& t = GetTransform();
    float r = 0.0f, half = 0.0f;
    Dimensions(*this, t.GetLossyScale(), r, half);
    Vector3 axis(0.0f);
    axis[Axis()] = 1.0f;
    // Only rotation is applied, because the half length is already in world units and the
    // projection below needs a unit axis.
    axis = t.GetRotation() * axis;
    const Vector3 c = t.TransformPoint(center);
    const float along = glm::clamp(glm::dot(position - c, axis), -half, half);
    const Vector3 onSegment = c + axis * along;
    const Vector3 d = position - onSegment;
    const float len = glm::length(d);
    // Returning here also keeps a point lying exactly on the segment from dividing by zero below.
    if (len <= r) return position;
    return onSegment + d * (r / len);
}

void CapsuleCollider::BuildShape(const Vector3& scale, bool, detail::BuiltShape& out) const {
    float r = 0.0f, half = 0.0f;
    Dimensions(*this, scale, r, half);
    // Bullet takes the height between the cap centres, not the full height.
    switch (Axis()) {
        case 0: out.shape = std::make_unique<btCapsuleShapeX>(r, 2.0f * half); break;
        case 2: out.shape = std::make_unique<btCapsuleShapeZ>(r, 2.0f * half); break;
        default: out.shape = std::make_unique<btCapsuleShape>(r, 2.0f * half); break;
    }
}

void CapsuleCollider::FillShapeKey(detail::ShapeKey& key) const {
    // The resolved axis is stored, so directions 1 and 7 give equal keys.
    key.values = {radius, height, static_cast<float>(Axis()), 0, 0, 0};
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>();
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

}  // namespace platform

using platform::CapsuleCollider;
TAVREL_REGISTER_COMPONENT(CapsuleCollider)
