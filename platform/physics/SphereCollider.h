#pragma once
// A sphere collider: `radius` in local units, scaled by the largest axis of
// the object's world scale.
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    Vector3 ClosestPoint(const Vector3& position) const override;
    void BuildShape(const Vector3& scale, bool onBody, detail::BuiltShape& out) const override;
    void FillShapeKey(detail::ShapeKey& key) const override;
    Bounds LocalBounds() const override { return Bounds(center, Vector3(2.0f * std::abs(radius))); }
    static void Describe(TypeBuilder<SphereCollider>& t);
};

}  // namespace platform
