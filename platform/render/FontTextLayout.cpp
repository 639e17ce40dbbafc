/*
 * Turns a Text into glyph quads through layout_, then packs them into the snapshot as runs that
 * share one atlas page and one colour. Each run also gets a UI item that points to it, so the
 * glyphs keep their place among the items already queued. Open must have succeeded first.
 */
#include "platform/render/FontTextLayout.h"

#include <cmath>

#include "platform/ui/Text.h"

namespace platform {

// layout_ is built from fonts_ and atlas_, so both must stay declared before it in the class.
FontTextLayout::FontTextLayout() : layout_(fonts_, atlas_) {}
FontTextLayout::~FontTextLayout() = default;

bool FontTextLayout::Open(std::string& error, const std::string& directory) {
    open_ = fonts_.Open(directory, error);
    return open_;
}

bool FontTextLayout::LayOut(const Text& text, const Rect& screenRect, float pixelsPerUnit, float alpha,
                            RenderSnapshot& snapshot) {
    if (!open_) return false;
    text::TextLayoutRequest request = text::RequestFor(text, screenRect);
    // Glyphs are laid out at their final pixel size: font size 14 at 1.5 pixels per unit gives 21.
    request.pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * pixelsPerUnit));
    if (request.pixelSize < 1) request.pixelSize = 1;
    request.color.a *= alpha;
    scratch_.clear();
    layout_.Layout(request, scratch_);
    for (std::size_t i = 0; i < scratch_.size();) {
        const text::GlyphQuad& head = scratch_[i];
        GlyphRun run;
        run.atlasTexture = head.page;
        run.color = head.color;
        run.first = static_cast<int>(snapshot.glyphs.size());
        // A return to an earlier colour starts a new run, which preserves the drawing order.
        for (; i < scratch_.size() && scratch_[i].page == head.page && scratch_[i].color == head.color; ++i) {
            const text::GlyphQuad& q = scratch_[i];
            GlyphQuad g;
            g.rect = q.screen;
            // The renderer samples a quad's bottom edge at uv.y and its top at
            // uv.YMax(); pages are uploaded top row first, so the top is v0.
            g.uv = Rect{q.u0, q.v1, q.u1 - q.u0, q.v0 - q.v1};
            snapshot.glyphs.push_back(g);
        }
        run.count = static_cast<int>(snapshot.glyphs.size()) - run.first;
        UiItem item;
        item.kind = UiItemKind::Glyphs;
        item.index = static_cast<int>(snapshot.runs.size());
        snapshot.runs.push_back(run);
        snapshot.ui.push_back(item);
    }
    return true;
}

}  // namespace platform
