#pragma once
// Rich-text markup helpers shared by Text and the text tweens.
//
// A tag is "<" name [ "=" value ] ">" or "</" name ">" where name is one of
// b, i, u, s, color, size, material, quad, sub, sup, mark, alpha, font. Any
// other "<" is an ordinary character, so "a < b" stays as it is. Offsets are
// byte offsets into UTF-8 text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RichTextToken {
    std::size_t offset = 0;  // byte offset in the source
    std::size_t length = 0;  // bytes
    bool isTag = false;      // a tag, or one visible character (one UTF-8 code point)
};

class RichText {
public:
    // Splits `text` into tags and visible characters (appends to `out`).
    static void Tokenize(std::string_view text, std::vector<RichTextToken>& out, bool richText = true);
    // The visible characters only.
    static std::string Strip(std::string_view text);
    // Number of visible characters (code points).
    static std::size_t VisibleLength(std::string_view text, bool richText = true);
    // Length in bytes of the tag starting at `offset`, 0 when none starts there.
    static std::size_t TagLengthAt(std::string_view text, std::size_t offset);
};

// Number of bytes of the UTF-8 code point starting with byte `lead` (1..4;
// an invalid lead byte counts as one byte).
std::size_t Utf8Length(unsigned char lead);

}  // namespace platform
