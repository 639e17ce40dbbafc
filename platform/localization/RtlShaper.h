#pragma once
// Right-to-left text for display as a string: Arabic letters joined into
// their contextual presentation forms (lam + alef as one ligature, marks kept
// on their letter) and each line reordered from logical to display order.
// Left-to-right runs inside (numbers, Latin words) keep their order. This is
// the same text the font path draws (platform/text). Input and output are
// UTF-8; invalid bytes are dropped.
#include <string>
#include <string_view>

namespace platform {

class RtlShaper {
public:
    // Display-order, shaped text. Each line is shaped on its own.
    static std::string Shape(std::string_view logicalUtf8);
    // True when the text holds any strong right-to-left character.
    static bool HasRightToLeft(std::string_view utf8);
};

}  // namespace platform
