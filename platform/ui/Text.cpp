/*
 * Works out what a reader sees of a text element and registers the component together with the
 * names of its anchor values.
 */
#include "platform/ui/Text.h"
#include "platform/core/Reflection.h"

#include "platform/ui/RichText.h"

namespace platform {

// Returns a fresh string on each call. "<b>Hi</b>" gives "Hi" with richText on; with it off, the
// tags count as visible and stay.
std::string Text::VisibleText() const { return richText ? RichText::Strip(text) : text; }

// SetText is overloaded, so the cast is needed to select the std::string version. The
// reading-order strings are not described; SetDisplayText fills them at run time.
void Text::Describe(TypeBuilder<Text>& t) {
    t.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("font", &Text::font)
        .Method("SetText", static_cast<void (Text::*)(const std::string&)>(&Text::SetText));
}

}  // namespace platform

using platform::Text;
using platform::TextAnchor;
TAVREL_REGISTER_ENUM(TextAnchor, {{"UpperLeft", TextAnchor::UpperLeft},
                                  {"UpperCenter", TextAnchor::UpperCenter},
                                  {"UpperRight", TextAnchor::UpperRight},
                                  {"MiddleLeft", TextAnchor::MiddleLeft},
                                  {"MiddleCenter", TextAnchor::MiddleCenter},
                                  {"MiddleRight", TextAnchor::MiddleRight},
                                  {"LowerLeft", TextAnchor::LowerLeft},
                                  {"LowerCenter", TextAnchor::LowerCenter},
                                  {"LowerRight", TextAnchor::LowerRight}})
TAVREL_REGISTER_COMPONENT(Text)
