/*
 * Growing and testing the box work on its corners, while centre and size are what is stored, so
 * both Encapsulate forms end in SetMinMax.
 */
#include "platform/math/Bounds.h"

#include <glm/common.hpp>

namespace platform {

void Bounds::SetMinMax(const glm::vec3& min, const glm::vec3& max) {
    center = (min + max) * 0.5f;
    size = max - min;
}

bool Bounds::Contains(const glm::vec3& point) const {
    const glm::vec3 lo = Min();
    const glm::vec3 hi = Max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
           point.z >= lo.z && point.z <= hi.z;
}

// A default box already holds the origin: adding (4, 0, 0) gives centre (2, 0, 0) and size (4, 0,
// 0).
void Bounds::Encapsulate(const glm::vec3& point) {
    SetMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

// Separation on one axis is enough to fail; touching faces count.
bool Bounds::Intersects(const Bounds& other) const {
    const glm::vec3 aLo = Min(), aHi = Max(), bLo = other.Min(), bHi = other.Max();
    return aLo.x <= bHi.x && aHi.x >= bLo.x && aLo.y <= bHi.y && aHi.y >= bLo.y &&
           aLo.z <= bHi.z && aHi.z >= bLo.z;
}

}  // namespace platform
