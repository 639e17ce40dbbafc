#pragma once
// A text element. With `richText` on, the text may carry tags such as
// <b>, <i>, <color=#RRGGBB>, <size=N>, which are markup, not visible
// characters (see RichText). Text is UTF-8.
#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // points, >= 1
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    std::string font;  // font resource name; "" = the default font

    const std::string& GetText() const { return text; }
    // Copies into the existing buffer (no allocation once it is large enough).
    void SetText(const std::string& value) { text.assign(value); }
    void SetText(const char* value) { text.assign(value); }
    // The characters a reader sees: tags removed when richText is on.
    std::string VisibleText() const;

    static void Describe(TypeBuilder<Text>& t);
};

}  // namespace platform
