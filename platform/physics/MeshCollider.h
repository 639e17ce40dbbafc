#pragma once
// A triangle mesh collider, from a TriangleMesh asset (`mesh`) or, when that
// is unset, from the inline `vertices` and `indices`. Scaled with the object.
// A non-convex mesh only works as a static collider; on a body (or with
// `convex`) the convex hull of the vertices is used. Invalid triangle data
// leaves the collider without a shape (it is logged once).
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/TriangleMesh.h"

namespace platform {

class MeshCollider final : public Collider {
public:
    std::shared_ptr<TriangleMesh> mesh;
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    bool convex = false;

    void BuildShape(const Vector3& scale, bool onBody, detail::BuiltShape& out) const override;
    void FillShapeKey(detail::ShapeKey& key) const override;
    Bounds LocalBounds() const override;
    static void Describe(TypeBuilder<MeshCollider>& t);

    const std::vector<Vector3>& Vertices() const { return mesh ? mesh->vertices : vertices; }
    const std::vector<int>& Indices() const { return mesh ? mesh->indices : indices; }
};

}  // namespace platform
