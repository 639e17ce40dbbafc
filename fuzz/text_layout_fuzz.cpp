// libFuzzer target for text from outside (localization tables, downloaded
// descriptors shown in the UI): any bytes must give a valid UTF-8 display
// string and a layout whose quads stay in the atlas, never a crash. The
// first byte picks the wrap width and the size.
// Built by the `fuzz` preset (clang): ./build/fuzz/text_layout_fuzz fuzz/corpus/text_layout_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/DisplayText.h"
#include "platform/text/FontSet.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf8.h"

namespace {

struct Fonts {
    platform::text::FontSet fonts;
    platform::text::GlyphAtlas atlas{512, 2};
    bool open = false;
    Fonts() {
        std::string error;
        open = fonts.Open(platform::text::FontSet::ResolveDirectory(""), error);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string shown = platform::text::ShapeForDisplay(text);
    std::vector<char32_t> chars;
    platform::text::DecodeUtf8(shown, chars);
    std::string again;
    for (char32_t c : chars) platform::text::AppendUtf8(again, c);
    if (again != shown) std::abort();  // the display string is valid UTF-8

    static Fonts fonts;
    if (!fonts.open) return 0;
    static platform::text::TextLayout layout(fonts.fonts, fonts.atlas, 64);
    platform::text::TextLayoutRequest r;
    r.text = text;
    r.pixelSize = 8 + (data[0] & 0x1F);
    r.wrapWidth = (data[0] & 0x80) ? static_cast<float>(40 + (data[0] & 0x7F) * 4) : 0.0f;
    r.rect = {0, 0, 300, 200};
    std::vector<platform::text::GlyphQuad> quads;
    const platform::text::TextLayoutResult result = layout.Layout(r, quads);
    if (result.quadCount != quads.size()) std::abort();
    for (const auto& q : quads)
        if (q.u0 < 0 || q.v0 < 0 || q.u1 > 1 || q.v1 > 1 || q.u0 > q.u1 || q.v0 > q.v1 ||
            q.page >= fonts.atlas.PageCount())
            std::abort();
    return 0;
}
