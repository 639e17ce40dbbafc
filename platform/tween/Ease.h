#pragma once
// Easing curves: map linear progress t (0..1) to eased progress. Every curve
// gives 0 at t = 0 and 1 at t = 1; Back and Elastic overshoot in between.
namespace platform {

enum class Ease {
    Linear = 0,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

// Eased value of t (clamped to 0..1).
float EaseValue(Ease ease, float t);

}  // namespace platform
