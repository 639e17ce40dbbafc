/*
 * Separates markup tags from visible characters by scanning UTF-8 bytes from left to right.
 * TagLengthAt decides whether a tag starts at an offset, and the tokenizer, the stripper and the
 * counter all advance by its answer, so they agree on what is markup. Each tag is judged alone,
 * without matching opening tags to closing ones.
 */
#include "platform/ui/RichText.h"

#include <cstring>

namespace platform {

// The high bits of the lead byte give the length: 0xE2 is 1110 0010, so it starts a three-byte
// sequence.
std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A stray continuation byte ends up here; returning 1 rather than 0 keeps the scanning loops
    // moving forward.
    return 1;
}

namespace {
constexpr const char* kTagNames[] = {"b",   "i",   "u",    "s",    "color", "size", "material",
                                     "quad", "sub", "sup", "mark", "alpha", "font"};

bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

std::size_t RichText::TagLengthAt(std::string_view text, std::size_t offset) {
    if (offset >= text.size() || text[offset] != '<') return 0;
    std::size_t i = offset + 1;
    if (i < text.size() && text[i] == '/') ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && IsNameChar(text[i])) ++i;
    const std::string_view name = text.substr(nameStart, i - nameStart);
    bool known = false;
    for (const char* n : kTagNames) {
        if (name.size() == std::strlen(n)) {
            bool same = true;
            // Setting bit 0x20 lowercases an ASCII letter, and the name holds only letters, so <B>
            // matches "b".
            for (std::size_t k = 0; k < name.size(); ++k)
                if ((name[k] | 0x20) != n[k]) same = false;
            known = known || same;
        }
    }
    if (!known) return 0;
    // A value ("=...") may follow, up to the closing '>' on the same line.
    while (i < text.size() && text[i] != '>' && text[i] != '<' && text[i] != '\n') ++i;
    // Another '<', a line break or the end of the text before '>' means there is no tag, and the
    // first '<' stays ordinary text.
    if (i >= text.size() || text[i] != '>') return 0;
    // For "<b>" at offset 0, i stops at 2 and the length is 3, both brackets included.
    return i + 1 - offset;
}

void RichText::Tokenize(std::string_view text, std::vector<RichTextToken>& out, bool richText) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t tag = richText ? TagLengthAt(text, i) : 0;
        if (tag > 0) {
            out.push_back({i, tag, true});
            i += tag;
            continue;
        }
        std::size_t n = Utf8Length(static_cast<unsigned char>(text[i]));
        // A sequence cut off by the end of the text is shortened to the bytes left, so no token
        // reaches past the end.
        if (i + n > text.size()) n = text.size() - i;
        out.push_back({i, n, false});
        i += n;
    }
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t tag = TagLengthAt(text, i);
        if (tag > 0) {
            i += tag;
            continue;
        }
        // Copying single bytes keeps multi-byte characters whole, because their bytes are all 0x80
        // or above and cannot be mistaken for '<'.
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

std::size_t RichText::VisibleLength(std::string_view text, bool richText) {
    std::size_t count = 0, i = 0;
    while (i < text.size()) {
        const std::size_t tag = richText ? TagLengthAt(text, i) : 0;
        if (tag > 0) {
            i += tag;
            continue;
        }
        // A cut-off last character may carry i past the end; the loop then stops and the character
        // has counted once, as in Tokenize.
        i += Utf8Length(static_cast<unsigned char>(text[i]));
        ++count;
    }
    return count;
}

}  // namespace platform
