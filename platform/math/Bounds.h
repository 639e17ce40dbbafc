#pragma once
// Axis-aligned box given by its centre and full size (world units).
#include <glm/vec3.hpp>

namespace platform {

class Bounds {
public:
    Bounds() = default;
    Bounds(const glm::vec3& center, const glm::vec3& size) : center(center), size(size) {}

    glm::vec3 Extents() const { return size * 0.5f; }
    glm::vec3 Min() const { return center - Extents(); }
    glm::vec3 Max() const { return center + Extents(); }
    void SetMinMax(const glm::vec3& min, const glm::vec3& max);

    // Points on the faces count as inside.
    bool Contains(const glm::vec3& point) const;
    // Grows the box just enough to hold `point` (or all of `other`).
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    bool Intersects(const Bounds& other) const;

    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
};

}  // namespace platform
