#pragma once
// How the brain moves from one virtual camera to the next: a style and a
// duration in seconds. Custom blends follow a curve of (time, weight) keys
// over 0..1, interpolated linearly between keys and held beyond the ends.
//
// Per-pair rules name the outgoing and incoming virtual cameras by their
// object names; "*" (or an empty name) matches any camera. The first rule
// that matches, in list order, wins; a rule written for the reverse pair does
// not apply.
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace platform {

enum class BlendStyle { Cut, Linear, EaseInOut, EaseIn, EaseOut, Custom };

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    static void Describe(TypeBuilder<CurveKey>& t);
};

struct CameraBlend {
    BlendStyle style = BlendStyle::EaseInOut;
    float duration = 2.0f;  // seconds
    std::vector<CurveKey> curve;  // for Custom; keys in time order

    CameraBlend() = default;
    CameraBlend(BlendStyle s, float seconds) : style(s), duration(seconds) {}

    // Cut, or nothing to blend over.
    bool IsCut() const { return style == BlendStyle::Cut || !(duration > 0.0f); }
    // Weight of the incoming camera at `progress` (0..1, clamped) of the blend.
    float Weight(float progress) const;
    static void Describe(TypeBuilder<CameraBlend>& t);
};

struct BlendPairRule {
    std::string from = "*";
    std::string to = "*";
    CameraBlend blend;
    static void Describe(TypeBuilder<BlendPairRule>& t);
    bool Matches(const std::string& fromName, const std::string& toName) const;
};

// Piecewise-linear curve through `keys` (sorted by time); 0 for no keys.
float SampleCurve(const std::vector<CurveKey>& keys, float time);

}  // namespace platform
