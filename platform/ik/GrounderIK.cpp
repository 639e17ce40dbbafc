/*
 * Reads the foot-placement weight from scene data.
 */
#include "platform/ik/GrounderIK.h"
#include "platform/core/Reflection.h"

namespace platform {

void GrounderIK::Describe(TypeBuilder<GrounderIK>& t) {
    t.FieldWith("weight", [](GrounderIK& g, const Json& j, ReadContext& ctx) {
        // Read into a local first, so a refused value such as 1.5 is reported and the component
        // keeps its earlier weight.
        float w = 1.0f;
        ReadField(w, j, ctx);
        if (w < 0.0f || w > 1.0f) ctx.Error("the weight must be between 0 and 1");
        else g.weight = w;
    });
}

TAVREL_REGISTER_COMPONENT(GrounderIK)

}  // namespace platform
