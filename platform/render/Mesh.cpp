/*
 * Supplies the triangles and the matrix for a Mesh component, and describes the fields of the
 * mesh, renderer and light components. Box, sphere, cylinder and plane share static unit meshes
 * that ShapeMatrix scales to size, while a capsule or an asset is built at real size into own_.
 * Data and ShapeMatrix must therefore be used together, as ObjectSpaceTriangles does.
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Reflection.h"

namespace platform {

namespace {

// Each unit mesh is built once, on the first call, and gets its id after building. The result is
// shared by all components, so it must stay unchanged.
const MeshData& Unit(MeshShape shape) {
    static const MeshData box = [] {
        MeshData m;
        BuildUnitBox(m);
        m.id = MeshData::NewId();
        return m;
    }();
    static const MeshData sphere = [] {
        MeshData m;
        BuildUnitSphere(m);
        m.id = MeshData::NewId();
        return m;
    }();
    static const MeshData cylinder = [] {
        MeshData m;
        BuildUnitCylinder(m);
        m.id = MeshData::NewId();
        return m;
    }();
    static const MeshData plane = [] {
        MeshData m;
        BuildUnitPlane(m);
        m.id = MeshData::NewId();
        return m;
    }();
    switch (shape) {
        case MeshShape::Sphere: return sphere;
        case MeshShape::Cylinder: return cylinder;
        case MeshShape::Plane: return plane;
        default: return box;
    }
}

// NaN, infinity, zero and negative values all give the fallback.
float Positive(float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; }

// Copies the asset's vertices and derives smooth normals from its triangles; texture coordinates
// are all zero. Every index must lie within the vertex list.
void FromAsset(const TriangleMesh& asset, MeshData& m) {
    m.Clear();
    m.positions = asset.vertices;
    m.normals.assign(asset.vertices.size(), Vector3(0.0f));
    m.uvs.assign(asset.vertices.size(), Vector2(0.0f));
    m.indices.reserve(asset.indices.size());
    // One or two leftover indices are dropped: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < asset.indices.size(); i += 3) {
        const auto a = static_cast<std::uint32_t>(asset.indices[i]);
        const auto b = static_cast<std::uint32_t>(asset.indices[i + 1]);
        const auto c = static_cast<std::uint32_t>(asset.indices[i + 2]);
        // The cross product's length is twice the triangle's area, so adding it unnormalised lets
        // larger triangles weigh more in a shared vertex's normal.
        const Vector3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        m.normals[a] += n;
        m.normals[b] += n;
        m.normals[c] += n;
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    for (Vector3& n : m.normals) {
        const float l = glm::length(n);
        // A vertex used by no triangle, or only by degenerate ones, has no direction to normalise
        // and gets straight up.
        n = l > 1e-12f ? n / l : Vector3(0, 1, 0);
    }
}

}  // namespace

void Mesh::Describe(TypeBuilder<Mesh>& t) {
    t.Field("shape", &Mesh::shape)
        .Field("size", &Mesh::size)
        .Field("center", &Mesh::center)
        .Field("radius", &Mesh::radius)
        .Field("height", &Mesh::height)
        .Field("mesh", &Mesh::mesh);
}

// builtShape_ starts as Box, which never matches the two cached shapes, so the first call builds.
// Rebuilding keeps own_'s id while Clear raises its version. The returned reference may point to
// own_, whose content changes with a later rebuild.
const MeshData& Mesh::Data() {
    if (shape == MeshShape::Capsule) {
        const float r = Positive(radius, 0.5f);
        // The total height cannot be less than the two caps: radius 0.5 with height 0.6 gives 1.0,
        // a sphere.
        const float h = std::max(Positive(height, 2.0f), 2.0f * r);
        if (builtShape_ != shape || builtRadius_ != r || builtHeight_ != h) {
            BuildCapsule(own_, r, h);
            if (own_.id == 0) own_.id = MeshData::NewId();
            builtShape_ = shape;
            builtRadius_ = r;
            builtHeight_ = h;
        }
        return own_;
    }
    if (shape == MeshShape::TriangleMesh) {
        // The asset is compared by address, so edits inside the same TriangleMesh do not cause a
        // rebuild.
        if (builtShape_ != shape || builtAsset_ != mesh.get()) {
            if (mesh)
                FromAsset(*mesh, own_);
            else
                own_.Clear();
            if (own_.id == 0) own_.id = MeshData::NewId();
            builtShape_ = shape;
            builtAsset_ = mesh.get();
        }
        return own_;
    }
    return Unit(shape);
}

glm::mat4 Mesh::ShapeMatrix() const {
    Vector3 scale(1.0f);
    switch (shape) {
        case MeshShape::Box: scale = size; break;
        case MeshShape::Plane: scale = Vector3(size.x, 1.0f, size.z); break;
        case MeshShape::Sphere: scale = Vector3(2.0f * Positive(radius, 0.5f)); break;
        case MeshShape::Cylinder:
            // Unit shapes have radius 0.5, hence the doubling: radius 0.5 and height 2 scale by
            // (1, 2, 1).
            scale = Vector3(2.0f * Positive(radius, 0.5f), Positive(height, 2.0f), 2.0f * Positive(radius, 0.5f));
            break;
        default: break;
    }
    // The scale acts on a point first and the offset second, so center is not scaled.
    return glm::scale(glm::translate(glm::mat4(1.0f), center), scale);
}

// Replaces the content of both lists. Vertices are not merged: a box gives 24 of them and 36
// indices, because its faces do not share corners.
void Mesh::ObjectSpaceTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) {
    const MeshData& d = Data();
    const glm::mat4 m = ShapeMatrix();
    vertices.clear();
    indices.clear();
    vertices.reserve(d.positions.size());
    for (const Vector3& p : d.positions) vertices.push_back(Vector3(m * glm::vec4(p, 1.0f)));
    indices.reserve(d.indices.size());
    for (std::uint32_t i : d.indices) indices.push_back(static_cast<int>(i));
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("color", &MeshRenderer::color)
        .Field("texture", &MeshRenderer::texture)
        .Field("lit", &MeshRenderer::lit)
        .Field("castShadows", &MeshRenderer::castShadows);
}

void DirectionalLight::Describe(TypeBuilder<DirectionalLight>& t) {
    t.Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity)
        .Field("ambient", &DirectionalLight::ambient)
        .Field("shadows", &DirectionalLight::shadows);
}

}  // namespace platform

using platform::DirectionalLight;
using platform::Mesh;
using platform::MeshRenderer;
using platform::MeshShape;
TAVREL_REGISTER_ENUM(MeshShape, {{"Box", MeshShape::Box},
                                 {"Sphere", MeshShape::Sphere},
                                 {"Capsule", MeshShape::Capsule},
                                 {"Cylinder", MeshShape::Cylinder},
                                 {"Plane", MeshShape::Plane},
                                 {"TriangleMesh", MeshShape::TriangleMesh}})
TAVREL_REGISTER_COMPONENT(Mesh)
TAVREL_REGISTER_COMPONENT(MeshRenderer)
TAVREL_REGISTER_COMPONENT(DirectionalLight)
