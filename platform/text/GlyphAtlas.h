#pragma once
// Rasterised glyphs on CPU-side pages of 8-bit coverage (0 = empty, 255 =
// fully covered), packed in shelves with a one-pixel gap. When a page is full
// another page is opened, up to a limit. Every change bumps the page's and
// the atlas's version, so a GPU-side copy knows when to upload again; the
// pixels here stay the truth, so a lost GPU texture is rebuilt from them.
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace platform::text {

// One glyph of one face at one pixel size.
struct GlyphKey {
    std::uint32_t glyph = 0;
    std::uint16_t pixelSize = 0;
    std::uint8_t face = 0;
    std::uint64_t Packed() const {
        return (static_cast<std::uint64_t>(face) << 48) | (static_cast<std::uint64_t>(pixelSize) << 32) | glyph;
    }
};

// Where a glyph is in the atlas and how its bitmap sits on the pen position.
struct AtlasGlyph {
    std::uint16_t page = 0;
    std::uint16_t x = 0, y = 0;           // top-left texel of the bitmap
    std::uint16_t width = 0, height = 0;  // 0 x 0 for blank glyphs (spaces)
    std::int16_t left = 0;                // bitmap left edge, right of the pen
    std::int16_t top = 0;                 // bitmap top edge, above the baseline
};

class GlyphAtlas {
public:
    struct Page {
        std::vector<std::uint8_t> pixels;  // size x size, rows top to bottom
        std::uint64_t version = 0;
    };

    // `pageSize` texels square, at most `maxPages` pages.
    explicit GlyphAtlas(int pageSize = 1024, int maxPages = 4);

    // The glyph's place, or null when it was never added.
    const AtlasGlyph* Find(GlyphKey key) const;
    // Copies a coverage bitmap (`pitch` bytes per row) in. Returns null when
    // it does not fit in any page, even a new one (then nothing changes).
    const AtlasGlyph* Add(GlyphKey key, const std::uint8_t* coverage, int width, int height, int pitch, int left,
                          int top);

    int PageSize() const { return pageSize_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    const Page& GetPage(int index) const { return pages_[static_cast<std::size_t>(index)]; }
    // Bumped by every change to any page.
    std::uint64_t Version() const { return version_; }
    // Bumped by Clear: pointers from Find and Add are valid within one generation.
    std::uint64_t Generation() const { return generation_; }
    std::size_t GlyphCount() const { return glyphs_.size(); }
    // Drops every glyph and page (the version still goes up).
    void Clear();

private:
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct PageState {
        std::vector<Shelf> shelves;
        int nextY = 0;  // first row not used by a shelf
    };
    bool Place(int page, int width, int height, int& x, int& y);

    int pageSize_;
    int maxPages_;
    std::vector<Page> pages_;
    std::vector<PageState> states_;
    std::deque<AtlasGlyph> entries_;  // a deque: handed-out pointers stay valid as it grows
    std::unordered_map<std::uint64_t, std::uint32_t> glyphs_;  // key -> index in entries_
    std::uint64_t version_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace platform::text
