#pragma once
// Builds a frame's RenderSnapshot from the loaded scenes of an engine: the
// main camera's matrices, the directional lights, every drawn mesh, the
// dynamic meshes (vision cones), and the interface of every root canvas in
// drawing order (canvases by sortingOrder, then scene order; inside a
// canvas, parents before children, earlier siblings first).
//
// A LightBeam shows as a see-through cone of its colour along its object's
// forward axis, as long as its range and as wide as its angle.
//
// A Transform scale on an interface element (a pulsing button, a panel
// scaled in) scales it and its children about its pivot, as drawn; layout and
// hit tests ignore it.
//
// Text elements go through an ITextLayout: the text service lays out glyph
// runs into the snapshot. Without one, each visible text shows as a faint
// box over its rectangle, so the layout can be checked before fonts exist.
//
// Extract walks the scenes once; with a snapshot and an extractor reused
// from frame to frame it allocates nothing in steady state.
#include <vector>

#include "platform/render/RenderSnapshot.h"

namespace platform {

class Engine;
class SceneObject;
class Text;
class Canvas;

class ITextLayout {
public:
    virtual ~ITextLayout() = default;
    // Appends glyph runs (snapshot.runs, snapshot.glyphs, and one UiItem of
    // kind Glyphs per run) for `text` laid out in `screenRect` at
    // `pixelsPerUnit` screen pixels per canvas unit, its colour multiplied
    // by `alpha`. Returns false when it drew nothing.
    virtual bool LayOut(const Text& text, const Rect& screenRect, float pixelsPerUnit, float alpha,
                        RenderSnapshot& snapshot) = 0;
};

class RenderExtractor {
public:
    // Not owned; nullptr: placeholder boxes.
    void SetTextLayout(ITextLayout* layout) { textLayout_ = layout; }
    ITextLayout* TextLayout() const { return textLayout_; }

    // `width` x `height`: the screen in pixels (the camera's aspect follows it
    // unless the camera overrides it).
    void Extract(Engine& engine, int width, int height, RenderSnapshot& out);

    // The colour of the placeholder box drawn for a text without a layout.
    static constexpr float kPlaceholderAlpha = 0.18f;
    // How opaque a beam of intensity 1 is.
    static constexpr float kBeamAlpha = 0.1f;

private:
    struct CanvasEntry {
        Canvas* canvas;
        int order;
        int sequence;
    };
    void Walk3D(SceneObject& object, RenderSnapshot& out);
    // Transform scales of interface elements are visual: each scales its
    // element and everything under it about its pivot. `look` maps a laid-out
    // point p to offset + factor * p. `tint` multiplies the colours of an
    // element drawn on a control that cannot be used (UiControl::disabledTint).
    struct UiLook {
        Vector2 offset{0.0f};
        Vector2 factor{1.0f};
        Color tint = Color::White();
        Rect Apply(const Rect& r) const {
            return Rect{offset.x + factor.x * r.x, offset.y + factor.y * r.y, factor.x * r.width, factor.y * r.height};
        }
    };
    void WalkUi(SceneObject& object, float alpha, const Rect* clip, float scale, UiLook look, RenderSnapshot& out);
    void FindCanvases(SceneObject& object, int& sequence);

    ITextLayout* textLayout_ = nullptr;
    std::vector<CanvasEntry> canvases_;
};

}  // namespace platform
