/*
 * Turns triangle data, from a shared asset or inline arrays, into a Bullet shape. Data is
 * validated first; then a convex collider or one on a body becomes a hull of the vertices, and the
 * rest become a static triangle mesh. On an early return the output shape is left untouched.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/detail/PhysicsProxies.h"

namespace platform {

Bounds MeshCollider::LocalBounds() const {
    const auto& vs = Vertices();
    if (vs.empty()) return Bounds(center, Vector3(0.0f));
    // Starting from the first vertex rather than the origin keeps the origin out of the box of a
    // mesh that lies far from it.
    Bounds b(vs[0], Vector3(0.0f));
    for (const Vector3& v : vs) b.Encapsulate(v);
    b.center += center;
    return b;
}

void MeshCollider::BuildShape(const Vector3& scale, bool onBody, detail::BuiltShape& out) const {
    const auto& vs = Vertices();
    const auto& is = Indices();
    std::string error;
    // Must run before the triangle loop, which uses the indices to address the vertices directly.
    if (!TriangleMesh::Validate(vs, is, error)) {
        Log::Error("MeshCollider on '" + GetSceneObject().GetName() + "': " + error + "; it has no shape");
        return;
    }
    if (vs.empty()) return;
    if (convex || onBody) {
        if (!convex)
            Log::Warning("MeshCollider on '" + GetSceneObject().GetName() +
                         "' is on a body but not convex; its convex hull is used");
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounding box update, so it is computed once after the last
        // point instead of for every point.
        for (const Vector3& v : vs) hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        out.shape = std::move(hull);
        return;
    }
    // Only the triangle path needs indices, so this check follows the hull branch.
    if (is.empty()) return;
    auto tri = std::make_unique<btTriangleMesh>();
    // Steps through whole triples; two leftover indices would never be read past the end.
    for (std::size_t i = 0; i + 2 < is.size(); i += 3) {
        const Vector3 a = vs[static_cast<std::size_t>(is[i])] * scale;
        const Vector3 b = vs[static_cast<std::size_t>(is[i + 1])] * scale;
        const Vector3 c = vs[static_cast<std::size_t>(is[i + 2])] * scale;
        tri->addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z), false);
    }
    out.shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
    // Bullet's shape refers to the triangle data without owning it, so the data is handed over too
    // and must outlive the shape.
    out.triangles = std::move(tri);
}

void MeshCollider::FillShapeKey(detail::ShapeKey& key) const {
    const auto& vs = Vertices();
    key.values = {convex ? 1.0f : 0.0f, static_cast<float>(Indices().size()), 0, 0, 0, 0};
    // Identity comes from an address plus counts, so comparing keys costs the same for any mesh
    // size. Switching between asset and inline data changes the address.
    key.data = mesh ? static_cast<const void*>(mesh.get()) : static_cast<const void*>(vs.data());
    key.count = vs.size();
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
    t.Base<Collider>();
    t.Field("mesh", &MeshCollider::mesh);
    t.Field("vertices", &MeshCollider::vertices);
    t.Field("indices", &MeshCollider::indices);
    t.Field("convex", &MeshCollider::convex);
}

}  // namespace platform

using platform::MeshCollider;
TAVREL_REGISTER_COMPONENT(MeshCollider)
