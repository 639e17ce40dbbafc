#pragma once
// A text element. With `richText` on, the text may carry tags such as
// <b>, <i>, <color=#RRGGBB>, <size=N>, which are markup, not visible
// characters (see RichText). Text is UTF-8.
#include <string>
#include <string_view>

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
    void SetText(const std::string& value) {
        text.assign(value);
        readingOrder_.clear();
    }
    void SetText(const char* value) {
        text.assign(value);
        readingOrder_.clear();
    }
    // Right-to-left text from the localization path: `text` becomes the
    // display-order string (what logs, watches and tests read) and the font
    // layout gets the same text in reading order, which it shapes itself.
    void SetDisplayText(std::string_view display, std::string_view readingOrder) {
        text.assign(display);
        shapedFrom_.assign(display);
        readingOrder_.assign(readingOrder);
    }
    // What the font layout shapes: the reading-order text while `text` is
    // still the display string it came with, else `text`.
    std::string_view LayoutText() const {
        return !readingOrder_.empty() && text == shapedFrom_ ? std::string_view(readingOrder_) : std::string_view(text);
    }
    // The characters a reader sees: tags removed when richText is on.
    std::string VisibleText() const;

    static void Describe(TypeBuilder<Text>& t);

private:
    std::string readingOrder_;
    std::string shapedFrom_;
};

}  // namespace platform
