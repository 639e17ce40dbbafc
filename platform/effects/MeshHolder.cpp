/*
 * Fills a run-time mesh in place and derives its normals. SetTriangles checks indices against the
 * vertices held at that moment, so the vertices go in first. RecalculateNormals comes last: it
 * reads both, and neither setter touches the normals.
 */
#include "platform/effects/MeshHolder.h"
#include "platform/core/Reflection.h"

namespace platform {

void DynamicMesh::Clear() {
    vertices_.clear();
    normals_.clear();
    indices_.clear();
}

void DynamicMesh::Reserve(std::size_t vertices, std::size_t indices) {
    vertices_.reserve(vertices);
    normals_.reserve(vertices);
    indices_.reserve(indices);
}

void DynamicMesh::SetVertices(const Vector3* vertices, std::size_t count) {
    vertices_.assign(vertices, vertices + count);
}

// A trailing partial triangle is ignored: a count of 7 reads indices 0 to 5.
void DynamicMesh::SetTriangles(const std::uint32_t* indices, std::size_t count) {
    indices_.clear();
    // Triangles naming a vertex that is not there are dropped.
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        if (indices[i] >= vertices_.size() || indices[i + 1] >= vertices_.size() || indices[i + 2] >= vertices_.size())
            continue;
        indices_.push_back(indices[i]);
        indices_.push_back(indices[i + 1]);
        indices_.push_back(indices[i + 2]);
    }
}

void DynamicMesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3(0.0f));
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const Vector3& a = vertices_[indices_[i]];
        const Vector3& b = vertices_[indices_[i + 1]];
        const Vector3& c = vertices_[indices_[i + 2]];
        // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more
        // in the sum at each corner.
        const Vector3 n = glm::cross(b - a, c - a);
        normals_[indices_[i]] += n;
        normals_[indices_[i + 1]] += n;
        normals_[indices_[i + 2]] += n;
    }
    for (Vector3& n : normals_) {
        const float len = glm::length(n);
        // A vertex used by no triangle has a zero sum; it points straight up instead of dividing
        // by zero.
        n = len > 1e-12f ? n / len : Vector3(0.0f, 1.0f, 0.0f);
    }
}

void MeshHolder::Describe(TypeBuilder<MeshHolder>& t) { t.Field("useLightProbes", &MeshHolder::useLightProbes); }

}  // namespace platform

using platform::MeshHolder;
TAVREL_REGISTER_COMPONENT(MeshHolder)
