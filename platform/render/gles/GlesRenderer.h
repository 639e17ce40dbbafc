#pragma once
// The OpenGL ES 3.0 renderer. Everything it holds on the GPU (programs,
// mesh buffers, textures, the shadow map) is a cache rebuilt from CPU-side
// data, so a lost context is survived: ContextLost() forgets every GL name
// without touching GL, and the next Render() on a fresh context rebuilds
// what it needs.
//
// Passes: a shadow map from the first directional light, the lit and unlit
// meshes, the dynamic meshes blended over them, then the interface in its
// order with scissor clips.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

namespace platform::gles {

// Where glyph atlases come from (the text service): 8-bit coverage pixels,
// rows from the bottom, and a version that grows when glyphs are added.
class IGlyphAtlasSource {
public:
    virtual ~IGlyphAtlasSource() = default;
    virtual bool AtlasPixels(std::uint32_t atlas, const std::uint8_t*& coverage, int& width, int& height,
                             std::uint64_t& version) = 0;
};

struct GlesStats {
    long long meshUploads = 0;     // mesh buffers created or refilled
    long long textureUploads = 0;  // textures created or refilled
    long long programBuilds = 0;   // shader programs linked
    int drawCalls = 0;             // last frame
};

// Compiles and links a program from GLSL ES sources on the current context;
// 0 with `error` (the compiler's or linker's log) when either step fails.
unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

class GlesRenderer final : public IRenderer {
public:
    GlesRenderer();
    ~GlesRenderer() override;

    // Builds the programs on the current context; false with `error` when a
    // shader does not compile. Render() calls it when needed.
    bool Prepare(std::string& error);
    void Render(const RenderSnapshot& snapshot) override;
    // The context is gone: drop every GL name without deleting it.
    void ContextLost();
    // Draws into this framebuffer (0: the window's).
    void SetTarget(unsigned framebuffer) { target_ = framebuffer; }
    void SetGlyphAtlasSource(IGlyphAtlasSource* source) { atlases_ = source; }
    // Shadow map side in texels (takes effect at the next Prepare).
    void SetShadowMapSize(int texels) { shadowSize_ = texels; }

    const GlesStats& Stats() const { return stats_; }
    // Meshes held on the GPU (ones not drawn for a few seconds are let go).
    std::size_t CachedMeshCount() const;
    const std::string& LastError() const { return lastError_; }

private:
    void Evict();
    struct State;
    std::unique_ptr<State> state_;
    IGlyphAtlasSource* atlases_ = nullptr;
    unsigned target_ = 0;
    int shadowSize_ = 1024;
    GlesStats stats_;
    std::string lastError_;
};

}  // namespace platform::gles
