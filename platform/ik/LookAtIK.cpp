/*
 * Reads the look-at settings from scene data and picks the point to look at.
 */
#include "platform/ik/LookAtIK.h"
#include "platform/core/Reflection.h"

namespace platform {

void LookAtIK::Describe(TypeBuilder<LookAtIK>& t) {
    t.FieldWith("weight", [](LookAtIK& l, const Json& j, ReadContext& ctx) {
        float w = 0.0f;
        ReadField(w, j, ctx);
        if (w < 0.0f || w > 1.0f) ctx.Error("the weight must be between 0 and 1");
        else l.weight = w;
    });
    t.Field("target", &LookAtIK::target);
    t.Field("targetPosition", &LookAtIK::targetPosition);
}

Vector3 LookAtIK::LookPosition() const {
    // Looked up on each call, so a moving target is followed; when Get() gives null the fixed
    // position takes over.
    if (Transform* t = target.Get()) return t->GetPosition();
    return targetPosition;
}

TAVREL_REGISTER_COMPONENT(LookAtIK)

}  // namespace platform
