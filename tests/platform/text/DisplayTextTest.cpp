// The displayed string of a text without fonts: joining, lam-alef, marks,
// display order of mixed-direction lines, mirrored brackets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/localization/RtlShaper.h"
#include "platform/text/ArabicJoining.h"
#include "platform/text/Bidi.h"
#include "platform/text/DisplayText.h"
#include "platform/text/Utf8.h"
#include "ArabicTerms.h"

using namespace platform::text;

namespace {

std::vector<char32_t> Chars(std::string_view utf8) {
    std::vector<char32_t> out;
    DecodeUtf8(utf8, out);
    return out;
}

// Presentation form -> the letters it stands for, from the shaper's own forms.
const std::map<char32_t, std::u32string>& Letters() {
    static const std::map<char32_t, std::u32string> map = [] {
        std::map<char32_t, std::u32string> m;
        for (char32_t c = 0x0620; c <= 0x06FF; ++c)
            for (JoiningForm f : {JoiningForm::Isolated, JoiningForm::Final, JoiningForm::Initial, JoiningForm::Medial})
                if (const char32_t p = PresentationForm(c, f); p != c) m[p] = std::u32string(1, c);
        for (char32_t alef : {U'\u0622', U'\u0623', U'\u0625', U'\u0627', kAlefMaksura})
            for (bool joined : {false, true})
                if (const char32_t ligature = LamAlefLigature(alef, joined)) m[ligature] = std::u32string{kLam, alef};
        return m;
    }();
    return map;
}

}  // namespace

struct DisplayCase {
    const char* what;
    const char* logical;
    const char* display;
};

// Expected strings worked out by hand from the joining rules: which
// neighbours each letter joins, then the run read from its end.
const DisplayCase kDisplayCases[] = {
    {"joined word, lam-alef in final form", "\u0633\u0644\u0627\u0645", "\uFEE1\uFEFC\uFEB3"},
    {"lone lam-alef, isolated ligature and no filler", "\u0644\u0627", "\uFEFB"},
    {"lam + alef maksura ending a word fuse", "\u0648\u0644\u0649", "\uFC43\uFEED"},
    {"lam + alef maksura after a joined letter, final ligature", "\u0639\u0644\u0649", "\uFC86\uFECB"},
    {"lam + alef maksura with a letter joined after stay apart", "\u0628\u0644\u0649\u0628",
     "\uFE90\uFBE9\uFEE0\uFE91"},
    {"mark stays after its letter", "\u0628\u064E\u0627\u0628", "\uFE8F\uFE8E\uFE91\u064E"},
    {"mark on lam moves onto the ligature", "\u0644\u064E\u0627", "\uFEFB\u064E"},
    {"digits keep their order in an Arabic line", "\u0628\u0627\u0628 12", "12 \uFE8F\uFE8E\uFE91"},
    {"Latin word at the end of an Arabic line shows on the left", "\u0628\u0627\u0628 Tavrel",
     "Tavrel \uFE8F\uFE8E\uFE91"},
    {"brackets are mirrored in right-to-left text", "(\u0628\u0627\u0628)", "(\uFE8F\uFE8E\uFE91)"},
    {"zero-width non-joiner breaks the join and is not shown", "\u0628\u200C\u0628", "\uFE8F\uFE8F"},
    {"zero-width non-joiner keeps lam and alef apart", "\u0644\u200C\u0627", "\uFE8D\uFEDD"},
    {"a bidi mark is not shown", "\u0628\u0627\u200F!", "!\uFE8E\uFE91"},
    {"tatweel joins on both sides", "\u0628\u0640\u0628", "\uFE90\u0640\uFE91"},
    {"left-to-right text is unchanged", "Next 42", "Next 42"},
    {"each line on its own", "\u0644\u0627\n\u0628\u0627", "\uFEFB\n\uFE8E\uFE91"},
};

TEST(DisplayText, ShapesAndOrdersLinesForDisplay) {
    for (const DisplayCase& c : kDisplayCases) {
        EXPECT_EQ(ShapeForDisplay(c.logical), c.display) << c.what;
        EXPECT_EQ(platform::RtlShaper::Shape(c.logical), c.display) << c.what;
    }
}

TEST(DisplayText, TableTextsAreFullyJoinedWithoutFillersAndReadBackToTheOriginal) {
    std::vector<std::string> texts = texttest::ArabicTableTexts();
    ASSERT_FALSE(texts.empty());
    for (const std::string& m : texttest::MarkedTexts()) texts.push_back(m);
    for (const std::string& logical : texts) {
        std::vector<char32_t> shown = Chars(ShapeForDisplay(logical));
        // Reading from the end undoes the right-to-left order; a Latin run
        // inside (letters, digits and the spaces between them) was kept in
        // reading order, so it is turned around first. So was a number in
        // Arabic-Indic digits.
        const auto keptInReadingOrder = [](char32_t c) {
            return (c < 0x80 && std::isalnum(static_cast<int>(c))) || (c >= 0x0660 && c <= 0x0669);
        };
        for (std::size_t i = 0; i < shown.size();) {
            if (!keptInReadingOrder(shown[i])) {
                ++i;
                continue;
            }
            std::size_t last = i;
            for (std::size_t k = i; k < shown.size() && (keptInReadingOrder(shown[k]) || shown[k] == U' '); ++k)
                if (keptInReadingOrder(shown[k])) last = k;
            std::reverse(shown.begin() + static_cast<std::ptrdiff_t>(i), shown.begin() + static_cast<std::ptrdiff_t>(last + 1));
            i = last + 1;
        }
        // Read the display string back: from its end, presentation forms to
        // letters, each letter's marks after it.
        std::u32string readBack;
        std::u32string pendingMarks;
        for (std::size_t i = shown.size(); i-- > 0;) {
            const char32_t c = shown[i];
            EXPECT_NE(c, U'\uFEFF') << logical;
            EXPECT_NE(c, U'\u200B') << logical;
            if (IsMark(c)) {
                pendingMarks.insert(pendingMarks.begin(), c);
                continue;
            }
            // Every Arabic letter of these texts has a presentation form.
            EXPECT_FALSE(c >= 0x0620 && c <= 0x064A) << logical << ": letter U+" << std::hex << +c << " left unshaped";
            const auto it = Letters().find(c);
            const std::u32string letters = it != Letters().end() ? it->second : std::u32string(1, c);
            readBack += letters + pendingMarks;
            pendingMarks.clear();
        }
        std::u32string expected;
        for (char32_t c : Chars(logical)) expected.push_back(c);
        // Marks of a lam-alef are shown after the ligature.
        for (std::size_t i = 0; i + 2 < expected.size(); ++i)
            if (expected[i] == kLam && IsMark(expected[i + 1]) && LamAlefLigature(expected[i + 2], false, false))
                std::swap(expected[i + 1], expected[i + 2]);
        EXPECT_EQ(readBack, expected) << logical;
    }
}

TEST(DisplayText, InvalidBytesAreDropped) {
    // A stray continuation byte, a truncated sequence, an overlong form and a surrogate.
    EXPECT_EQ(ShapeForDisplay("a\x80" "b\xE0\x80" "c\xC0\xAF" "d\xED\xA0\x80" "e"), "abcde");
    EXPECT_EQ(ShapeForDisplay("\xD8"), "");
}

TEST(Bidi, LineRunsAreListedInDisplayOrder) {
    BidiParagraph p;
    // Arabic word, space, Latin word, space, Arabic word: an RTL paragraph.
    const std::vector<char32_t> text = Chars("\u0628\u0627 ab \u0628\u0627");
    p.Analyse(text);
    ASSERT_TRUE(p.BaseRightToLeft());
    std::vector<BidiRun> runs;
    p.VisualRuns(0, static_cast<std::uint32_t>(text.size()), runs);
    // Left to right on screen: the last Arabic word, the Latin word, the first Arabic word.
    const std::vector<BidiRun> expected = {{5, 8, 1}, {3, 5, 2}, {0, 3, 1}};
    EXPECT_EQ(runs, expected);

    // A left-to-right paragraph keeps an Arabic word in place, reversed inside.
    const std::vector<char32_t> ltr = Chars("go \u0628\u0627 now  ");
    p.Analyse(ltr);
    EXPECT_FALSE(p.BaseRightToLeft());
    runs.clear();
    p.VisualRuns(0, static_cast<std::uint32_t>(ltr.size()), runs);
    const std::vector<BidiRun> expectedLtr = {{0, 3, 0}, {3, 5, 1}, {5, 11, 0}};
    EXPECT_EQ(runs, expectedLtr);
}
