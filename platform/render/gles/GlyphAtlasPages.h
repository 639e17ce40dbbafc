#pragma once
// The glyph atlas of the font path as the GL renderer's atlas source: one
// texture per atlas page, re-uploaded when the page's version changes.
#include "platform/render/gles/GlesRenderer.h"
#include "platform/text/GlyphAtlas.h"

namespace platform::gles {

class GlyphAtlasPages final : public IGlyphAtlasSource {
public:
    explicit GlyphAtlasPages(const text::GlyphAtlas& atlas) : atlas_(atlas) {}
    bool AtlasPixels(std::uint32_t atlas, const std::uint8_t*& coverage, int& width, int& height,
                     std::uint64_t& version) override {
        if (atlas >= static_cast<std::uint32_t>(atlas_.PageCount())) return false;
        const text::GlyphAtlas::Page& page = atlas_.GetPage(static_cast<int>(atlas));
        coverage = page.pixels.data();
        width = height = atlas_.PageSize();
        version = page.version;
        return true;
    }

private:
    const text::GlyphAtlas& atlas_;
};

}  // namespace platform::gles
