#pragma once
// The displayed string of a text, without fonts: letters in their joined
// presentation forms, lam + alef as one ligature, combining marks kept
// right after their letter, and each line in display order (left to right)
// with mirrored brackets inside right-to-left runs. It is what the font path
// (TextLayout) draws, written as characters, so logs, tests and the
// headless run see the same text a player sees.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/ArabicJoining.h"
#include "platform/text/Bidi.h"

namespace platform::text {

namespace detail {
struct DisplayCharFlags {
    bool transparent;  // a mark (or invisible control) that joining looks through and its letter keeps
    bool hidden;       // a format control: not shown
};
}  // namespace detail

class DisplayShaper {
public:
    // UTF-8 in logical order to UTF-8 in display order; lines ('\n') are
    // shaped one by one. Invalid bytes are dropped.
    std::string Shape(std::string_view logicalUtf8);
    // One paragraph of code points; the display-order result is appended.
    void ShapeLine(std::span<const char32_t> logical, std::vector<char32_t>& out);

private:
    BidiParagraph bidi_;
    std::vector<char32_t> line_;
    std::vector<JoiningForm> forms_;
    std::vector<detail::DisplayCharFlags> info_;
    std::vector<BidiRun> runs_;
    std::vector<char32_t> shaped_;
    std::vector<std::size_t> bounds_;
    std::vector<char32_t> shapedLine_;
};

// A shaper per thread, for one-off strings.
std::string ShapeForDisplay(std::string_view logicalUtf8);

}  // namespace platform::text
