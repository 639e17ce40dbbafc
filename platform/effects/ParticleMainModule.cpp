/*
 * Reads the particle settings from scene data; a refused duration is reported and the earlier
 * value stays.
 */
#include "platform/effects/ParticleMainModule.h"
#include "platform/core/Reflection.h"

namespace platform {

void ParticleMainModule::Describe(TypeBuilder<ParticleMainModule>& t) {
    t.FieldWith("duration", [](ParticleMainModule& m, const Json& j, ReadContext& ctx) {
        float d = 5.0f;
        ReadField(d, j, ctx);
        // The negated test also refuses NaN, which `d <= 0` would let through;
        // ParticleSystem::Update divides by this value.
        if (!(d > 0.0f)) ctx.Error("the duration must be more than 0 seconds");
        else m.duration = d;
    });
    t.Field("loop", &ParticleMainModule::loop);
    t.Field("playOnAwake", &ParticleMainModule::playOnAwake);
    t.Field("useUnscaledTime", &ParticleMainModule::useUnscaledTime);
}

TAVREL_REGISTER_RECORD(ParticleMainModule)

}  // namespace platform
