#pragma once
// The main settings of a particle system (scene key "main").
#include "platform/core/Reflection.h"

namespace platform {

struct ParticleMainModule {
    float duration = 5.0f;  // seconds of one cycle, > 0
    bool loop = true;       // false: stops by itself after `duration`
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    static void Describe(TypeBuilder<ParticleMainModule>& t);
};

}  // namespace platform
