#pragma once
// Text for the render snapshot from the font path: the configured fonts,
// one glyph atlas and the shaping cache, behind the extractor's ITextLayout.
// Quads of one atlas page and one colour become one glyph run.
#include <string>
#include <vector>

#include "platform/render/RenderExtract.h"
#include "platform/text/FontSet.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"

namespace platform {

class FontTextLayout final : public ITextLayout {
public:
    FontTextLayout();
    ~FontTextLayout() override;
    FontTextLayout(const FontTextLayout&) = delete;
    FontTextLayout& operator=(const FontTextLayout&) = delete;

    // Opens the fonts of `directory` (default: the configured folder); false
    // with `error` when they cannot be read. Until then nothing is laid out.
    bool Open(std::string& error, const std::string& directory = text::FontSet::ConfiguredDirectory());
    bool IsOpen() const { return open_; }

    bool LayOut(const Text& text, const Rect& screenRect, float pixelsPerUnit, float alpha,
                RenderSnapshot& snapshot) override;

    const text::GlyphAtlas& Atlas() const { return atlas_; }
    const text::TextLayout& Layout() const { return layout_; }

private:
    text::FontSet fonts_;
    text::GlyphAtlas atlas_;
    text::TextLayout layout_;
    std::vector<text::GlyphQuad> scratch_;  // reused from call to call
    bool open_ = false;
};

}  // namespace platform
