/*
 * Implements damping, turning about the vertical axis and nearest-element search as functions
 * without stored state. Both damping overloads share one exponential factor, both look-at
 * overloads share one yaw calculation, and the search overloads all end in a single template.
 */
#include "game/story/CustomMethodes.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace game {
namespace {

// Steps combine exactly: speed 5 over 0.1 s gives k = 1 - e^-0.5, about 0.39, and two steps of
// 0.05 s cover the same share. The clamp matters only when speed * dt is negative, where it gives
// 0.
float DampFactor(float speed, float dt) { return platform::Clamp01(1.0f - std::exp(-speed * dt)); }

platform::Quaternion YawTowards(const platform::Vector3& target, const platform::Transform& t) {
    const platform::Quaternion q = platform::LookRotation(target - t.GetPosition(), platform::kVectorUp);
    // Keeping only w and y leaves the turn about the vertical axis. For example (w, x, y, z) =
    // (0.5, 0.5, 0.5, 0.5) becomes (0.5, 0, 0.5, 0), which normalises to about (0.71, 0, 0.71, 0),
    // a 90 degree yaw.
    const platform::Quaternion yaw(q.w, 0.0f, q.y, 0.0f);
    // A look rotation with no yaw part at all (straight down, turned half
    // round) has nothing to keep; stay as we are rather than divide by zero.
    if (glm::dot(yaw, yaw) < 1e-12f) return t.GetRotation();
    return glm::normalize(yaw);
}

// The position callback lets transforms and colliders share one search; an element type also needs
// GetTransform() for the result.
template <class T, class PositionOf>
platform::Transform* Closest(const std::vector<T*>& items, const platform::Vector3& from, PositionOf position) {
    platform::Transform* best = nullptr;
    // Starting at infinity lets the first finite distance win. Distances 4, 2, 2 then select the
    // second element.
    float bestDistance = platform::kInfinity;
    for (T* item : items) {
        if (!item) continue;
        const float d = glm::distance(position(*item), from);
        if (d < bestDistance) {
            bestDistance = d;
            best = &item->GetTransform();
        }
    }
    return best;
}

}  // namespace

float CustomMethodes::Damp(float source, float target, float speed, float dt) {
    return source + (target - source) * DampFactor(speed, dt);
}

platform::Vector3 CustomMethodes::Damp(const platform::Vector3& source, const platform::Vector3& target,
                                       float speed, float dt) {
    return source + (target - source) * DampFactor(speed, dt);
}

void CustomMethodes::LookAt(const platform::Vector3& target, platform::Transform& t) {
    t.SetRotation(YawTowards(target, t));
}

void CustomMethodes::LookAt(const platform::Vector3& target, platform::Transform& t, float Smoothness) {
    // The share of the remaining turn made in this call: Smoothness 10 at 0.02 s gives about 0.18.
    // A frame time of 0 gives 0 and leaves the rotation alone.
    const float k = 1.0f - std::exp(-platform::Time::DeltaTime() * Smoothness);
    t.SetRotation(platform::Slerp(t.GetRotation(), YawTowards(target, t), k));
}

platform::Transform* CustomMethodes::GetClosestTranfrom(const std::vector<platform::Transform*>& obj,
                                                        const platform::Transform& from) {
    return GetClosestTranfrom(obj, from.GetPosition());
}

platform::Transform* CustomMethodes::GetClosestTranfrom(const std::vector<platform::Transform*>& obj,
                                                        const platform::Vector3& from) {
    return Closest(obj, from, [](const platform::Transform& t) { return t.GetPosition(); });
}

platform::Transform* CustomMethodes::GetClosestTranfrom(const std::vector<platform::Collider*>& obj,
                                                        const platform::Transform& from) {
    return Closest(obj, from.GetPosition(), [](const platform::Collider& c) { return c.GetTransform().GetPosition(); });
}

}  // namespace game
