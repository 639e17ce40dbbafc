#pragma once
// A box collider: `size` is the full size in local units, around `center`.
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
public:
    Vector3 size{1.0f};

    Vector3 ClosestPoint(const Vector3& position) const override;
    void BuildShape(const Vector3& scale, bool onBody, detail::BuiltShape& out) const override;
    void FillShapeKey(detail::ShapeKey& key) const override;
    Bounds LocalBounds() const override { return Bounds(center, glm::abs(size)); }
    static void Describe(TypeBuilder<BoxCollider>& t);
};

}  // namespace platform
