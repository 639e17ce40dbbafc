#pragma once
// Bidirectional levels of a paragraph (through FriBidi) and the runs of one
// line in the order they are displayed. Only levels and runs come from here;
// joining and glyph choice belong to the shapers.
#include <cstdint>
#include <span>
#include <vector>

namespace platform::text {

struct BidiRun {
    std::uint32_t start = 0;  // code point index, logical order
    std::uint32_t end = 0;    // one past the last
    std::uint8_t level = 0;   // odd: right to left
    bool RightToLeft() const { return (level & 1) != 0; }
    friend bool operator==(const BidiRun&, const BidiRun&) = default;
};

class BidiParagraph {
public:
    // Resolves the levels of one paragraph (no paragraph separator inside).
    // The base direction is that of the first strong character, left to right
    // when there is none. Storage is reused between calls.
    void Analyse(std::span<const char32_t> text);

    std::span<const std::uint8_t> Levels() const { return levels_; }
    bool BaseRightToLeft() const { return baseRtl_; }
    // Maximal runs of one level, in logical order.
    const std::vector<BidiRun>& LogicalRuns() const { return runs_; }
    // The level runs of the line [start, end) in display order, left to
    // right (appended to `out`). Whitespace at the end of the line takes
    // the paragraph's level, so it never lands inside the line.
    void VisualRuns(std::uint32_t start, std::uint32_t end, std::vector<BidiRun>& out) const;

    // The mirrored form of a bracket-like character shown right to left.
    static char32_t Mirror(char32_t c);
    // True for characters with a strong right-to-left direction.
    static bool IsStrongRightToLeft(char32_t c);

private:
    std::vector<std::uint32_t> types_;
    std::vector<std::uint32_t> brackets_;
    std::vector<std::uint8_t> levels_;
    std::vector<BidiRun> runs_;
    std::vector<char32_t> text_;  // kept for the line-end whitespace rule
    bool baseRtl_ = false;
};

}  // namespace platform::text
