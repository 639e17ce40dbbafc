#include "platform/physics/RayFan.h"

#include <algorithm>
#include <cmath>

namespace platform {

RayFan::RayFan(int maxRays)
    : rays_(static_cast<std::size_t>(std::max(maxRays, 1))),
      vertices_(rays_.size() + 1),
      indices_(rays_.size() * 3) {}

int RayFan::Cast(const Vector3& origin, float firstHeading, float step, int rayCount, float length, LayerMask mask,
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
            r.point = hit.point;
            r.distance = hit.distance;
        } else {
            r.hit = false;
            r.point = origin + dir * length;
            r.distance = length;
        }
    }
    return count_;
}

void RayFan::BuildMesh(const glm::mat4& worldToLocal) {
    vertexCount_ = count_ > 0 ? count_ + 1 : 0;
    indexCount_ = count_ > 1 ? (count_ - 1) * 3 : 0;
    if (count_ == 0) return;
    vertices_[0] = Vector3(worldToLocal * glm::vec4(origin_, 1.0f));
    for (int i = 0; i < count_; ++i)
        vertices_[static_cast<std::size_t>(i) + 1] = Vector3(worldToLocal * glm::vec4(rays_[static_cast<std::size_t>(i)].point, 1.0f));
    for (int i = 0; i + 1 < count_; ++i) {
        indices_[static_cast<std::size_t>(i) * 3] = 0;
        indices_[static_cast<std::size_t>(i) * 3 + 1] = static_cast<std::uint32_t>(i + 1);
        indices_[static_cast<std::size_t>(i) * 3 + 2] = static_cast<std::uint32_t>(i + 2);
    }
}

}  // namespace platform
