#pragma once
// The main settings of a particle system (scene key "main").
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {

struct ParticleMainModule {
    float duration = 5.0f;  // seconds of one cycle, > 0
    bool loop = true;       // false: stops by itself after `duration`
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    static void Describe(TypeBuilder<ParticleMainModule>& t);
};

}  // namespace platform
