#pragma once
// A capsule collider: `height` is the full height including both caps (local
// units, at least 2 × radius in effect), along local axis `direction`
// (0 = X, 1 = Y, 2 = Z). The radius scales with the larger of the two other
// axes of the object's world scale.
#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    Vector3 ClosestPoint(const Vector3& position) const override;
    void BuildShape(const Vector3& scale, bool onBody, detail::BuiltShape& out) const override;
    void FillShapeKey(detail::ShapeKey& key) const override;
    Bounds LocalBounds() const override;
    static void Describe(TypeBuilder<CapsuleCollider>& t);
    // The axis index actually used (out-of-range values fall back to Y).
    int Axis() const { return direction >= 0 && direction <= 2 ? direction : 1; }
};

}  // namespace platform
