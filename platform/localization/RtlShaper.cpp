/*
 * Passes shaping straight to the text library; the right-to-left test decodes to code points and
 * stops at the first strong one, so empty text gives false.
 */
#include "platform/localization/RtlShaper.h"

#include <vector>

#include "platform/text/Bidi.h"
#include "platform/text/DisplayText.h"
#include "platform/text/Utf8.h"

namespace platform {

std::string RtlShaper::Shape(std::string_view logicalUtf8) { return text::ShapeForDisplay(logicalUtf8); }

bool RtlShaper::HasRightToLeft(std::string_view utf8) {
    std::vector<char32_t> chars;
    text::DecodeUtf8(utf8, chars);
    for (char32_t c : chars)
        if (text::BidiParagraph::IsStrongRightToLeft(c)) return true;
    return false;
}

}  // namespace platform
