/*
 * Packs glyph coverage bitmaps into square pages, arranged in horizontal shelves, and remembers
 * where each one went. Add returns the stored entry for a known key; otherwise it places the
 * bitmap, copies its pixels and records the entry. The version counters rise when pixels change,
 * and Clear also raises the generation because earlier positions no longer hold. pages_ and
 * states_ run in parallel and must grow and shrink together.
 */
#include "platform/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace platform::text {

namespace {
constexpr int kGap = 1;  // keeps bilinear sampling from bleeding a neighbour in
}

GlyphAtlas::GlyphAtlas(int pageSize, int maxPages) : pageSize_(std::max(16, pageSize)), maxPages_(std::max(1, maxPages)) {
    glyphs_.reserve(512);
}

// The map holds indices into entries_, which stay correct as entries are appended.
const AtlasGlyph* GlyphAtlas::Find(GlyphKey key) const {
    const auto it = glyphs_.find(key.Packed());
    return it == glyphs_.end() ? nullptr : &entries_[it->second];
}

bool GlyphAtlas::Place(int page, int width, int height, int& x, int& y) {
    PageState& state = states_[static_cast<std::size_t>(page)];
    // The first shelf tall enough that does not waste more than half its height.
    for (Shelf& shelf : state.shelves) {
        // A glyph 10 high may use shelves 10 to 20 high; one of 21 is refused because 20 < 21.
        if (height > shelf.height || height * 2 < shelf.height) continue;
        if (shelf.x + width > pageSize_) continue;
        x = shelf.x;
        y = shelf.y;
        // A glyph 10 wide placed at x = 0 moves the shelf on to 11. The fit test leaves out the
        // gap, so a glyph may end exactly at the page edge.
        shelf.x += width + kGap;
        return true;
    }
    if (state.nextY + height > pageSize_ || width > pageSize_) return false;
    state.shelves.push_back({state.nextY, height, width + kGap});
    x = 0;
    y = state.nextY;
    state.nextY += height + kGap;
    return true;
}

// Returns nullptr, storing nothing, when the size is negative or exceeds a page, or when a new
// page is needed and maxPages_ is reached. For a known key the new bitmap is ignored.
const AtlasGlyph* GlyphAtlas::Add(GlyphKey key, const std::uint8_t* coverage, int width, int height, int pitch,
                                  int left, int top) {
    if (const AtlasGlyph* known = Find(key)) return known;
    if (width < 0 || height < 0 || width > pageSize_ || height > pageSize_) return nullptr;
    AtlasGlyph glyph;
    glyph.left = static_cast<std::int16_t>(left);
    glyph.top = static_cast<std::int16_t>(top);
    // An empty bitmap, such as a space, takes no page area and leaves the versions alone, but is
    // still recorded so that Find succeeds.
    if (width > 0 && height > 0) {
        // Only the newest page is tried; room left on earlier pages is not revisited.
        int page = static_cast<int>(pages_.size()) - 1, x = 0, y = 0;
        bool placed = page >= 0 && Place(page, width, height, x, y);
        if (!placed) {
            if (static_cast<int>(pages_.size()) >= maxPages_) return nullptr;
            // Pages start at zero, so the gaps between glyphs read as no coverage.
            pages_.push_back({std::vector<std::uint8_t>(static_cast<std::size_t>(pageSize_) * pageSize_, 0), 0});
            states_.emplace_back();
            page = static_cast<int>(pages_.size()) - 1;
            placed = Place(page, width, height, x, y);
            if (!placed) return nullptr;
        }
        Page& target = pages_[static_cast<std::size_t>(page)];
        // Rows are copied singly because the source advances by pitch and the page by pageSize_.
        for (int row = 0; row < height; ++row)
            std::memcpy(&target.pixels[static_cast<std::size_t>(y + row) * pageSize_ + x],
                        coverage + static_cast<std::ptrdiff_t>(row) * pitch, static_cast<std::size_t>(width));
        ++target.version;
        ++version_;
        glyph.page = static_cast<std::uint16_t>(page);
        glyph.x = static_cast<std::uint16_t>(x);
        glyph.y = static_cast<std::uint16_t>(y);
        glyph.width = static_cast<std::uint16_t>(width);
        glyph.height = static_cast<std::uint16_t>(height);
    }
    entries_.push_back(glyph);
    glyphs_.emplace(key.Packed(), static_cast<std::uint32_t>(entries_.size() - 1));
    return &entries_.back();
}

void GlyphAtlas::Clear() {
    pages_.clear();
    states_.clear();
    entries_.clear();
    glyphs_.clear();
    // The counters continue rather than restart, so a value remembered from before the clear does
    // not match.
    ++version_;
    ++generation_;
}

}  // namespace platform::text
