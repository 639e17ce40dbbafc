#pragma once
// Random numbers as static calls: a facade over the current engine's
// RandomService (an engine service, seeded by whoever creates it: the run
// from --seed, the test world with 0). Each engine has its own sequence.
// Use from the thread running that engine.
#include <cstdint>

#include "platform/math/RandomService.h"

namespace platform {

class Random {
public:
    static void InitState(std::uint32_t seed) { Current().Seed(seed); }
    static float Value() { return Current().Value(); }
    static float Range(float min, float max) { return Current().Range(min, max); }
    static int Range(int min, int max) { return Current().Range(min, max); }
    static glm::vec3 InsideUnitSphere() { return Current().InsideUnitSphere(); }
    static glm::vec2 InsideUnitCircle() { return Current().InsideUnitCircle(); }
    static glm::vec3 OnUnitSphere() { return Current().OnUnitSphere(); }

    // The current engine's service; MissingServiceError when it has none.
    static RandomService& Current();
};

}  // namespace platform
