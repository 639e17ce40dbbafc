/*
 * Gathers a scene's static colliders into one world-space triangle list for the navigation build.
 * CollectNavigationGeometry picks the objects and colliders that count, AddCollider turns each
 * shape into triangles, and UpdateBounds then sets the box the builder lays its grid over.
 * Vertices are a flat array of three floats each, while triangles hold vertex numbers, so each
 * shape adds the vertex count it started from to its own indices. NavigationInputChecksum
 * condenses the same geometry and the settings into one number.
 */
#include "platform/navigation/NavigationGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriangleMesh.h"

namespace platform {
namespace {

// Coarse on purpose of size: a sphere or capsule comes to 48 vertices and 80 triangles.
constexpr int kRoundSegments = 8;  // around spheres and capsules
constexpr int kRoundRings = 4;     // from pole to pole of a sphere

float MaxAbs(const Vector3& v) { return std::max(std::abs(v.x), std::max(std::abs(v.y), std::abs(v.z))); }

// Static for navigation: no enabled body on the object or above it, or a kinematic one.
bool IsStatic(const Collider& c) {
    // The nearest enabled body decides and the walk stops there, so a kinematic body below a
    // moving one still counts as static. Disabled bodies are passed over.
    for (const Transform* t = &c.GetTransform(); t; t = t->GetParent()) {
        if (auto* body = t->GetSceneObject().GetComponent<PhysicsBody>(); body && body->IsEnabled())
            return body->kinematic;
    }
    return true;
}

// A capsule (or, with halfSegment 0, a sphere) around `centre` along unit `axis`.
void AddRound(NavigationGeometry& g, const Vector3& centre, const Vector3& axis, float radius, float halfSegment) {
    // An orthonormal frame whose Y is the axis.
    const Vector3 side = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, kVectorUp))
                                                 : glm::normalize(glm::cross(axis, kVectorRight));
    // Already of unit length, since side and axis are perpendicular unit vectors. The helper
    // vector for `side` switches near the vertical because a cross product with an almost parallel
    // vector vanishes.
    const Vector3 front = glm::cross(side, axis);
    const int first = static_cast<int>(g.vertices.size() / 3);
    // Rings from the top pole to the bottom pole; the upper half is lifted by
    // the segment, the lower half lowered, and the equator is doubled.
    int rows = 0;
    // The polar angle runs through 0, 45, 90, 135 and 180 degrees. With radius 1 and halfSegment
    // 2, the six rows lie at 3, 2.71, 2, -2, -2.71 and -3 along the axis; the two at the equator
    // form the straight side. For a sphere those two coincide.
    for (int r = 0; r <= kRoundRings; ++r) {
        const float polar = kPi * static_cast<float>(r) / kRoundRings;
        const float y = std::cos(polar), ring = std::sin(polar);
        const int copies = (r * 2 == kRoundRings) ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const float lift = (r * 2 < kRoundRings || (copies == 2 && copy == 0)) ? halfSegment : -halfSegment;
            for (int s = 0; s < kRoundSegments; ++s) {
                const float a = 2.0f * kPi * static_cast<float>(s) / kRoundSegments;
                const Vector3 p = centre + axis * (y * radius + lift) +
                                  (side * std::cos(a) + front * std::sin(a)) * (ring * radius);
                g.vertices.insert(g.vertices.end(), {p.x, p.y, p.z});
            }
            ++rows;
        }
    }
    // Joins each row to the next with two triangles per segment, wound outwards so that the upper
    // facets have upward normals. The modulo closes the ring: in row 1, segment 7 uses vertices 15
    // and 8 above, 23 and 16 below.
    for (int row = 0; row + 1 < rows; ++row) {
        for (int s = 0; s < kRoundSegments; ++s) {
            const int a = first + row * kRoundSegments + s;
            const int b = first + row * kRoundSegments + (s + 1) % kRoundSegments;
            const int c = a + kRoundSegments, d = b + kRoundSegments;
            g.triangles.insert(g.triangles.end(), {a, b, d, a, d, c});
        }
    }
}

// Tries the known shapes in turn and appends the first that matches; a collider of another kind
// adds nothing and is not counted as skipped.
void AddCollider(NavigationGeometry& g, const Collider& collider) {
    const Transform& t = collider.GetTransform();
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        // A negative size would swap opposite corners and turn the faces inside out.
        const Vector3 h = glm::abs(box->size) * 0.5f;
        Vector3 corners[8];
        for (int i = 0; i < 8; ++i) {
            // Bits 0, 1 and 2 of the corner number choose the sign on x, y and z: corner 5 is +x,
            // -y, +z. The face table depends on this numbering.
            const Vector3 local(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
            corners[i] = t.TransformPoint(box->center + local);
        }
        const int first = static_cast<int>(g.vertices.size() / 3);
        for (const Vector3& p : corners) g.vertices.insert(g.vertices.end(), {p.x, p.y, p.z});
        // Faces wound outwards for a right-handed frame; Recast only needs the
        // upward normals of the top to be upward, which TransformPoint keeps
        // unless the scale mirrors the box (then every face flips together).
        static constexpr int kFaces[36] = {0, 4, 6, 0, 6, 2,  1, 3, 7, 1, 7, 5,  0, 1, 5, 0, 5, 4,
                                           2, 6, 7, 2, 7, 3,  0, 2, 3, 0, 3, 1,  4, 5, 7, 4, 7, 6};
        // An odd number of negative scales mirrors the box, and swapping two corners of each
        // triangle, (0, 4, 6) to (0, 6, 4), turns the faces outwards again. Two negative scales
        // amount to a rotation and need no swap.
        const Vector3 s = t.GetLossyScale();
        const bool mirrored = s.x * s.y * s.z < 0.0f;
        for (int i = 0; i < 36; i += 3) {
            g.triangles.push_back(first + kFaces[i]);
            g.triangles.push_back(first + kFaces[mirrored ? i + 2 : i + 1]);
            g.triangles.push_back(first + kFaces[mirrored ? i + 1 : i + 2]);
        }
        return;
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        // The sphere stays round under uneven scale by taking the largest factor: radius 0.5 at
        // scale (1, 2, 3) becomes 1.5.
        const float r = std::abs(sphere->radius) * MaxAbs(t.GetLossyScale());
        AddRound(g, t.TransformPoint(sphere->center), kVectorUp, r, 0.0f);
        return;
    }
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const int axisIndex = capsule->Axis();
        const Vector3 s = glm::abs(t.GetLossyScale());
        const float across = std::max(s[(axisIndex + 1) % 3], s[(axisIndex + 2) % 3]);
        const float r = std::abs(capsule->radius) * across;
        // The height includes both caps: height 2 and radius 0.5 leave a half segment of 0.5.
        // Height 0.8 would give -0.1, which is raised to 0 and makes a sphere.
        const float half = std::max(std::abs(capsule->height) * s[axisIndex] * 0.5f - r, 0.0f);
        Vector3 axis(0.0f);
        axis[axisIndex] = 1.0f;
        AddRound(g, t.TransformPoint(capsule->center), glm::normalize(t.GetRotation() * axis), r, half);
        return;
    }
    if (auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        const auto& verts = mesh->Vertices();
        const auto& idx = mesh->Indices();
        std::string error;
        // Checked before anything is appended, so a refused mesh leaves no vertices behind and its
        // bad indices never reach the shared list.
        if (!TriangleMesh::Validate(verts, idx, error)) {
            Log::Warning("Navigation: the mesh collider of '" + collider.GetSceneObject().Path() +
                         "' is left out: " + error);
            ++g.skippedColliders;
            return;
        }
        const int first = static_cast<int>(g.vertices.size() / 3);
        for (const Vector3& v : verts) {
            const Vector3 p = t.TransformPoint(v);
            g.vertices.insert(g.vertices.end(), {p.x, p.y, p.z});
        }
        for (int i : idx) g.triangles.push_back(first + i);
        return;
    }
}

// One run of FNV-1a over raw bytes. The state stays in `h`, so successive calls hash their inputs
// as one stream; the multiplication is meant to wrap.
void Mix(std::uint64_t& h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

}  // namespace

// Adds three vertices of its own, shared with no other triangle. The corner order sets which way
// the normal points, and the bounds stay old until UpdateBounds runs.
void NavigationGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    const int first = static_cast<int>(vertices.size() / 3);
    for (const Vector3& p : {a, b, c}) vertices.insert(vertices.end(), {p.x, p.y, p.z});
    triangles.insert(triangles.end(), {first, first + 1, first + 2});
}

// `h` holds half extents. Corners are numbered by sign bits as for box colliders, so the same face
// table fits; a rotation cannot mirror, so no swap is needed. Bounds are not updated here.
void NavigationGeometry::AddBox(const Vector3& centre, const Vector3& h, const Quaternion& rotation) {
    const int first = static_cast<int>(vertices.size() / 3);
    for (int i = 0; i < 8; ++i) {
        const Vector3 p = centre + rotation * Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
    }
    static constexpr int kFaces[36] = {0, 4, 6, 0, 6, 2,  1, 3, 7, 1, 7, 5,  0, 1, 5, 0, 5, 4,
                                       2, 6, 7, 2, 7, 3,  0, 2, 3, 0, 3, 1,  4, 5, 7, 4, 7, 6};
    for (int f : kFaces) triangles.push_back(first + f);
}

// Recomputes the box from all vertices. The empty case is handled apart because the infinite
// starting values would otherwise remain as an inverted box.
void NavigationGeometry::UpdateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vector3(0.0f);
        return;
    }
    boundsMin = Vector3(kInfinity);
    boundsMax = Vector3(-kInfinity);
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const Vector3 p(vertices[i], vertices[i + 1], vertices[i + 2]);
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

NavigationGeometry CollectNavigationGeometry(const Scene& scene, const NavigationSettings& settings) {
    NavigationGeometry g;
    for (const auto& object : scene.Objects()) {
        if (!object || !object->IsAlive() || !object->ActiveInHierarchy()) continue;
        if (!settings.layers.Contains(object->GetLayer())) continue;
        for (Collider* c : object->GetComponents<Collider>()) {
            // Triggers do not block movement, and colliders on moving bodies would bake an
            // obstacle into a place it later leaves.
            if (!c->IsEnabled() || c->isTrigger || !IsStatic(*c)) continue;
            AddCollider(g, *c);
        }
    }
    // Non-finite positions (a broken transform) would poison the build.
    for (float v : g.vertices) {
        // One non-finite value empties the whole result and sets skippedColliders to 1. This must
        // come before UpdateBounds, as infinite bounds would give the builder no usable tile
        // count.
        if (!std::isfinite(v)) {
            Log::Warning("Navigation: scene '" + scene.GetName() +
                         "' has static colliders at non-finite positions; they are left out");
            g = NavigationGeometry{};
            g.skippedColliders = 1;
            break;
        }
    }
    g.UpdateBounds();
    return g;
}

// Hashes exact bits in order, so the same shapes collected in another order give another checksum.
// A new setting that affects the build has to be mixed in here too, or changing it would go
// unnoticed.
std::uint64_t NavigationInputChecksum(const NavigationGeometry& g, const NavigationSettings& s) {
    std::uint64_t h = 14695981039346656037ull;
    const float numbers[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight};
    Mix(h, numbers, sizeof(numbers));
    Mix(h, &s.tileSize, sizeof(s.tileSize));
    Mix(h, &s.layers.value, sizeof(s.layers.value));
    // The counts go in ahead of the arrays so that the boundary between vertices and triangles is
    // part of the hash.
    const std::uint64_t counts[] = {g.vertices.size(), g.triangles.size()};
    Mix(h, counts, sizeof(counts));
    Mix(h, g.vertices.data(), g.vertices.size() * sizeof(float));
    Mix(h, g.triangles.data(), g.triangles.size() * sizeof(int));
    return h;
}

}  // namespace platform
