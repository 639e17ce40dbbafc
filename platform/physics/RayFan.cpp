/*
 * Casts a fan of level rays from one origin and turns their end points into a triangle fan. Cast
 * queries nearby colliders once, reduces boxes and spheres to obstacle records and tests the rays
 * against those. Any other collider type sends the whole fan to CastEachRay, one physics raycast
 * per ray. Both paths leave their result in the origin, ray count and ray array that BuildMesh
 * reads, so a cast has to come first.
 */
#include "platform/physics/RayFan.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

namespace {
// Room for this many obstacles within reach before a vector grows (once).
constexpr std::size_t kObstacleRoom = 256;
}  // namespace

// The vertex and index buffers take their size from rays_, so rays_ must stay declared before
// them. The extra vertex is the fan's origin.
RayFan::RayFan(int maxRays)
    : rays_(static_cast<std::size_t>(std::max(maxRays, 1))),
      vertices_(rays_.size() + 1),
      indices_(rays_.size() * 3) {
    nearby_.reserve(kObstacleRoom);
    obstacles_.reserve(kObstacleRoom);
}

// Uses origin_, so Cast must set that first. A miss ends at full length with a null collider.
void RayFan::Fill(RayFanRay& r, const Vector3& dir, float length, Collider* hit, float distance) const {
    r.hit = hit != nullptr;
    r.collider = hit;
    r.distance = hit ? distance : length;
    r.point = origin_ + dir * r.distance;
}

int RayFan::Cast(const Vector3& origin, float firstHeading, float step, int rayCount, float length, LayerMask mask,
                 TriggerQuery triggers) {
    // Written as a negation so that NaN also takes this path; an infinite length would give the
    // bounds query no finite box.
    if (!(length > 0.0f) || !std::isfinite(length))
        return CastEachRay(origin, firstHeading, step, rayCount, length, mask, triggers);
    // Candidates from the bounds alone: every ray is tested against them below.
    Physics::CollidersInBounds(origin, Vector3(length), nearby_, mask, triggers);
    obstacles_.clear();
    for (Collider* c : nearby_) {
        const Transform& t = c->GetTransform();
        const Vector3 scale = glm::abs(t.GetLossyScale());
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            // toLocal only rotates, and the scale goes into the half extents, so distances along a
            // ray stay in world units. Size 2 at scale -3 gives half extent 3.
            const Quaternion q = t.GetRotation();
            obstacles_.push_back({c, t.TransformPoint(box->center), glm::mat3_cast(glm::inverse(q)),
                                  glm::max(glm::abs(box->size * scale) * 0.5f, Vector3(1e-4f)), false, {}, 0.0f});
        } else if (auto* ball = dynamic_cast<SphereCollider*>(c)) {
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 2, 4) becomes 2.
            const float r = std::max(std::abs(ball->radius) * std::max(scale.x, std::max(scale.y, scale.z)), 1e-4f);
            obstacles_.push_back({c, t.TransformPoint(ball->center), glm::mat3(1.0f), Vector3(r), true, {}, 0.0f});
        } else {
            return CastEachRay(origin, firstHeading, step, rayCount, length, mask, triggers);
        }
    }
    // The rays are level: an obstacle whose bounding sphere misses the
    // origin's height is out; the rest are culled per ray in the plane.
    std::size_t kept = 0;
    // Compacts in place; kept never passes the element being read.
    for (Obstacle& o : obstacles_) {
        o.reach = o.sphere ? o.half.x : glm::length(o.half);
        if (std::abs(o.centre.y - origin.y) > o.reach) continue;
        o.flat = Vector2(o.centre.x - origin.x, o.centre.z - origin.z);
        obstacles_[kept++] = o;
    }
    obstacles_.resize(kept);
    origin_ = origin;
    count_ = std::clamp(rayCount, 0, Capacity());
    for (int i = 0; i < count_; ++i) {
        RayFanRay& r = rays_[static_cast<std::size_t>(i)];
        r.heading = firstHeading + step * static_cast<float>(i);
        const float a = r.heading * kDeg2Rad;
        const Vector3 dir(std::sin(a), 0.0f, std::cos(a));
        float best = length;
        Collider* hit = nullptr;
        for (const Obstacle& o : obstacles_) {
            // Splits the offset to the centre into distance along the ray and sideways from it;
            // flat.y holds the z offset. Heading 0 points along +z, so flat (1, 5) gives along 5,
            // across 1. With reach 2 it is skipped once best drops below 3.
            const float along = o.flat.x * dir.x + o.flat.y * dir.z;
            const float across = o.flat.x * dir.z - o.flat.y * dir.x;
            if (std::abs(across) > o.reach || along < -o.reach || along - o.reach > best) continue;
            const Vector3 rel = origin - o.centre;
            if (o.sphere) {
                // A ray that starts inside a shape does not hit it (as the physics rays).
                const float c = glm::dot(rel, rel) - o.half.x * o.half.x;
                if (c <= 0.0f) continue;
                // The direction has unit length, so the quadratic needs no leading factor. A
                // radius 1 sphere 5 ahead gives b = -5, c = 24, disc = 1 and a hit at 4.
                const float b = glm::dot(rel, dir);
                const float disc = b * b - c;
                if (b >= 0.0f || disc < 0.0f) continue;
                const float tHit = -b - std::sqrt(disc);
                if (tHit < best) best = tHit, hit = o.collider;
                continue;
            }
            const Vector3 p = o.toLocal * rel;
            const Vector3 d = o.toLocal * dir;
            // Intersects the ray's intervals between each pair of box faces: the latest entry must
            // not come after the earliest exit.
            float enter = -kInfinity, exit = kInfinity;
            bool inside = true, miss = false;
            for (int k = 0; k < 3 && !miss; ++k) {
                if (std::abs(p[k]) > o.half[k]) inside = false;
                // A ray parallel to these faces can't be divided by d[k]; it misses only if it
                // starts outside them.
                if (std::abs(d[k]) < 1e-12f) {
                    if (std::abs(p[k]) > o.half[k]) miss = true;
                    continue;
                }
                const float inv = 1.0f / d[k];
                float t0 = (-o.half[k] - p[k]) * inv, t1 = (o.half[k] - p[k]) * inv;
                if (t0 > t1) std::swap(t0, t1);
                enter = std::max(enter, t0);
                exit = std::min(exit, t1);
                if (enter > exit) miss = true;
            }
            // Starting outside with a negative entry means the box lies behind the ray.
            if (miss || inside || enter < 0.0f) continue;
            // The strict comparison keeps the earlier obstacle on a tie and ignores a hit at
            // exactly the full length.
            if (enter < best) best = enter, hit = o.collider;
        }
        Fill(r, dir, length, hit, best);
    }
    return count_;
}

int RayFan::CastEachRay(const Vector3& origin, float firstHeading, float step, int rayCount, float length, LayerMask mask,
                 TriggerQuery triggers) {
    origin_ = origin;
    count_ = std::clamp(rayCount, 0, Capacity());
    RayHit hit;
    for (int i = 0; i < count_; ++i) {
        RayFanRay& r = rays_[static_cast<std::size_t>(i)];
        r.heading = firstHeading + step * static_cast<float>(i);
        const float a = r.heading * kDeg2Rad;
        const Vector3 dir(std::sin(a), 0.0f, std::cos(a));
        if (Physics::Raycast(origin, dir, hit, length, mask, triggers)) {
            r.hit = true;
            r.collider = hit.collider;
            r.point = hit.point;
            r.distance = hit.distance;
        } else {
            r.hit = false;
            r.collider = nullptr;
            r.point = origin + dir * length;
            r.distance = length;
        }
    }
    return count_;
}

// Four rays give 5 vertices and 9 indices; a single ray gives 2 vertices and no triangle. There is
// no perspective divide, so the matrix must be affine.
void RayFan::BuildMesh(const glm::mat4& worldToLocal) {
    vertexCount_ = count_ > 0 ? count_ + 1 : 0;
    indexCount_ = count_ > 1 ? (count_ - 1) * 3 : 0;
    if (count_ == 0) return;
    vertices_[0] = Vector3(worldToLocal * glm::vec4(origin_, 1.0f));
    for (int i = 0; i < count_; ++i)
        vertices_[static_cast<std::size_t>(i) + 1] = Vector3(worldToLocal * glm::vec4(rays_[static_cast<std::size_t>(i)].point, 1.0f));
    // Each triangle joins the origin to two neighbouring rays. The last ray is not joined to the
    // first, so a full circle closes only if the last heading repeats the first.
    for (int i = 0; i + 1 < count_; ++i) {
        indices_[static_cast<std::size_t>(i) * 3] = 0;
        indices_[static_cast<std::size_t>(i) * 3 + 1] = static_cast<std::uint32_t>(i + 1);
        indices_[static_cast<std::size_t>(i) * 3 + 2] = static_cast<std::uint32_t>(i + 2);
    }
}

}  // namespace platform
