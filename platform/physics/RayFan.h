#pragma once
// A fan of horizontal rays from one origin, each clipped at the first
// obstacle, and the fan-shaped mesh they outline (a vision cone drawn on the
// ground). Storage is fixed at construction: casting and rebuilding the mesh
// every frame never allocates. The mesh is for a renderer to read: vertex 0
// is the origin, vertex i + 1 the end of ray i, and triangle i is
// (0, i + 1, i + 2).
//
// Headings are compass degrees (heading a points along (sin a, 0, cos a)).
//
// Cast gathers the obstacles within reach from the physics bounds (no shape
// tests) and tests
// every ray against those boxes and spheres directly, which is several times
// cheaper than a physics ray per ray; with any other shape within reach it
// casts each ray through the physics world (CastEachRay) instead. Both give
// the same hits, except that the direct tests are exact where Bullet's convex
// ray test can report a hit up to a few centimetres off a box's edge or a
// sphere's rim (the tests compare them on one level).
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/math/Math.h"
#include "platform/physics/Physics.h"

namespace platform {

struct RayFanRay {
    bool hit = false;       // stopped by an obstacle
    Vector3 point{0.0f};    // world end point
    float distance = 0.0f;  // length reached
    float heading = 0.0f;   // world heading, degrees
    Collider* collider = nullptr;  // what stopped it
};

class RayFan {
public:
    explicit RayFan(int maxRays);

    int Capacity() const { return static_cast<int>(rays_.size()); }
    // Casts `rayCount` rays (at most Capacity()) of `length` from `origin`,
    // ray i at heading firstHeading + step × i, against `mask`. Returns the
    // number cast.
    int Cast(const Vector3& origin, float firstHeading, float step, int rayCount, float length, LayerMask mask,
             TriggerQuery triggers = TriggerQuery::UseGlobal);
    // The same fan, one physics ray cast per ray.
    int CastEachRay(const Vector3& origin, float firstHeading, float step, int rayCount, float length,
                    LayerMask mask, TriggerQuery triggers = TriggerQuery::UseGlobal);
    int RayCount() const { return count_; }
    const RayFanRay& Ray(int i) const { return rays_[static_cast<std::size_t>(i)]; }
    const Vector3& Origin() const { return origin_; }

    // Rebuilds the mesh of the last cast in the space `worldToLocal` maps to
    // (for a mesh hung under the caster, its inverse world matrix).
    void BuildMesh(const glm::mat4& worldToLocal);
    const Vector3* Vertices() const { return vertices_.data(); }
    int VertexCount() const { return vertexCount_; }
    const std::uint32_t* Indices() const { return indices_.data(); }
    int IndexCount() const { return indexCount_; }

private:
    struct Obstacle {
        Collider* collider;
        Vector3 centre;
        glm::mat3 toLocal;  // world direction to the box's axes
        Vector3 half;       // box half extents; x = radius for a sphere
        bool sphere;
        Vector2 flat;   // centre minus origin, horizontal (x, z)
        float reach;    // bounding radius
    };
    void Fill(RayFanRay& r, const Vector3& dir, float length, Collider* hit, float distance) const;
    std::vector<RayFanRay> rays_;
    std::vector<class Collider*> nearby_;
    std::vector<Obstacle> obstacles_;
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
    Vector3 origin_{0.0f};
    int count_ = 0;
    int vertexCount_ = 0;
    int indexCount_ = 0;
};

}  // namespace platform
