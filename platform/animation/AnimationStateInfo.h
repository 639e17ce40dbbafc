#pragma once
// What an Animator reports about a playing state (a value copy; it does not
// follow later frames).
#include <cstdint>
#include <string_view>

namespace platform {

namespace detail {
// FNV-1a over the bytes of a name, as a signed 32-bit id. Parameter, state
// and tag names are compared by this id; controllers refuse names that
// collide.
constexpr int AnimatorHash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}
}  // namespace detail

struct AnimationStateInfo {
    int nameHash = 0;      // id of the state name
    int fullPathHash = 0;  // id of "<layer name>.<state name>"
    int tagHash = 0;       // id of the tag ("" when none)
    // Seconds one loop of the state's motion lasts at speed 1 (a blend tree:
    // the weighted mean of its clips' lengths at the current weights).
    float length = 0.0f;
    float speed = 1.0f;            // the state's authored speed
    float speedMultiplier = 1.0f;  // value of the state's speed parameter (1 without one)
    bool loop = false;
    bool valid = false;  // false: no state (no controller, or no such layer)

    bool IsName(std::string_view name) const {
        const int h = detail::AnimatorHash(name);
        return valid && (h == nameHash || h == fullPathHash);
    }
    bool IsTag(std::string_view tag) const { return valid && detail::AnimatorHash(tag) == tagHash; }

    // 0 at the start of the state, 1 at the end of the first loop; keeps
    // growing while the state plays (also past 1 for clips that do not loop).
    float NormalisedTime() const { return normalisedTime_; }
    void SetNormalisedTime(float t) { normalisedTime_ = t; }

private:
    float normalisedTime_ = 0.0f;
};

}  // namespace platform
