/*
 * Reads a beam's settings from scene data, pulling numbers outside the allowed range back to its
 * nearest end instead of reporting an error.
 */
#include "platform/effects/LightBeam.h"
#include "platform/core/Reflection.h"

#include <algorithm>

namespace platform {

void LightBeam::Describe(TypeBuilder<LightBeam>& t) {
    t.Field("color", &LightBeam::color);
    t.FieldWith("intensity", [](LightBeam& b, const Json& j, ReadContext& ctx) {
        ReadField(b.intensity, j, ctx);
        if (b.intensity < 0.0f) b.intensity = 0.0f;
    });
    t.FieldWith("spotAngle", [](LightBeam& b, const Json& j, ReadContext& ctx) {
        ReadField(b.spotAngle, j, ctx);
        // A scene value of 200 becomes 179 and 0 becomes 1, so the full cone stays narrower than a
        // half-turn.
        b.spotAngle = std::clamp(b.spotAngle, 1.0f, 179.0f);
    });
    t.FieldWith("range", [](LightBeam& b, const Json& j, ReadContext& ctx) {
        ReadField(b.range, j, ctx);
        if (b.range < 0.0f) b.range = 0.0f;
    });
}

TAVREL_REGISTER_COMPONENT(LightBeam)

}  // namespace platform
