/*
 * Runs FriBidi over a paragraph and turns the resulting levels into runs. Analyse must come first:
 * it stores the character types, levels and base direction that VisualRuns reads for each line cut
 * from that paragraph. VisualRuns changes none of that state, so several lines can be laid out
 * after one analysis, with indices that refer to the whole paragraph. The static helpers work on
 * single characters and need no analysis.
 */
#include "platform/text/Bidi.h"

#include <fribidi.h>

#include <algorithm>

namespace platform::text {

void BidiParagraph::Analyse(std::span<const char32_t> text) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    text_.assign(text.begin(), text.end());
    types_.resize(text.size());
    brackets_.resize(text.size());
    levels_.assign(text.size(), 0);
    runs_.clear();
    baseRtl_ = false;
    if (text.empty()) return;
    static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text_.data());
    fribidi_get_bidi_types(chars, n, types_.data());
    fribidi_get_bracket_types(chars, n, types_.data(), brackets_.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    static_assert(sizeof(FriBidiLevel) == sizeof(std::uint8_t));
    const FriBidiLevel max = fribidi_get_par_embedding_levels_ex(
        types_.data(), brackets_.data(), n, &base, reinterpret_cast<FriBidiLevel*>(levels_.data()));
    // FriBidi returns the highest level plus one, so plain left-to-right text gives 1 and zero can
    // only mean failure. The levels are then overwritten, since their contents cannot be relied
    // on.
    if (max == 0) {  // FriBidi could not resolve the paragraph: show it in logical order
        std::fill(levels_.begin(), levels_.end(), std::uint8_t{0});
        base = FRIBIDI_PAR_LTR;
    }
    baseRtl_ = FRIBIDI_DIR_TO_LEVEL(base) != 0;
    std::uint32_t start = 0;
    // i runs one past the last level so that the final run is closed too. Levels 0 0 1 1 0 give
    // [0,2) at 0, [2,4) at 1 and [4,5) at 0.
    for (std::uint32_t i = 1; i <= levels_.size(); ++i) {
        if (i == levels_.size() || levels_[i] != levels_[start]) {
            runs_.push_back({start, i, levels_[start]});
            start = i;
        }
    }
}

void BidiParagraph::VisualRuns(std::uint32_t start, std::uint32_t end, std::vector<BidiRun>& out) const {
    end = std::min<std::uint32_t>(end, static_cast<std::uint32_t>(levels_.size()));
    if (start >= end) return;
    const std::uint8_t baseLevel = baseRtl_ ? 1 : 0;
    // Trailing whitespace goes to the paragraph level.
    std::uint32_t contentEnd = end;
    while (contentEnd > start && FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(types_[contentEnd - 1])) --contentEnd;
    // Runs already in `out` belong to the caller; merging and reversing both stay at or after this
    // index.
    const std::size_t first = out.size();
    // With no odd level minOdd stays 255, so the reversal loop never starts and the runs keep
    // logical order.
    std::uint8_t maxLevel = 0, minOdd = 255;
    auto add = [&](std::uint32_t s, std::uint32_t e, std::uint8_t level) {
        if (!out.empty() && out.size() > first && out.back().level == level && out.back().end == s)
            out.back().end = e;
        else
            out.push_back({s, e, level});
        maxLevel = std::max(maxLevel, level);
        if (level & 1) minOdd = std::min(minOdd, level);
    };
    for (std::uint32_t i = start; i < contentEnd;) {
        std::uint32_t j = i + 1;
        while (j < contentEnd && levels_[j] == levels_[i]) ++j;
        add(i, j, levels_[i]);
        i = j;
    }
    // Joins the preceding run when that already has the paragraph level, otherwise becomes a run
    // of its own.
    if (contentEnd < end) add(contentEnd, end, baseLevel);
    // Reverse every maximal sequence at or above each level, from the highest
    // level down to the lowest odd one.
    for (int k = maxLevel; k >= minOdd && k >= 1; --k) {
        std::size_t i = first;
        while (i < out.size()) {
            if (out[i].level < k) {
                ++i;
                continue;
            }
            // For runs A, B, C at levels 1, 2, 1, the pass at k = 2 reverses B alone and changes
            // nothing; k = 1 takes all three and gives C, B, A.
            std::size_t j = i;
            while (j < out.size() && out[j].level >= k) ++j;
            std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

char32_t BidiParagraph::Mirror(char32_t c) {
    FriBidiChar m = 0;
    return fribidi_get_mirror_char(c, &m) ? static_cast<char32_t>(m) : c;
}

bool BidiParagraph::IsStrongRightToLeft(char32_t c) {
    const FriBidiCharType t = fribidi_get_bidi_type(c);
    // Both bits are required: a Latin letter is strong but not right to left, so it fails.
    return FRIBIDI_IS_RTL(t) && FRIBIDI_IS_STRONG(t);
}

}  // namespace platform::text
