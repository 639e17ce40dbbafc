#pragma once
// The headless renderer: draws nothing, keeps counts of what it was given and
// a hash of the last frame's content (matrices, colours, vertices, rects), so
// tests can tell when a frame changed and what it held.
#include <cstdint>

#include "platform/render/Renderer.h"

namespace platform {

struct RenderCounts {
    long long frames = 0;
    int draws = 0;       // last frame
    int triangles = 0;   // last frame, meshes and dynamic meshes
    int dynamics = 0;
    int uiQuads = 0;
    int glyphRuns = 0;
    int clips = 0;
    int lights = 0;
};

class NullRenderer final : public IRenderer {
public:
    void Render(const RenderSnapshot& snapshot) override;
    const RenderCounts& Counts() const { return counts_; }
    std::uint64_t LastHash() const { return hash_; }

    // The hash Render would record for `snapshot`.
    static std::uint64_t Hash(const RenderSnapshot& snapshot);

private:
    RenderCounts counts_;
    std::uint64_t hash_ = 0;
};

}  // namespace platform
