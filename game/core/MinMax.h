#pragma once
// A closed range of two floats, used for normalised-time windows of animation
// states (0 = state start, 1 = end of its first loop). Scene and controller
// files write it as {"min": 0.2, "max": 0.6}.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

struct MinMax {
    float min = 0.0f;
    float max = 0.0f;

    MinMax() = default;
    MinMax(float min, float max) : min(min), max(max) {}

    float Min() const { return min; }
    void Min(float value) { min = value; }
    float Max() const { return max; }
    void Max(float value) { max = value; }

    // `min` below the range, `max` above it, else the value itself.
    float Clamp(float value) const;
    // Uniform between min and max, both ends included (the shared random service).
    float RandomValue() const;

    static void Describe(platform::TypeBuilder<MinMax>& t);
};

// The limits an editor slider offers for a MinMax field. Declared beside the
// field it annotates (static constexpr); it does not change what is stored.
struct MinMaxSliderAttribute {
    float min = 0.0f;
    float max = 1.0f;

    constexpr MinMaxSliderAttribute(float min, float max) : min(min), max(max) {}
    // True when both ends of `range` lie within the slider's limits.
    bool Contains(const MinMax& range) const;
};

}  // namespace game
