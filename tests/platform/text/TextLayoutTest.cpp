// Font layout: HarfBuzz shaping agrees with the displayed string, cached
// blocks, alignment, wrapping in reading order, colour runs, the atlas.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/ProjectSettings.h"
#include "platform/localization/Localization.h"
#include "platform/localization/LocalizedText.h"
#include "platform/text/ArabicJoining.h"
#include "platform/text/DisplayText.h"
#include "platform/text/FontSet.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "ArabicTerms.h"

using namespace platform;
using namespace platform::text;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can count on open
    // fonts.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(fonts.Open(FontSet::ResolveDirectory(""), error)) << error;
    }
    // The outline (points and advance) of a glyph in design units: two
    // glyph ids with equal outlines draw the same shape.
    std::vector<long> Outline(FaceId face, std::uint32_t glyph) {
        // FreeType keeps one glyph slot per face and overwrites it on the next load, so the
        // numbers are copied out instead of keeping a pointer. FT_LOAD_NO_SCALE gives font units,
        // which don't depend on the pixel size last set on the face.
        FT_Face f = fonts.Face(face).ft;
        std::vector<long> v;
        if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_SCALE) != 0) return v;
        const FT_Outline& o = f->glyph->outline;
        for (int i = 0; i < o.n_points; ++i) {
            v.push_back(o.points[i].x);
            v.push_back(o.points[i].y);
        }
        // The advance must stay the last element: the cluster comparison tells marks from letters
        // by reading back().
        v.push_back(f->glyph->advance.x);
        return v;
    }
    TextLayoutRequest Request(std::string_view text, int px = 32) {
        TextLayoutRequest r;
        r.text = text;
        r.pixelSize = px;
        // The rectangle doesn't start at the origin, so a layout that ignored its position would
        // be noticed.
        r.rect = {100, 100, 600, 300};
        return r;
    }

    // gtest builds a new fixture for each test, so the atlas starts empty every time. Both members
    // outlive the TextLayout that a test creates from them on its stack.
    FontSet fonts;
    GlyphAtlas atlas;
};

struct Box {
    // The bounds start inside out, so the first quad replaces all four. With no quads they stay
    // inverted.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box QuadBounds(const std::vector<GlyphQuad>& quads) {
    Box b;
    for (const GlyphQuad& q : quads) {
        b.x0 = std::min(b.x0, q.screen.XMin());
        b.y0 = std::min(b.y0, q.screen.YMin());
        b.x1 = std::max(b.x1, q.screen.XMax());
        b.y1 = std::max(b.y1, q.screen.YMax());
    }
    return b;
}

}  // namespace

// Compares two routes to the same picture: the displayed string mapped character by character to
// glyphs, and the logical text shaped by the font. Outlines are compared instead of glyph ids,
// because a font may reach one shape under several ids.
TEST_F(TextLayoutTest, ShapedGlyphsDrawTheDisplayedStringOfEveryArabicText) {
    std::vector<std::string> texts = texttest::ArabicTableTexts();
    for (const std::string& m : texttest::MarkedTexts()) texts.push_back(m);
    TextLayout layout(fonts, atlas);
    for (const std::string& logical : texts) {
        // Clusters of the displayed string: a character and the marks after it.
        std::vector<char32_t> shown;
        DecodeUtf8(ShapeForDisplay(logical), shown);
        // Nested as cluster, then glyph, then the numbers of its outline.
        std::vector<std::vector<std::vector<long>>> expected;
        for (char32_t c : shown) {
            hb_codepoint_t glyph = 0;
            const FaceId face = FontSet::FaceFor(c);
            // The nominal glyph is the font's plain character mapping without shaping, so the
            // presentation forms chosen by ShapeForDisplay need glyphs of their own in the font.
            ASSERT_TRUE(hb_font_get_nominal_glyph(fonts.Face(face).hbFont, c, &glyph)) << logical;
            // A mark joins the cluster before it. The empty() test opens a cluster for a string
            // that begins with a mark, where back() would otherwise be undefined.
            if (!IsMark(c) || expected.empty()) expected.emplace_back();
            expected.back().push_back(Outline(face, glyph));
        }
        // Clusters of the font shaper, in display order.
        const TextLayoutRequest request = Request(logical);
        std::vector<std::vector<std::vector<long>>> drawn;
        // No byte offset reaches this value, so the first glyph always opens a cluster and back()
        // below is valid.
        std::uint32_t lastCluster = ~0u;
        for (const LaidOutGlyph& g : layout.Glyphs(request)) {
            if (g.cluster != lastCluster) drawn.emplace_back();
            lastCluster = g.cluster;
            drawn.back().push_back(Outline(g.face, g.glyph));
        }
        // Same letters cluster by cluster. Marks: the same shapes in any
        // order, except that the font may fuse two marks on one letter (a
        // shadda with its vowel) into one glyph.
        ASSERT_EQ(drawn.size(), expected.size()) << logical;
        const auto isMark = [](const std::vector<long>& outline) { return outline.back() == 0; };  // no advance
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            std::vector<std::vector<long>> drawnLetters, drawnMarks, expectedLetters, expectedMarks;
            for (auto& o : drawn[i]) (isMark(o) ? drawnMarks : drawnLetters).push_back(o);
            for (auto& o : expected[i]) (isMark(o) ? expectedMarks : expectedLetters).push_back(o);
            EXPECT_EQ(drawnLetters, expectedLetters) << logical << ", cluster " << i;
            // The two routes may list the marks of one letter in different orders, so both lists
            // are sorted before they are compared.
            std::sort(drawnMarks.begin(), drawnMarks.end());
            std::sort(expectedMarks.begin(), expectedMarks.end());
            if (drawnMarks.size() == expectedMarks.size()) {
                EXPECT_EQ(drawnMarks, expectedMarks) << logical << ", cluster " << i;
            } else {
                // One glyph fewer is the only difference allowed. For a shadda and a fatha on one
                // letter, 2 marks are expected and 1 fused glyph may be drawn. Its outline matches
                // neither mark, so only the counts are compared.
                EXPECT_EQ(drawnMarks.size() + 1, expectedMarks.size()) << logical << ", cluster " << i;
                EXPECT_FALSE(drawnMarks.empty()) << logical << ", cluster " << i;
            }
        }
    }
}

TEST_F(TextLayoutTest, EveryCharacterOfTheGamesTextsHasAGlyph) {
    TextLayout layout(fonts, atlas);
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TAVREL_SOURCE_DIR) + "/assets/localization")) {
        std::ifstream in(entry.path());
        const nlohmann::json table = nlohmann::json::parse(in);
        for (const auto& [term, value] : table.at("terms").items()) {
            // Digits, brackets and the term are added so that they are checked in the same pass,
            // next to text of each language.
            const std::string text = value.get<std::string>() + " 0123456789 (" + term + ")";
            for (const LaidOutGlyph& g : layout.Glyphs(Request(text))) {
                // Glyph 0 is the font's box for a missing character. The cluster is a byte offset
                // into the text, which locates the character in the message.
                EXPECT_NE(g.glyph, 0u) << entry.path().filename() << ": \"" << text << "\" at byte " << g.cluster;
                ++checked;
            }
        }
    }
    // An empty folder or tables without terms would otherwise let the test pass without checking
    // anything.
    EXPECT_GT(checked, 0u);
}

TEST_F(TextLayoutTest, MarksArePlacedOnTheirLetter) {
    TextLayout layout(fonts, atlas);
    const std::string text = texttest::MarkedTexts()[0];  // fatha on the first beh
    std::vector<GlyphQuad> quads;
    layout.Layout(Request(text, 48), quads);
    // The request is the same as for the quads, so glyph i and quad i describe the same thing.
    // That holds only because the text has no space: a blank glyph gets no quad, and the size
    // check below guards this.
    const std::span<const LaidOutGlyph> glyphs = layout.Glyphs(Request(text, 48));
    hb_codepoint_t fatha = 0;
    ASSERT_TRUE(hb_font_get_nominal_glyph(fonts.Face(FaceId::Arabic).hbFont, 0x064E, &fatha));
    // The mark and its letter share the first cluster; the mark's quad lies
    // over the letter's, above it.
    const GlyphQuad* mark = nullptr;
    const GlyphQuad* letter = nullptr;
    ASSERT_EQ(glyphs.size(), quads.size());
    // Cluster 0 holds the first beh and its fatha. Whatever is not the fatha there is taken as the
    // letter.
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i].cluster == 0) (glyphs[i].glyph == fatha ? mark : letter) = &quads[i];
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(letter, nullptr);
    // Screen y grows upwards, so the larger YMin is the higher quad. The two checks after it
    // together say that the horizontal spans overlap.
    EXPECT_GT(mark->screen.YMin(), letter->screen.YMin());
    EXPECT_LT(mark->screen.XMin(), letter->screen.XMax());
    EXPECT_GT(mark->screen.XMax(), letter->screen.XMin());
}

// Follows one text through the block cache: a new position must reuse the block, a new size or
// text must shape again, and a cache slot is only a hint that may be out of date.
TEST_F(TextLayoutTest, ATextIsShapedOnceAndPlacedAnewInEachRect) {
    TextLayout layout(fonts, atlas);
    std::vector<GlyphQuad> first, moved;
    TextLayoutRequest r = Request("Mission Complete");
    const TextLayoutResult a = layout.Layout(r, first);
    const std::uint64_t atlasVersion = atlas.Version();
    r.rect.x += 37;
    r.rect.y -= 12;
    const TextLayoutResult b = layout.Layout(r, moved);
    // The second call differs only in its rectangle, so the counts must be one shaping and one
    // hit. The position therefore can't be part of the cache key.
    EXPECT_EQ(layout.ShapedCount(), 1u);
    EXPECT_EQ(layout.CacheHits(), 1u);
    EXPECT_EQ(atlas.Version(), atlasVersion);  // nothing new to rasterise
    ASSERT_EQ(a.quadCount, b.quadCount);
    ASSERT_EQ(first.size(), 15u);  // 16 characters, one space
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(moved[i].screen.x, first[i].screen.x + 37);
        EXPECT_FLOAT_EQ(moved[i].screen.y, first[i].screen.y - 12);
        // The same texture coordinate shows that both quads sample the same place in the atlas.
        EXPECT_EQ(moved[i].u0, first[i].u0);
    }
    // Another size is another block.
    r.pixelSize = 20;
    layout.Layout(r, moved);
    EXPECT_EQ(layout.ShapedCount(), 2u);

    // An element's cache slot finds its block; a changed text or a stale
    // slot still finds (or makes) the right one.
    std::uint32_t slot = kNoCacheSlot;
    // The slot is passed by pointer because the layout writes to it: it starts as kNoCacheSlot and
    // must have changed after the call. The size is still 20, so the block shaped just before is
    // found again and the count stays at 2.
    r.cacheSlot = &slot;
    std::vector<GlyphQuad> hinted;
    layout.Layout(r, hinted);
    EXPECT_NE(slot, kNoCacheSlot);
    EXPECT_EQ(layout.ShapedCount(), 2u);
    r.text = "Mission Failed";
    hinted.clear();
    // "Mission Failed" has 14 characters, one of them a space, so 13 quads. The slot still points
    // at the other text, and trusting it blindly would give 15.
    EXPECT_EQ(layout.Layout(r, hinted).quadCount, 13u);
    EXPECT_EQ(layout.ShapedCount(), 3u);
    // This slot was last used for "Mission Failed". The layout has to notice the mismatch and find
    // the older block, giving 15 quads while the shaping count stays at 3.
    std::uint32_t stale = slot;
    r.cacheSlot = &stale;
    r.text = "Mission Complete";
    hinted.clear();
    EXPECT_EQ(layout.Layout(r, hinted).quadCount, 15u);
    EXPECT_EQ(layout.ShapedCount(), 3u);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRect) {
    TextLayout layout(fonts, atlas);
    const float px = 32;
    // The nine anchors are numbered row by row from the top left: the remainder by 3 is the column
    // and the quotient is the row. Anchor 5 gives remainder 2 and quotient 1, the right edge at
    // middle height.
    for (int anchor = 0; anchor < 9; ++anchor) {
        TextLayoutRequest r = Request("Objective", static_cast<int>(px));
        r.alignment = static_cast<TextAnchor>(anchor);
        std::vector<GlyphQuad> quads;
        layout.Layout(r, quads);
        const Box b = QuadBounds(quads);
        const float left = b.x0 - r.rect.XMin(), right = r.rect.XMax() - b.x1;
        // The top is measured from YMax because y grows upwards.
        const float top = r.rect.YMax() - b.y1, bottom = b.y0 - r.rect.YMin();
        // All four gaps must be non-negative, so the drawn glyphs stay inside the rectangle for
        // every anchor.
        EXPECT_GE(left, 0) << anchor;
        EXPECT_GE(right, 0) << anchor;
        EXPECT_GE(top, 0) << anchor;
        EXPECT_GE(bottom, 0) << anchor;
        // The allowed gap covers the empty space at the sides of a glyph: a quarter of 32 is 8
        // pixels. The vertical allowance below is wider, 19.2 pixels.
        switch (anchor % 3) {
            case 0: EXPECT_LT(left, px * 0.25f) << anchor; break;
            case 1: EXPECT_NEAR(left, right, px * 0.25f) << anchor; break;
            case 2: EXPECT_LT(right, px * 0.25f) << anchor; break;
        }
        switch (anchor / 3) {  // the line box holds ascender and descender room
            case 0: EXPECT_LT(top, px * 0.6f) << anchor; break;
            case 1: EXPECT_NEAR(top, bottom, px * 0.6f) << anchor; break;
            case 2: EXPECT_LT(bottom, px * 0.6f) << anchor; break;
        }
    }
}

TEST_F(TextLayoutTest, WrappedLinesFitAndFollowReadingOrder) {
    TextLayout layout(fonts, atlas);
    struct Case {
        std::string text;
        bool rightToLeft;
    };
    // One table text alone might fit on a single line, so it is doubled in the cases.
    const std::string arabic = texttest::ArabicTableTexts().front();
    const Case cases[] = {{"Find a way out of the cell block before the guards come back", false},
                          {arabic + " " + arabic, true},
                          {"Escapetheblockwithoutbeingseen", false}};  // no space: breaks between letters
    const float wrap = 160;
    for (const Case& c : cases) {
        TextLayoutRequest r = Request(c.text, 24);
        r.wrapWidth = wrap;
        std::vector<GlyphQuad> quads;
        const TextLayoutResult result = layout.Layout(r, quads);
        // Without at least two lines the order checks below would compare nothing.
        EXPECT_GT(result.lineCount, 1u) << c.text;
        EXPECT_LE(result.size.x, wrap) << c.text;
        const std::span<const LaidOutGlyph> glyphs = layout.Glyphs(r);
        // Every character of line n comes before every character of line n + 1.
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            for (std::size_t j = 0; j < glyphs.size(); ++j)
                if (glyphs[i].line < glyphs[j].line) {
                    // Clusters are byte offsets in the logical text, so this compares reading
                    // order and holds for right-to-left lines too, where x runs the other way.
                    EXPECT_LT(glyphs[i].cluster, glyphs[j].cluster) << c.text;
                }
        // Inside a line, reading order runs left to right or right to left.
        const LaidOutGlyph* first = nullptr;
        float maxX = 0;
        for (const LaidOutGlyph& g : glyphs) {
            if (g.line != 0) continue;
            maxX = std::max(maxX, g.x);
            if (!first || g.cluster < first->cluster) first = &g;
        }
        ASSERT_NE(first, nullptr);
        // In a right-to-left line the first character read must have the largest x of its line.
        // Otherwise it is at exactly 0, although the rectangle starts at 100: a glyph's x is
        // measured within the block, not on screen.
        if (c.rightToLeft)
            EXPECT_EQ(first->x, maxX) << c.text;
        else
            EXPECT_EQ(first->x, 0.0f) << c.text;
    }
}

TEST_F(TextLayoutTest, ColourRunsTintTheirGlyphs) {
    TextLayout layout(fonts, atlas);
    struct Case {
        const char* text;
        bool richText;
        std::size_t tinted, plain;
    };
    // Spaces get no quad, so " door" counts as 4 plain glyphs. With markup off, the opening tag
    // has 15 characters, the word 3 and the closing tag 8, which makes 26.
    const Case cases[] = {
        {"<color=#FF0000>Red</color> door", true, 3, 4},
        {"<color=yellow>Ke<color=#00FF0080>y</color></color>s", true, 3, 1},
        {"<color=nonsense>Odd</color>", true, 0, 3},      // unknown value: the base colour
        {"<color=#FF0000>Red</color>", false, 0, 26},     // markup off: tags are characters
    };
    for (const Case& c : cases) {
        TextLayoutRequest r = Request(c.text);
        r.richText = c.richText;
        // No run in the table uses blue, so any quad of another colour must have been tinted by a
        // tag.
        r.color = Color::Blue();
        std::vector<GlyphQuad> quads;
        layout.Layout(r, quads);
        std::size_t tinted = 0, plain = 0;
        for (const GlyphQuad& q : quads) (q.color == Color::Blue() ? plain : tinted) += 1;
        EXPECT_EQ(tinted, c.tinted) << c.text;
        EXPECT_EQ(plain, c.plain) << c.text;
    }
    // Nested runs: the inner colour wins inside, the outer returns after it.
    TextLayoutRequest r = Request("<color=yellow>Ke<color=#00FF0080>y</color></color>s");
    // Neither the base colour nor the markup switch is set here, so this also relies on the
    // request's defaults: tags are parsed and untagged text is white.
    std::vector<GlyphQuad> quads;
    layout.Layout(r, quads);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].color, Color::Yellow());
    // The last two digits of the tag are the alpha: 80 in hex is 128, and 128 / 255 is the
    // expected value. Quad 2 is the "y" inside the inner tag, quad 3 the "s" after both.
    EXPECT_EQ(quads[2].color, (Color{0.0f, 1.0f, 0.0f, 128.0f / 255.0f}));
    EXPECT_EQ(quads[3].color, Color::White());
}

TEST_F(TextLayoutTest, QuadsSampleTheirGlyphsInTheAtlas) {
    TextLayout layout(fonts, atlas);
    std::vector<GlyphQuad> quads;
    layout.Layout(Request("Wx\u0628\u0627\u0628"), quads);
    ASSERT_FALSE(quads.empty());
    for (const GlyphQuad& q : quads) {
        const GlyphAtlas::Page& page = atlas.GetPage(q.page);
        const int size = atlas.PageSize();
        // Texture coordinates are fractions of the page side, so multiplying by the size gives
        // pixels back. Width and height must equal those on screen, since glyphs are drawn one
        // atlas pixel to one screen pixel.
        const int x0 = static_cast<int>(q.u0 * size), x1 = static_cast<int>(q.u1 * size);
        const int y0 = static_cast<int>(q.v0 * size), y1 = static_cast<int>(q.v1 * size);
        EXPECT_EQ(x1 - x0, static_cast<int>(q.screen.width));
        EXPECT_EQ(y1 - y0, static_cast<int>(q.screen.height));
        // Counts pixels above half coverage. A quad pointing at an empty part of the page would
        // find none.
        int covered = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) covered += page.pixels[static_cast<std::size_t>(y) * size + x] > 128;
        EXPECT_GT(covered, 0);
    }
}

TEST_F(TextLayoutTest, AFullAtlasOpensPagesThenDropsGlyphsItCannotHold) {
    // Two pages of 64 by 64 pixels can't hold 26 letters at size 40, so the atlas has to run out
    // part way through the text.
    GlyphAtlas small(64, 2);
    TextLayout layout(fonts, small);
    std::vector<GlyphQuad> quads;
    TextLayoutRequest r = Request("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 40);
    const TextLayoutResult result = layout.Layout(r, quads);
    EXPECT_EQ(small.PageCount(), 2);
    EXPECT_GT(result.missingGlyphs, 0u);
    // Every letter is either drawn or counted as missing, so none is lost silently and none is
    // counted twice.
    EXPECT_EQ(result.quadCount + result.missingGlyphs, 26u);
    // After the atlas is cleared the cached block finds its glyphs again.
    small.Clear();
    quads.clear();
    const TextLayoutResult again = layout.Layout(Request("AB", 40), quads);
    // Two letters fit on an emptied page, so nothing may be reported missing any more.
    EXPECT_EQ(again.quadCount, 2u);
    EXPECT_EQ(again.missingGlyphs, 0u);
}

TEST(FontSet, AMissingFontIsAClearError) {
    FontSet fonts;
    std::string error;
    EXPECT_FALSE(fonts.Open("/nonexistent/fonts", error));
    EXPECT_FALSE(fonts.IsOpen());
    // The message must name both the file that was sought and the environment variable that
    // changes the folder, so that a user can act on it.
    EXPECT_NE(error.find("NotoSans-Regular.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find(FontSet::kEnvironmentVariable), std::string::npos) << error;

    // A file in a font's place that is not a font.
    testsupport::TestWorld world;
    const std::string dir = world.dataDir();
    // The stream is a temporary: it closes at the end of the statement, so the bytes are on disk
    // before Open reads them.
    std::ofstream(dir + "/" + FontSet::kPrimaryFile) << "not a font";
    EXPECT_FALSE(fonts.Open(dir, error));
    EXPECT_NE(error.find("not a font"), std::string::npos) << error;

    // Without fonts the layout draws nothing and does not fail.
    GlyphAtlas atlas;
    // Both attempts to open have failed by now, so the layout works with a font set that holds no
    // usable face.
    TextLayout layout(fonts, atlas);
    std::vector<GlyphQuad> quads;
    TextLayoutRequest r;
    r.text = "Next";
    const TextLayoutResult result = layout.Layout(r, quads);
    EXPECT_EQ(result.quadCount, 0u);
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(layout.Glyphs(r).empty());
}

TEST(FontSet, TheFolderComesFromTheSettingThenTheEnvironmentThenTheDefault) {
    // The pointer from getenv may become invalid at the next setenv, so the value is copied at
    // once. Afterwards the pointer serves only to tell whether the variable was set at all.
    const char* saved = std::getenv(FontSet::kEnvironmentVariable);
    const std::string keep = saved ? saved : "";
    ::setenv(FontSet::kEnvironmentVariable, "/from/env", 1);
    EXPECT_EQ(FontSet::ResolveDirectory("/from/setting"), "/from/setting");
    EXPECT_EQ(FontSet::ResolveDirectory(""), "/from/env");
    ::unsetenv(FontSet::kEnvironmentVariable);
    EXPECT_EQ(FontSet::ResolveDirectory(""), FontSet::kDefaultDirectory);
    // The project setting, read from the current settings.
    const ProjectSettings savedSettings = ProjectSettings::Current();
    // Starts as a copy of the current settings, and the parsed text changes the font folder in it.
    ProjectSettings settings = savedSettings;
    std::string error;
    ASSERT_TRUE(ProjectSettings::FromJson(nlohmann::json::parse(R"({"text": {"fontDirectory": "/from/project"}})"),
                                          nlohmann::json(), settings, error))
        << error;
    ProjectSettings::SetCurrent(settings);
    EXPECT_EQ(FontSet::ConfiguredDirectory(), "/from/project");
    // The current settings and the environment are shared by the whole process, so both are put
    // back for the tests that run later. If the variable wasn't set at the start, the unsetenv
    // above has already restored that state.
    ProjectSettings::SetCurrent(savedSettings);
    if (saved) ::setenv(FontSet::kEnvironmentVariable, keep.c_str(), 1);
}

TEST(GlyphAtlas, PacksGlyphsAndCountsChanges) {
    GlyphAtlas atlas(32, 2);
    // One block of even coverage serves as the bitmap of every glyph here; only the keys differ.
    const std::vector<std::uint8_t> ink(10 * 10, 200);
    const AtlasGlyph* a = atlas.Add({1, 12, 0}, ink.data(), 10, 10, 10, 1, 9);
    // This pointer is read again after many more glyphs were added, so the atlas must not move its
    // entries when it grows.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(atlas.Version(), 1u);
    // Adding a known glyph changes nothing.
    EXPECT_EQ(atlas.Add({1, 12, 0}, ink.data(), 10, 10, 10, 1, 9), a);
    EXPECT_EQ(atlas.Version(), 1u);
    // A blank glyph takes no room and no upload.
    const AtlasGlyph* blank = atlas.Add({2, 12, 0}, nullptr, 0, 0, 0, 0, 0);
    // A blank glyph still gets an entry, so a caller can tell it from a refused glyph, which gives
    // nullptr.
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->width, 0);
    EXPECT_EQ(atlas.Version(), 1u);
    // Nine 10x10 glyphs fill a 32x32 page (with gaps); the next opens a page.
    for (std::uint32_t g = 10; g < 19; ++g) ASSERT_NE(atlas.Add({g, 12, 0}, ink.data(), 10, 10, 10, 0, 0), nullptr);
    // Three glyphs of 10 pixels fit across 32, and three rows fit down, so a page holds 9. The
    // first glyph and the nine from the loop make 10, and the last one opens page 1.
    EXPECT_EQ(atlas.PageCount(), 2);
    // Each page counts its own changes, and this one has received a single glyph.
    EXPECT_EQ(atlas.GetPage(1).version, 1u);
    // No two glyphs overlap.
    std::vector<const AtlasGlyph*> placed = {a};
    for (std::uint32_t g = 10; g < 19; ++g) placed.push_back(atlas.Find({g, 12, 0}));
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const AtlasGlyph& p = *placed[i];
            const AtlasGlyph& q = *placed[j];
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Touching edges therefore count as apart, and glyphs on different pages can't
            // overlap.
            const bool apart = p.page != q.page || p.x + p.width <= q.x || q.x + q.width <= p.x ||
                               p.y + p.height <= q.y || q.y + q.height <= p.y;
            EXPECT_TRUE(apart) << i << " " << j;
        }
    EXPECT_EQ(atlas.GetPage(a->page).pixels[static_cast<std::size_t>(a->y) * 32 + a->x], 200);
    // Too big for any page, or no page left: refused, nothing changes.
    const std::uint64_t before = atlas.Version();
    // 40 pixels are wider than the 32 of a page, so no amount of free room would help.
    EXPECT_EQ(atlas.Add({99, 12, 0}, ink.data(), 40, 2, 40, 0, 0), nullptr);
    // Ten of the 18 places are taken, so only the first eight of these twenty glyphs can fit. The
    // rest are refused, and the last one, 39, must not be found.
    for (std::uint32_t g = 20; g < 40; ++g) atlas.Add({g, 12, 0}, ink.data(), 10, 10, 10, 0, 0);
    EXPECT_EQ(atlas.PageCount(), 2);
    EXPECT_EQ(atlas.Find({39, 12, 0}), nullptr);
    EXPECT_GT(atlas.Version(), before);
    const std::uint64_t generation = atlas.Generation();
    atlas.Clear();
    EXPECT_EQ(atlas.Find({1, 12, 0}), nullptr);
    // The generation grows when the atlas is cleared, which lets a holder of old glyph positions
    // notice that they no longer apply.
    EXPECT_GT(atlas.Generation(), generation);
}

// A Text holds a translation in two orders: the shaped display string in its text field and the
// logical string for the font layout. The second may be used only while the first still belongs to
// it.
TEST(TextComponent, ArabicTranslationsKeepTheirReadingOrderForTheFontLayout) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [
        {"name": "Title", "components": [{"type": "Text"}, {"type": "LocalizedText", "term": "Next"}]}]})");
    auto* title = world.engine().FindSceneObject("Title")->GetComponent<Text>();
    ASSERT_TRUE(Localization::SetLanguage("Arabic"));
    std::string reading;
    ASSERT_TRUE(Localization::TryGetTranslationIn("Arabic", "Next", reading));
    EXPECT_EQ(title->text, ShapeForDisplay(reading));  // what logs and tests read
    EXPECT_EQ(title->LayoutText(), reading);            // what the font layout shapes
    EXPECT_EQ(RequestFor(*title, {0, 0, 100, 20}).text, reading);
    // Text set another way is drawn as it is.
    title->SetText("42");
    EXPECT_EQ(title->LayoutText(), "42");
    // Refresh brings the translation back, and then the field is assigned directly, without
    // SetText. LayoutText must notice that too, or the old translation would be drawn.
    title->GetSceneObject().GetComponent<LocalizedText>()->Refresh();
    title->text = "edited";
    EXPECT_EQ(title->LayoutText(), "edited");
    ASSERT_TRUE(Localization::SetLanguage("English"));
    // Changing the language replaces the edited text with the new translation.
    EXPECT_EQ(title->LayoutText(), "Next");
}
