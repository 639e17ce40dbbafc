#pragma once
// A mesh made at run time (vertices, triangle indices, normals) and the
// component that shows one on its object, for the renderer to read. Setting
// a mesh's data reuses its storage: once it has held the largest size it is
// given, rebuilding it every frame allocates nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/math/Math.h"

namespace platform {

class DynamicMesh {
public:
    std::string name;

    void Clear();
    void Reserve(std::size_t vertices, std::size_t indices);
    void SetVertices(const Vector3* vertices, std::size_t count);
    void SetTriangles(const std::uint32_t* indices, std::size_t count);
    // Per-vertex normals: the normalised sum of the faces' normals around it.
    void RecalculateNormals();

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<std::uint32_t> indices_;
};

class MeshHolder final : public Component {
public:
    std::shared_ptr<DynamicMesh> mesh;  // shown on this object; shared with its maker
    bool useLightProbes = true;         // renderer hint

    static void Describe(TypeBuilder<MeshHolder>& t);
};

}  // namespace platform
