#include "platform/physics/BoxCollider.h"

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/detail/PhysicsProxies.h"

namespace platform {

Vector3 BoxCollider::ClosestPoint(const Vector3& position) const {
    // Clamping in local space is exact: the object's scale runs along the box axes.
    const Transform& t = GetTransform();
    const Vector3 local = t.InverseTransformPoint(position);
    const Vector3 half = glm::abs(size) * 0.5f;
    return t.TransformPoint(glm::clamp(local, center - half, center + half));
}

void BoxCollider::BuildShape(const Vector3& scale, bool, detail::BuiltShape& out) const {
    const Vector3 half = glm::max(glm::abs(size * scale) * 0.5f, Vector3(1e-4f));
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // The margin lies inside the box; keep it smaller than thin boxes.
    const float minHalf = std::min(half.x, std::min(half.y, half.z));
    box->setMargin(std::min(0.04f, minHalf * 0.5f));
    out.shape = std::move(box);
}

void BoxCollider::FillShapeKey(detail::ShapeKey& key) const {
    key.values = {size.x, size.y, size.z, 0.0f, 0.0f, 0.0f};
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>();
    t.Field("size", &BoxCollider::size);
}

}  // namespace platform

using platform::BoxCollider;
TAVREL_REGISTER_COMPONENT(BoxCollider)
