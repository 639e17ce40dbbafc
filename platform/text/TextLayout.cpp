/*
 * Turns a text request into glyph quads in two stages: a cached block of shaped, line-broken
 * glyphs measured from the block's own top left, then a placement in the caller's rect on each
 * call. Find looks a block up by text, size, wrap and rich-text flag; on a miss Build strips the
 * tags and passes the text between newlines to BuildParagraph. Layout must run ResolveSlots before
 * placing, because that fills in the atlas slots the quads are made from. The build steps share
 * scratch members, so one object cannot serve two calls at once.
 */
#include "platform/text/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text/Utf8.h"
#include "platform/ui/RichText.h"

namespace platform::text {

namespace {

std::uint64_t Fnv1a(std::string_view s, std::uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Mixes size, wrap and flag in as further steps of the same hash, so one string at two sizes gets
// two keys. Different texts can still share a key, which is why Find compares the stored fields
// before using a block.
std::uint64_t KeyOf(std::string_view text, int size, std::int32_t wrap, bool rich) {
    std::uint64_t h = Fnv1a(text);
    h = (h ^ static_cast<std::uint64_t>(size)) * 1099511628211ull;
    h = (h ^ static_cast<std::uint32_t>(wrap)) * 1099511628211ull;
    return (h ^ (rich ? 1u : 2u)) * 1099511628211ull;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Ignores ASCII case by setting bit 0x20 on both sides: 'R' (0x52) becomes 0x72, the same as 'r'.
// Digits, '=' and '/' already have that bit.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

// "#RRGGBB", "#RRGGBBAA" or a basic colour name, optionally quoted.
bool ParseColour(std::string_view v, Color& out) {
    // The size test keeps a lone quote from counting as its own closing quote.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
        float ch[4] = {1, 1, 1, 1};
        // Walks the digit pairs after '#': "#FF8000" gives 255, 128 and 0, so 1.0, 0.502 and 0.0,
        // and alpha keeps its preset 1. `out` is written after the loop, so a bad digit leaves it
        // untouched.
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
            const int hi = HexDigit(v[i + 1]), lo = HexDigit(v[i + 2]);
            if (hi < 0 || lo < 0) return false;
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    static constexpr struct {
        const char* name;
        Color colour;
    } kNames[] = {{"white", Color::White()}, {"black", Color::Black()},   {"red", Color::Red()},
                  {"green", Color::Green()}, {"blue", Color::Blue()},     {"yellow", Color::Yellow()},
                  {"cyan", Color::Cyan()},   {"magenta", Color::Magenta()}, {"grey", Color::Gray()},
                  {"gray", Color::Gray()}};
    for (const auto& n : kNames)
        if (SameName(v, n.name)) {
            out = n.colour;
            return true;
        }
    return false;
}

// Where a line may end. A no-break space (U+00A0) is not in the set, so it offers no break.
bool IsBreakSpace(char32_t c) { return c == 0x20 || c == 0x09 || c == 0x3000; }

// Tells which characters choose a face in BuildParagraph; digits, marks and punctuation give false
// and inherit one. ASCII is answered without the Unicode lookup, with case folded by 0x20 so one
// range test is enough.
bool IsLetter(char32_t c) {
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER: return true;
        default: return false;
    }
}

// Bidi embedding levels are odd for right-to-left text and even for left-to-right.
hb_direction_t DirectionOf(std::uint8_t level) { return (level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR; }

}  // namespace

// The minimum of 1 matters to Find, whose eviction path reads blocks_[0]. Reserving up front keeps
// blocks from moving while the cache fills.
TextLayout::TextLayout(FontSet& fonts, GlyphAtlas& atlas, std::size_t cacheCapacity)
    : fonts_(fonts), atlas_(atlas), capacity_(std::max<std::size_t>(1, cacheCapacity)) {
    buffer_ = hb_buffer_create();
    blocks_.reserve(capacity_);
    index_.reserve(capacity_ * 2);
}

TextLayout::~TextLayout() { hb_buffer_destroy(buffer_); }

// Tries the caller's hint, then the hash index, and otherwise claims a slot and builds into it.
// The clock rises once per call, so lastUse orders blocks by recency. The returned reference names
// a slot that a later miss may refill, so use it before the next lookup.
TextLayout::Block& TextLayout::Find(const TextLayoutRequest& request, int pixelSize, std::int32_t wrap) {
    ++clock_;
    const auto matches = [&](const Block& b) {
        return b.pixelSize == pixelSize && b.wrap == wrap && b.richText == request.richText && b.text == request.text;
    };
    // The caller's hint: the block this element used last time, when it still holds this text.
    if (request.cacheSlot && *request.cacheSlot < blocks_.size()) {
        Block& b = blocks_[*request.cacheSlot];
        if (matches(b)) {
            b.lastUse = clock_;
            ++hits_;
            return b;
        }
    }
    const std::uint64_t key = KeyOf(request.text, pixelSize, wrap, request.richText);
    if (const auto it = index_.find(key); it != index_.end()) {
        Block& b = blocks_[it->second];
        if (matches(b)) {
            b.lastUse = clock_;
            ++hits_;
            if (request.cacheSlot) *request.cacheSlot = it->second;
            return b;
        }
        // Same key, other text: this slot is reused below.
    }
    std::uint32_t slot = 0;
    if (const auto it = index_.find(key); it != index_.end()) {
        slot = it->second;
    } else if (blocks_.size() < capacity_) {
        blocks_.emplace_back();
        slot = static_cast<std::uint32_t>(blocks_.size() - 1);
    } else {  // full: the least recently used block makes room
        slot = 0;
        for (std::uint32_t i = 1; i < blocks_.size(); ++i)
            if (blocks_[i].lastUse < blocks_[slot].lastUse) slot = i;
        // The evicted block's key has to leave the index, or it would go on pointing at a slot
        // that now holds other text and CachedCount would exceed the capacity.
        index_.erase(blocks_[slot].key);
    }
    Block& b = blocks_[slot];
    // The request has just a view of the text; the block needs its own copy to compare against in
    // later calls.
    b.text.assign(request.text);
    b.pixelSize = pixelSize;
    b.wrap = wrap;
    b.richText = request.richText;
    b.key = key;
    b.lastUse = clock_;
    index_[key] = slot;
    if (request.cacheSlot) *request.cacheSlot = slot;
    Build(b);
    ++shaped_;
    return b;
}

void TextLayout::Build(Block& block) {
    block.glyphs.clear();
    block.lines.clear();
    block.colours.clear();
    block.width = 0;
    // Matches no generation the atlas reaches in practice, so ResolveSlots will look up the new
    // glyphs' slots.
    block.atlasGeneration = ~0ull;

    // Visible characters and their colour runs.
    chars_.clear();
    offsets_.clear();
    charColours_.clear();
    std::vector<std::int32_t> stack;  // open <color> tags
    std::uint32_t visibleBytes = 0;
    const std::string_view text = block.text;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t tag = block.richText ? RichText::TagLengthAt(text, i) : 0;
        if (tag > 0) {
            // Drops the tag's first and last character: "<color=red>" is 11 long, which leaves the
            // 9 of "color=red". Tags that are not colour tags are skipped and change nothing in
            // the layout.
            const std::string_view body = text.substr(i + 1, tag - 2);
            if (body.size() >= 6 && SameName(body.substr(0, 6), "color=")) {
                Color c;
                if (ParseColour(body.substr(6), c)) {
                    block.colours.push_back(c);
                    stack.push_back(static_cast<std::int32_t>(block.colours.size() - 1));
                } else {
                    stack.push_back(stack.empty() ? -1 : stack.back());  // keeps </color> balanced
                }
            } else if (SameName(body, "/color") && !stack.empty()) {
                // Returns to the enclosing colour, or to the base colour once the stack is empty.
                // A closing tag with nothing open is ignored.
                stack.pop_back();
            }
            // Tag bytes are not added to visibleBytes, so in "<color=red>ab" the 'b' gets offset
            // 1.
            i += tag;
            continue;
        }
        std::size_t n = Utf8Length(static_cast<unsigned char>(text[i]));
        n = std::min(n, text.size() - i);
        const std::size_t before = chars_.size();
        DecodeUtf8(text.substr(i, n), chars_);
        if (chars_.size() > before) {
            offsets_.push_back(visibleBytes);
            charColours_.push_back(stack.empty() ? -1 : stack.back());
        }
        visibleBytes += static_cast<std::uint32_t>(n);
        i += n;
    }

    // Line metrics: the taller of the faces, so Arabic marks fit the line.
    float ascender = 0, descender = 0, gap = 0;
    for (std::size_t f = 0; f < kFaceCount; ++f) {
        hb_font_t* font = fonts_.Face(static_cast<FaceId>(f)).hbFont;
        // HarfBuzz reports in units of the scale, so size x 64 gives 1/64 pixel and the divisions
        // by 64 below give pixels.
        hb_font_set_scale(font, block.pixelSize * 64, block.pixelSize * 64);
        hb_font_extents_t e{};
        hb_font_get_h_extents(font, &e);
        ascender = std::max(ascender, e.ascender / 64.0f);
        descender = std::min(descender, e.descender / 64.0f);
        gap = std::max(gap, e.line_gap / 64.0f);
    }
    // The descender is negative, so subtracting it adds height: ascender 12.4, descender -3.2 and
    // no gap give a baseline at 13 and a line height of 16. Whole numbers keep the line spacing
    // even.
    block.ascender = std::ceil(ascender);
    block.lineHeight = std::ceil(ascender - descender + gap);

    const float wrap = block.wrap > 0 ? static_cast<float>(block.wrap) / 64.0f : 0.0f;
    std::uint32_t start = 0;
    // Runs one step past the last character to close the final paragraph. Empty text therefore
    // still makes one empty line, and "a\n" makes two lines.
    for (std::uint32_t k = 0; k <= chars_.size(); ++k) {
        if (k == chars_.size() || chars_[k] == '\n') {
            BuildParagraph(block, start, k, wrap);
            start = k + 1;
        }
    }
    for (const Line& line : block.lines) block.width = std::max(block.width, line.width);
}

// Handles chars_[first, end) in order: bidi levels, faces, shaping, cluster advances, line
// breaking. Indices here count from the paragraph start, so offsets_ and charColours_, which cover
// the whole text, are read at first + index.
void TextLayout::BuildParagraph(Block& block, std::uint32_t first, std::uint32_t end, float wrap) {
    const std::span<const char32_t> para(chars_.data() + first, end - first);
    const auto n = static_cast<std::uint32_t>(para.size());
    if (n == 0) {
        // A blank line has no glyphs but still counts towards the block's height and the baselines
        // below it.
        block.lines.push_back({0, static_cast<std::uint32_t>(block.glyphs.size()), 0});
        return;
    }
    bidi_.Analyse(para);

    // The face of each character: letters and Arabic-block characters decide;
    // neutral ones (spaces, digits, punctuation, marks) go with the character
    // before them, or at the start with the first deciding one after them.
    constexpr std::uint8_t kUndecided = 0xFF;
    charFaces_.assign(n, kUndecided);
    std::uint8_t firstDecided = static_cast<std::uint8_t>(FaceId::Primary);
    bool anyDecided = false;
    for (std::uint32_t k = 0; k < n; ++k) {
        const FaceId face = FontSet::FaceFor(para[k]);
        if (face == FaceId::Arabic || IsLetter(para[k])) {
            charFaces_[k] = static_cast<std::uint8_t>(face);
            if (!anyDecided) firstDecided = charFaces_[k];
            anyDecided = true;
        }
    }
    // In "12 ab" the digits and the space precede the first letter and take its face; a paragraph
    // with no deciding character uses Primary.
    std::uint8_t current = firstDecided;
    for (std::uint32_t k = 0; k < n; ++k) {
        if (charFaces_[k] == kUndecided)
            charFaces_[k] = current;
        else
            current = charFaces_[k];
    }
    // A character its face lacks goes to the other face when that one has it.
    for (std::uint32_t k = 0; k < n; ++k) {
        // Runs after the neutral characters have been given a face, so moving one character to the
        // other face does not pull its neighbours along. Control characters such as tab are left
        // where they are; a character neither face has also stays put.
        hb_codepoint_t glyph = 0;
        if (para[k] < 0x20 || hb_font_get_nominal_glyph(fonts_.Face(static_cast<FaceId>(charFaces_[k])).hbFont, para[k], &glyph))
            continue;
        const auto other = static_cast<std::uint8_t>(charFaces_[k] == 0 ? 1 : 0);
        if (hb_font_get_nominal_glyph(fonts_.Face(static_cast<FaceId>(other)).hbFont, para[k], &glyph))
            charFaces_[k] = other;
    }

    // Shape each piece of one level and one face, with the whole paragraph as context.
    runGlyphs_.clear();
    segments_.clear();
    const std::span<const std::uint8_t> levels = bidi_.Levels();
    for (std::uint32_t s = 0; s < n;) {
        std::uint32_t e = s + 1;
        while (e < n && levels[e] == levels[s] && charFaces_[e] == charFaces_[s]) ++e;
        FontFace& face = fonts_.Face(static_cast<FaceId>(charFaces_[s]));
        // The scale belongs to the face's shared font object and may be left from a block of
        // another size, so it is set again before shaping.
        hb_font_set_scale(face.hbFont, block.pixelSize * 64, block.pixelSize * 64);
        hb_buffer_clear_contents(buffer_);
        // Passing the full paragraph with offset s makes HarfBuzz number clusters by paragraph
        // index, so they can index para and advances_ directly. The characters around the segment
        // let Arabic letters take their joined forms at its edges.
        hb_buffer_add_codepoints(buffer_, reinterpret_cast<const hb_codepoint_t*>(para.data()), static_cast<int>(n),
                                 s, static_cast<int>(e - s));
        // Set before the guess, which fills in just the properties still unset, so the bidi level
        // decides the direction.
        hb_buffer_set_direction(buffer_, DirectionOf(levels[s]));
        hb_buffer_guess_segment_properties(buffer_);
        hb_shape(face.hbFont, buffer_, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
        const auto firstGlyph = static_cast<std::uint32_t>(runGlyphs_.size());
        for (unsigned g = 0; g < count; ++g)
            runGlyphs_.push_back({info[g].codepoint, info[g].cluster, pos[g].x_advance / 64.0f,
                                  pos[g].x_offset / 64.0f, pos[g].y_offset / 64.0f, charFaces_[s]});
        segments_.push_back({s, e, firstGlyph, static_cast<std::uint32_t>(runGlyphs_.size()), levels[s]});
        s = e;
    }

    // Advance of each cluster, on the character that starts it.
    advances_.assign(n, 0.0f);
    clusterStart_.assign(n, 0);
    for (const RunGlyph& g : runGlyphs_) {
        // Several glyphs of one cluster add up here. For an "fi" ligature the 'f' gets the full
        // advance, while the 'i' keeps 0 and is not a cluster start, so no line can break between
        // them.
        advances_[g.cluster] += g.advance;
        clusterStart_[g.cluster] = 1;
    }

    // Greedy breaking in reading order, after spaces; a word wider than the
    // line breaks between clusters.
    auto emitLine = [&](std::uint32_t ls, std::uint32_t le) {
        // Trailing spaces are left out of the line, so they neither widen it nor shift centred and
        // right-aligned text.
        std::uint32_t contentEnd = le;
        while (contentEnd > ls && IsBreakSpace(para[contentEnd - 1])) --contentEnd;
        Line line;
        line.firstGlyph = static_cast<std::uint32_t>(block.glyphs.size());
        const auto lineIndex = static_cast<std::uint32_t>(block.lines.size());
        // The baseline, measured down from the block top. The line index runs on across
        // paragraphs.
        const float y = static_cast<float>(lineIndex) * block.lineHeight + block.ascender;
        visual_.clear();
        bidi_.VisualRuns(ls, contentEnd, visual_);
        float pen = 0;
        for (const BidiRun& run : visual_) {
            auto emitSegment = [&](const Segment& seg) {
                // A segment may span several lines, and a visual run several segments, so only the
                // overlap of the two is emitted.
                const std::uint32_t lo = std::max(seg.start, run.start), hi = std::min(seg.end, run.end);
                if (lo >= hi) return;
                for (std::uint32_t g = seg.firstGlyph; g < seg.glyphEnd; ++g) {
                    const RunGlyph& rg = runGlyphs_[g];
                    if (rg.cluster < lo || rg.cluster >= hi) continue;
                    LaidOutGlyph out;
                    out.glyph = rg.glyph;
                    out.face = static_cast<FaceId>(rg.face);
                    out.x = pen + rg.xOffset;
                    // HarfBuzz offsets point up while y here grows downward, hence the minus.
                    out.y = y - rg.yOffset;
                    out.cluster = offsets_[first + rg.cluster];
                    out.line = lineIndex;
                    out.colour = charColours_[first + rg.cluster];
                    block.glyphs.push_back(out);
                    pen += rg.advance;
                }
            };
            if (run.RightToLeft()) {
                // Glyphs inside a right-to-left segment already come in visual order from
                // HarfBuzz, but the segments are stored in reading order and have to be walked
                // backwards.
                for (std::size_t s = segments_.size(); s-- > 0;) emitSegment(segments_[s]);
            } else {
                for (const Segment& seg : segments_) emitSegment(seg);
            }
        }
        line.width = pen;
        line.glyphCount = static_cast<std::uint32_t>(block.glyphs.size()) - line.firstGlyph;
        block.lines.push_back(line);
    };

    std::uint32_t lineStart = 0, lastBreak = 0;
    float width = 0, widthAtBreak = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
        if (!clusterStart_[k]) continue;
        const float w = advances_[k];
        // Spaces may hang past the edge, since emitLine trims them. The k > lineStart test puts at
        // least one cluster on a line, even when the wrap is narrower than a glyph.
        if (wrap > 0 && width + w > wrap && !IsBreakSpace(para[k]) && k > lineStart) {
            if (lastBreak > lineStart) {
                emitLine(lineStart, lastBreak);
                // Keeps the width of the word carried over. With 10 px characters and wrap 50,
                // "aaa bbb" overflows at the second 'b': width 50 less 40 at the break leaves 10
                // for the first 'b' on the new line.
                width -= widthAtBreak;
                lineStart = lastBreak;
            } else {
                emitLine(lineStart, k);
                width = 0;
                lineStart = k;
            }
            // lastBreak equal to lineStart means the new line has no break point yet.
            lastBreak = lineStart;
            widthAtBreak = 0;
        }
        width += w;
        if (IsBreakSpace(para[k])) {
            // Moves to the next cluster start so that the break cannot split a cluster that began
            // with the space.
            std::uint32_t next = k + 1;
            while (next < n && !clusterStart_[next]) ++next;
            lastBreak = next;
            widthAtBreak = width;
        }
    }
    emitLine(lineStart, n);
}

// Returns the atlas entry, rendering the glyph first if the atlas lacks it. Null means that
// FreeType failed, the bitmap format did not fit or the atlas had no room.
const AtlasGlyph* TextLayout::Rasterise(const LaidOutGlyph& g, int pixelSize) {
    const GlyphKey key{g.glyph, static_cast<std::uint16_t>(pixelSize), static_cast<std::uint8_t>(g.face)};
    if (const AtlasGlyph* known = atlas_.Find(key)) return known;
    const auto faceIndex = static_cast<std::size_t>(g.face);
    FT_Face face = fonts_.Face(g.face).ft;
    // Remembers the size last set per face to skip repeated FreeType calls. The initial 0 differs
    // from every real size, which is at least 1. This relies on nothing else resizing the same
    // FT_Face.
    if (ftPixelSize_[faceIndex] != pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
        ftPixelSize_[faceIndex] = pixelSize;
    }
    if (FT_Load_Glyph(face, g.glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return nullptr;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bm = face->glyph->bitmap;
    // The atlas takes one byte of coverage per pixel with rows from the top; a negative pitch
    // means the rows run from the bottom up.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.pitch < 0) return nullptr;
    return atlas_.Add(key, bm.buffer, static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.pitch,
                      face->glyph->bitmap_left, face->glyph->bitmap_top);
}

// Slot pointers hold for one atlas generation, so a steady block returns at once and Clear forces
// new lookups. A glyph that got null stays null until the generation changes or the block is
// rebuilt.
void TextLayout::ResolveSlots(Block& block) {
    if (block.atlasGeneration == atlas_.Generation()) return;
    for (LaidOutGlyph& g : block.glyphs) g.slot = Rasterise(g, block.pixelSize);
    block.atlasGeneration = atlas_.Generation();
}

// Does not resolve atlas slots, so `slot` may be null in the result. The span points into the
// cached block and must not be kept past a later call that could refill it.
std::span<const LaidOutGlyph> TextLayout::Glyphs(const TextLayoutRequest& request) {
    if (!fonts_.IsOpen()) return {};
    const int px = std::clamp(request.pixelSize, 1, kMaxPixelSize);
    const std::int32_t wrap = request.wrapWidth > 0 ? static_cast<std::int32_t>(std::lround(request.wrapWidth * 64)) : 0;
    return Find(request, px, wrap).glyphs;
}

TextLayoutResult TextLayout::Layout(const TextLayoutRequest& request, std::vector<GlyphQuad>& out) {
    TextLayoutResult result;
    result.firstQuad = out.size();
    if (!fonts_.IsOpen()) return result;  // no fonts: nothing to draw (FontSet::Open said why)
    const int px = std::clamp(request.pixelSize, 1, kMaxPixelSize);
    // The cap keeps the conversion to 1/64 pixel in range: 1e6 x 64 is 64 million, well inside 32
    // bits.
    const float wrapPx = std::min(request.wrapWidth, 1.0e6f);
    const std::int32_t wrap = wrapPx > 0 ? static_cast<std::int32_t>(std::lround(wrapPx * 64)) : 0;
    Block& block = Find(request, px, wrap);
    ResolveSlots(block);

    const auto anchor = static_cast<int>(request.alignment);
    // Anchors count row by row: 5 gives 5 % 3 = 2, so 1.0 (right), and 5 / 3 = 1, so 0.5 (middle).
    const float hFactor = static_cast<float>(anchor % 3) * 0.5f;  // left, centre, right
    const float vFactor = static_cast<float>(anchor / 3) * 0.5f;  // upper, middle, lower
    const float blockHeight = static_cast<float>(block.lines.size()) * block.lineHeight;
    // With YMax 100, height 100, a block 40 high and factor 0.5, the top is 100 - 60 x 0.5 = 70. A
    // block taller than the rect makes the difference negative and sticks out above when centred.
    const float top = std::round(request.rect.YMax() - (request.rect.height - blockHeight) * vFactor);
    const float inv = 1.0f / static_cast<float>(atlas_.PageSize());

    for (const Line& line : block.lines) {
        const float left = std::round(request.rect.x + (request.rect.width - line.width) * hFactor);
        for (std::uint32_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
            const LaidOutGlyph& g = block.glyphs[k];
            if (!g.slot) {
                ++result.missingGlyphs;
                continue;
            }
            if (g.slot->width == 0 || g.slot->height == 0) continue;  // blank: nothing to draw
            GlyphQuad q;
            // Pen positions are rounded to whole pixels and the bitmap offsets are whole, so each
            // texel lands on one pixel.
            const float x0 = std::round(left + g.x) + static_cast<float>(g.slot->left);
            const float yTop = std::round(top - g.y) + static_cast<float>(g.slot->top);
            // The rect starts at its bottom edge: top 70, pen y 13 and slot top 10 put the upper
            // edge at 67, and a height of 12 puts the bottom at 55.
            q.screen = {x0, yTop - g.slot->height, static_cast<float>(g.slot->width), static_cast<float>(g.slot->height)};
            q.u0 = static_cast<float>(g.slot->x) * inv;
            q.v0 = static_cast<float>(g.slot->y) * inv;
            q.u1 = static_cast<float>(g.slot->x + g.slot->width) * inv;
            q.v1 = static_cast<float>(g.slot->y + g.slot->height) * inv;
            // The base colour comes from the request, not the block, so changing it does not cause
            // a new shaping.
            q.color = g.colour >= 0 ? block.colours[static_cast<std::size_t>(g.colour)] : request.color;
            q.page = g.slot->page;
            out.push_back(q);
        }
    }
    result.quadCount = out.size() - result.firstQuad;
    result.size = {block.width, blockHeight};
    result.lineCount = static_cast<std::uint32_t>(block.lines.size());
    return result;
}

// The request views the element's text, so that text must stay alive and unchanged until the
// layout call. cacheSlot stays null; a caller with a hint sets it afterwards.
TextLayoutRequest RequestFor(const Text& text, const Rect& rect) {
    TextLayoutRequest r;
    r.text = text.LayoutText();
    r.pixelSize = text.fontSize;
    r.alignment = text.alignment;
    r.richText = text.richText;
    r.color = text.color;
    r.wrapWidth = rect.width;
    r.rect = rect;
    return r;
}

}  // namespace platform::text
