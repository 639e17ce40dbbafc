#pragma once
// What one frame shows, taken from the scenes after the frame ran, for a
// renderer to draw (the game never talks to a graphics API). Pointers in a
// snapshot (mesh data, dynamic vertices, sprites) belong to the scene
// objects and stay valid until the next engine frame.
//
// A snapshot is reused from frame to frame: Clear() keeps the storage, so
// extracting into the same snapshot allocates nothing once it has held the
// largest frame.
//
// Screen space: pixels, origin at the bottom-left corner, Y up.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

struct MeshData;
class Sprite;

struct SnapshotCamera {
    bool present = false;  // false: no main camera; the 3D pass is skipped
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};  // depth -1..1 (GL convention)
    Vector3 position{0.0f};
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
};

struct SnapshotLight {
    Vector3 direction{0.0f, -1.0f, 0.0f};  // unit, the way the light travels
    Color color = Color::White();
    float intensity = 1.0f;
    Color ambient{0.35f, 0.37f, 0.42f, 1.0f};
    bool shadows = true;
};

struct SnapshotMaterial {
    Color color = Color::White();
    const Sprite* texture = nullptr;
    bool lit = true;
};

struct DrawItem {
    const MeshData* mesh = nullptr;
    glm::mat4 model{1.0f};  // mesh space to world
    SnapshotMaterial material;
    bool castShadows = true;
};

// Triangles rebuilt by the game every frame (vision cones): drawn blended,
// unlit, over the level.
struct DynamicDrawItem {
    const Vector3* vertices = nullptr;
    int vertexCount = 0;
    const std::uint32_t* indices = nullptr;
    int indexCount = 0;
    glm::mat4 model{1.0f};
    Color color{1.0f, 0.85f, 0.3f, 0.35f};
};

// --- the interface, in drawing order
struct UiQuad {
    Rect rect;  // screen pixels
    Color color = Color::White();
    const Sprite* texture = nullptr;  // none: plain colour
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
};

// One glyph of a laid-out text: where it goes and where it is in the atlas.
struct GlyphQuad {
    Rect rect;  // screen pixels
    Rect uv;    // 0..1 in the atlas
};

// A run of glyphs from one atlas in one colour: glyphs[first, first + count).
struct GlyphRun {
    std::uint32_t atlasTexture = 0;  // id the text service gives its atlas
    Color color = Color::White();
    int first = 0;
    int count = 0;
};

enum class UiItemKind : std::uint8_t { Quad, Glyphs, PushClip, PopClip };

struct UiItem {
    UiItemKind kind = UiItemKind::Quad;
    int index = 0;  // into quads (Quad) or runs (Glyphs)
    Rect clip;      // PushClip: the new clip, already intersected with the outer one
};

struct RenderSnapshot {
    int width = 0;  // pixels
    int height = 0;
    Color clearColor{0.16f, 0.18f, 0.22f, 1.0f};
    SnapshotCamera camera;
    std::vector<SnapshotLight> lights;  // the first one casts shadows
    std::vector<DrawItem> draws;
    std::vector<DynamicDrawItem> dynamics;
    std::vector<UiItem> ui;
    std::vector<UiQuad> quads;
    std::vector<GlyphQuad> glyphs;
    std::vector<GlyphRun> runs;

    void Clear() {
        camera = SnapshotCamera{};
        lights.clear();
        draws.clear();
        dynamics.clear();
        ui.clear();
        quads.clear();
        glyphs.clear();
        runs.clear();
    }
};

}  // namespace platform
