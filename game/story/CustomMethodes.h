#pragma once
// Static helpers used by the characters: frame-rate independent damping,
// yaw-only look-at, and nearest-element search.
#include <vector>

#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

namespace platform {
class Collider;
}

namespace game {

class CustomMethodes {
public:
    CustomMethodes() = delete;

    // source + (target - source) * k with k = 1 - e^(-speed * dt), k clamped
    // to 0..1. `speed` per second, `dt` seconds.
    static float Damp(float source, float target, float speed, float dt);
    // The same per axis, with one k.
    static platform::Vector3 Damp(const platform::Vector3& source, const platform::Vector3& target, float speed,
                                  float dt);

    static float BoolToFloat(bool value, float p, float n) { return value ? p : n; }
    static platform::Color BoolToColor(bool value, const platform::Color& p, const platform::Color& n) {
        return value ? p : n;
    }

    // Turns `t` about the vertical axis only, toward the world point `target`
    // (the look rotation with its x and z parts dropped, renormalised). A
    // target straight above or at `t` leaves the yaw as the look rotation gives.
    static void LookAt(const platform::Vector3& target, platform::Transform& t);
    // The same rotation, approached by spherical interpolation with the
    // factor 1 - e^(-scaled frame time * Smoothness) per call.
    static void LookAt(const platform::Vector3& target, platform::Transform& t, float Smoothness);

    // The transform of the element nearest to `from` (straight-line distance
    // between positions). Only a strictly smaller distance replaces the best,
    // so the first of equally near elements wins. nullptr for an empty list;
    // null entries are skipped.
    static platform::Transform* GetClosestTranfrom(const std::vector<platform::Transform*>& obj,
                                                   const platform::Transform& from);
    static platform::Transform* GetClosestTranfrom(const std::vector<platform::Transform*>& obj,
                                                   const platform::Vector3& from);
    static platform::Transform* GetClosestTranfrom(const std::vector<platform::Collider*>& obj,
                                                   const platform::Transform& from);
};

}  // namespace game
