/*
 * Turns a frame's snapshot into numbers instead of pixels. Render counts what the snapshot holds
 * and stores a 64-bit hash of it, which Hash computes without touching any renderer state. The
 * small Hash helpers feed a running Hasher field by field, and since each byte is mixed into the
 * result of those before it, the order of items matters as well as their values.
 */
#include "platform/render/NullRenderer.h"

#include <cstring>

#include "platform/render/MeshData.h"
#include "platform/ui/Sprite.h"

namespace platform {

namespace {

// FNV-1a over raw bytes: stable across runs of one build.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the value's own bytes, so T should be a plain value without padding. Padding bytes
    // would be arbitrary, and a pointer would hash its address, which differs between runs.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof(v));
    }
};

void HashRect(Hasher& h, const Rect& r) {
    h.Value(r.x);
    h.Value(r.y);
    h.Value(r.width);
    h.Value(r.height);
}

// Uses the sprite's name rather than its address, so the hash does not depend on where sprites
// were allocated. The flag after it separates a missing sprite from one with an empty name.
void HashSprite(Hasher& h, const Sprite* s) {
    if (s) h.Bytes(s->GetName().data(), s->GetName().size());
    h.Value(s != nullptr);
}

void HashColor(Hasher& h, const Color& c) {
    h.Value(c.r);
    h.Value(c.g);
    h.Value(c.b);
    h.Value(c.a);
}

}  // namespace

std::uint64_t NullRenderer::Hash(const RenderSnapshot& s) {
    Hasher h;
    h.Value(s.width);
    h.Value(s.height);
    h.Value(s.camera.present);
    if (s.camera.present) {
        h.Value(s.camera.view);
        h.Value(s.camera.projection);
    }
    for (const SnapshotLight& l : s.lights) {
        h.Value(l.direction);
        HashColor(h, l.color);
        h.Value(l.intensity);
    }
    for (const DrawItem& d : s.draws) {
        if (d.mesh) {
            // By content, not id: ids depend on creation order.
            h.Value(d.mesh->positions.size());
            h.Value(d.mesh->indices.size());
        }
        h.Value(d.model);
        HashColor(h, d.material.color);
        h.Value(d.material.lit);
        HashSprite(h, d.material.texture);
    }
    // Vertices and indices are hashed by content, because these meshes carry no id or version that
    // would show a change.
    for (const DynamicDrawItem& d : s.dynamics) {
        h.Bytes(d.vertices, sizeof(Vector3) * static_cast<std::size_t>(d.vertexCount));
        h.Bytes(d.indices, sizeof(std::uint32_t) * static_cast<std::size_t>(d.indexCount));
        h.Value(d.model);
        HashColor(h, d.color);
    }
    for (const UiItem& item : s.ui) {
        // The kind goes in first, so even a PopClip, which has no data of its own, changes the
        // hash.
        h.Value(item.kind);
        switch (item.kind) {
            case UiItemKind::Quad: {
                const UiQuad& q = s.quads[static_cast<std::size_t>(item.index)];
                HashRect(h, q.rect);
                HashColor(h, q.color);
                HashSprite(h, q.texture);
                break;
            }
            case UiItemKind::Glyphs: {
                const GlyphRun& r = s.runs[static_cast<std::size_t>(item.index)];
                h.Value(r.atlasTexture);
                HashColor(h, r.color);
                for (int i = r.first; i < r.first + r.count; ++i) {
                    HashRect(h, s.glyphs[static_cast<std::size_t>(i)].rect);
                    HashRect(h, s.glyphs[static_cast<std::size_t>(i)].uv);
                }
                break;
            }
            case UiItemKind::PushClip: HashRect(h, item.clip); break;
            case UiItemKind::PopClip: break;
        }
    }
    return h.h;
}

void NullRenderer::Render(const RenderSnapshot& s) {
    // Only this count adds up over the renderer's life; the others are overwritten and describe
    // the last frame.
    ++counts_.frames;
    counts_.draws = static_cast<int>(s.draws.size());
    counts_.dynamics = static_cast<int>(s.dynamics.size());
    counts_.lights = static_cast<int>(s.lights.size());
    int triangles = 0;
    for (const DrawItem& d : s.draws)
        if (d.mesh) triangles += d.mesh->TriangleCount();
    // Integer division drops an incomplete triangle: 7 indices count as 2.
    for (const DynamicDrawItem& d : s.dynamics) triangles += d.indexCount / 3;
    counts_.triangles = triangles;
    counts_.uiQuads = static_cast<int>(s.quads.size());
    counts_.glyphRuns = static_cast<int>(s.runs.size());
    // Counts pushes over the whole frame, not nesting depth: two scroll views side by side give 2.
    int clips = 0;
    for (const UiItem& item : s.ui)
        if (item.kind == UiItemKind::PushClip) ++clips;
    counts_.clips = clips;
    hash_ = Hash(s);
}

}  // namespace platform
