#pragma once
// Seeded pseudo-random numbers that come out the same for a seed on every
// platform and compiler: our own xoshiro128** generator (seeded through
// splitmix64) and our own mappings to ranges; no std:: distributions, whose
// results differ between standard libraries. Not for cryptography.
// One instance is used from one thread at a time.
#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {

class RandomService {
public:
    using State = std::array<std::uint32_t, 4>;

    explicit RandomService(std::uint32_t seed = 0) : startSeed_(seed) { Seed(seed); }

    // The seed the service was created with: a run made again from it draws
    // the same numbers (later Seed calls are part of the run itself).
    std::uint32_t StartSeed() const { return startSeed_; }

    void Seed(std::uint32_t seed);
    // The full generator state, to resume a sequence exactly later.
    State GetState() const { return state_; }
    // An all-zero state (which would stick at zero) is replaced by Seed(0).
    void SetState(const State& state);

    // Raw 32 random bits.
    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included (2^24 evenly spaced values).
    float Value();
    // Uniform between min and max, both ends included (either order).
    float Range(float min, float max);
    // Uniform integer in [min, max) without bias; min when min >= max.
    int Range(int min, int max);
    // Uniform point in the unit ball / disc (length <= 1).
    glm::vec3 InsideUnitSphere();
    glm::vec2 InsideUnitCircle();
    // Uniform direction (length 1).
    glm::vec3 OnUnitSphere();

private:
    State state_{};
    std::uint32_t startSeed_ = 0;
};

}  // namespace platform
