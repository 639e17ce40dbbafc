#pragma once
// Right-to-left text for display: Arabic letters are joined into their
// contextual presentation forms and the paragraph is reordered from logical
// to visual order (Unicode bidirectional algorithm, through FriBidi).
// Left-to-right runs inside (numbers, Latin words) keep their order.
// Input and output are UTF-8; invalid bytes are dropped.
#include <string>
#include <string_view>

namespace platform {

class RtlShaper {
public:
    // Visual-order, shaped text. Each line is shaped on its own.
    static std::string Shape(std::string_view logicalUtf8);
    // True when the text holds any strong right-to-left character.
    static bool HasRightToLeft(std::string_view utf8);
};

}  // namespace platform
