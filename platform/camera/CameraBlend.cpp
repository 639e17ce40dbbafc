/*
 * Decides whether a pair rule applies to a camera change and turns blend progress into the
 * incoming camera's weight. CameraBrain tries Matches rule by rule, then calls Weight as the blend
 * advances; Custom blends go on to SampleCurve. Nothing here keeps time: the brain holds the
 * elapsed seconds.
 */
#include "platform/camera/CameraBlend.h"

#include <cmath>

namespace platform {

void CurveKey::Describe(TypeBuilder<CurveKey>& t) { t.Field("time", &CurveKey::time).Field("value", &CurveKey::value); }
TAVREL_REGISTER_RECORD(CurveKey)

void CameraBlend::Describe(TypeBuilder<CameraBlend>& t) {
    t.Field("style", &CameraBlend::style)
        .Field("duration", &CameraBlend::duration)
        .Field("curve", &CameraBlend::curve);
}
TAVREL_REGISTER_RECORD(CameraBlend)
TAVREL_REGISTER_ENUM(BlendStyle, {{"Cut", BlendStyle::Cut},
                                  {"Linear", BlendStyle::Linear},
                                  {"EaseInOut", BlendStyle::EaseInOut},
                                  {"EaseIn", BlendStyle::EaseIn},
                                  {"EaseOut", BlendStyle::EaseOut},
                                  {"Custom", BlendStyle::Custom}})

void BlendPairRule::Describe(TypeBuilder<BlendPairRule>& t) {
    t.Field("from", &BlendPairRule::from).Field("to", &BlendPairRule::to).Field("blend", &BlendPairRule::blend);
}
TAVREL_REGISTER_RECORD(BlendPairRule)

bool BlendPairRule::Matches(const std::string& fromName, const std::string& toName) const {
    // Names are compared whole and case-sensitively; a "*" inside a longer name is no wildcard.
    const bool fromOk = from.empty() || from == "*" || from == fromName;
    const bool toOk = to.empty() || to == "*" || to == toName;
    return fromOk && toOk;
}

float SampleCurve(const std::vector<CurveKey>& keys, float time) {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The time now lies between the first and last key, so the first key at or after it ends the
    // segment. Keys (0, 0), (0.5, 0.8), (1, 1) at 0.25 give 0.4. Two keys at one time form a step:
    // the first value holds at that time, the second just after it.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const CurveKey& b = keys[i];
        if (time <= b.time) {
            const CurveKey& a = keys[i - 1];
            const float span = b.time - a.time;
            if (!(span > 0.0f)) return b.value;
            return a.value + (b.value - a.value) * ((time - a.time) / span);
        }
    }
    return keys.back().value;
}

float CameraBlend::Weight(float progress) const {
    // Progress that is not finite counts as a finished blend.
    const float t = std::isfinite(progress) ? Clamp01(progress) : 1.0f;
    switch (style) {
        case BlendStyle::Cut: return 1.0f;
        case BlendStyle::Linear: return t;
        // At t = 0.25 this gives 0.156, EaseIn 0.0625 and EaseOut 0.4375.
        case BlendStyle::EaseInOut: return t * t * (3.0f - 2.0f * t);
        case BlendStyle::EaseIn: return t * t;
        case BlendStyle::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
        // Without keys the blend is linear. Curve values are not clamped, so a weight may leave
        // 0..1 and overshoot on purpose-built curves.
        case BlendStyle::Custom: return curve.empty() ? t : SampleCurve(curve, t);
    }
    return t;
}

}  // namespace platform
