#pragma once
// Lays out a text element as positioned glyph quads for the renderer.
//
// Per Text element and frame the renderer calls Layout with the text (UTF-8,
// logical order), pixel size, alignment, base colour, wrap width and the
// element's screen rect; the glyph quads (screen rect, atlas page and UV,
// colour) are appended to a buffer the caller owns and reuses. The first
// call for a text at a size and wrap width splits it into paragraphs and
// bidirectional runs (FriBidi), shapes each run (HarfBuzz), breaks lines and
// rasterises missing glyphs into the atlas (FreeType); later calls only place
// the cached lines in the rect, so a steady frame allocates nothing once the
// caller's buffer has grown to size.
//
// Coordinates are the UI's: pixels, origin bottom-left, Y up. In the atlas,
// v grows downward from a page's first row, so a quad's top edge takes v0.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <hb.h>

#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/text/Bidi.h"
#include "platform/text/FontSet.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

namespace platform::text {

struct GlyphQuad {
    Rect screen;                 // where the glyph's bitmap goes
    float u0 = 0, v0 = 0;        // atlas UV of the bitmap's top-left corner
    float u1 = 0, v1 = 0;        // and of its bottom-right corner
    Color color;                 // base colour, or the rich-text colour run's
    std::uint16_t page = 0;      // atlas page (one texture each)
};

struct TextLayoutRequest {
    std::string_view text;  // logical order; rich-text tags when richText
    int pixelSize = 14;     // clamped to [1, kMaxPixelSize]
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    Color color = Color::White();
    float wrapWidth = 0.0f;  // <= 0: lines break only at '\n'
    Rect rect;               // the element's rect; alignment places the block in it
    // Optional, kept by the caller per element (start it at kNoCacheSlot):
    // the cached block the element used last, so a steady call finds it
    // without hashing the text. A stale hint is only a slower lookup.
    std::uint32_t* cacheSlot = nullptr;
};
constexpr std::uint32_t kNoCacheSlot = 0xFFFFFFFFu;

struct TextLayoutResult {
    std::size_t firstQuad = 0;  // index in the caller's buffer of the first appended quad
    std::size_t quadCount = 0;
    Vector2 size{0.0f, 0.0f};   // the laid-out block: widest line, lines x line height
    std::uint32_t lineCount = 0;
    std::uint32_t missingGlyphs = 0;  // glyphs the atlas had no room for (not drawn)
};

// A shaped glyph of the cached block, before it is placed in a rect.
struct LaidOutGlyph {
    std::uint32_t glyph = 0;
    FaceId face = FaceId::Primary;
    float x = 0, y = 0;              // pen position: right of the line start, below the block top
    std::uint32_t cluster = 0;       // byte offset in the visible text of the first character drawn
    std::uint32_t line = 0;
    std::int32_t colour = -1;        // index into the block's colour runs, -1: the base colour
    const AtlasGlyph* slot = nullptr;  // resolved on first use
};

class TextLayout {
public:
    static constexpr int kMaxPixelSize = 256;

    // Both outlive the layout. While `fonts` is not open nothing is laid out.
    TextLayout(FontSet& fonts, GlyphAtlas& atlas, std::size_t cacheCapacity = 256);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    TextLayoutResult Layout(const TextLayoutRequest& request, std::vector<GlyphQuad>& out);
    // The shaped glyphs of a request's block, in display order line by line.
    std::span<const LaidOutGlyph> Glyphs(const TextLayoutRequest& request);

    // Cache misses (texts shaped) and hits, since construction.
    std::uint64_t ShapedCount() const { return shaped_; }
    std::uint64_t CacheHits() const { return hits_; }
    std::size_t CachedCount() const { return index_.size(); }

private:
    struct Line {
        float width = 0;
        std::uint32_t firstGlyph = 0, glyphCount = 0;
    };
    struct Block {
        std::string text;
        int pixelSize = 0;
        std::int32_t wrap = 0;  // 1/64 px
        bool richText = false;
        std::uint64_t key = 0;
        std::uint64_t lastUse = 0;
        std::uint64_t atlasGeneration = ~0ull;
        std::vector<LaidOutGlyph> glyphs;
        std::vector<Line> lines;
        std::vector<Color> colours;
        float lineHeight = 0, ascender = 0, width = 0;
    };
    // A shaped glyph of a paragraph before lines are made.
    struct RunGlyph {
        std::uint32_t glyph, cluster;  // cluster: code point index in the paragraph
        float advance, xOffset, yOffset;
        std::uint8_t face;
    };
    struct Segment {
        std::uint32_t start, end, firstGlyph, glyphEnd;
        std::uint8_t level;
    };

    Block& Find(const TextLayoutRequest& request, int pixelSize, std::int32_t wrap);
    void Build(Block& block);
    void BuildParagraph(Block& block, std::uint32_t first, std::uint32_t end, float wrap);
    const AtlasGlyph* Rasterise(const LaidOutGlyph& g, int pixelSize);
    void ResolveSlots(Block& block);

    FontSet& fonts_;
    GlyphAtlas& atlas_;
    std::size_t capacity_;
    std::vector<Block> blocks_;
    std::unordered_map<std::uint64_t, std::uint32_t> index_;
    std::uint64_t clock_ = 0, shaped_ = 0, hits_ = 0;
    int ftPixelSize_[kFaceCount] = {};

    // Scratch storage of a build, kept for the next one.
    hb_buffer_t* buffer_ = nullptr;
    BidiParagraph bidi_;
    std::vector<char32_t> chars_;             // visible code points of the whole text
    std::vector<std::uint32_t> offsets_;      // their byte offsets in the visible text
    std::vector<std::int32_t> charColours_;   // their colour run
    std::vector<std::uint8_t> charFaces_;
    std::vector<RunGlyph> runGlyphs_;
    std::vector<Segment> segments_;
    std::vector<float> advances_;             // per code point, on cluster starts
    std::vector<std::uint8_t> clusterStart_;
    std::vector<BidiRun> visual_;
};

// The request for a Text element drawn in `rect`: its text, size, alignment,
// rich-text flag and colour, wrapped at the rect's width.
TextLayoutRequest RequestFor(const Text& text, const Rect& rect);

}  // namespace platform::text
