#pragma once
// Process-wide random numbers: a static facade over the current
// RandomService. The engine re-seeds it (InitState) at start-up and for
// deterministic runs; tests may install their own service. Until seeded, the
// built-in service starts from seed 0. Main thread only.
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

    static RandomService& Current();
    // Installs `service` as the current one (not owned; it must outlive its
    // use). nullptr goes back to the built-in service.
    static void SetCurrent(RandomService* service);
};

}  // namespace platform
