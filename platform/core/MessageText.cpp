/*
 * Makes outside text printable on one line. Echo steps through the value one UTF-8 sequence at a
 * time with DecodeUtf8, copies what is harmless to print, escapes the rest and stops at the
 * character limit. GroupedCount then formats the full byte size for the clipping note.
 */
#include "platform/core/MessageText.h"

namespace platform {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendByte(std::string& out, unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

// Length of the UTF-8 sequence starting at `at` and its code point; 0 when
// the bytes there are not well-formed UTF-8.
std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[at]);
    std::size_t len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // The lead byte's high bits give the length, its low bits start the code point, and min is the
    // smallest code point that needs that length.
    if ((b0 & 0xE0) == 0xC0) len = 2, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0) len = 3, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0) len = 4, cp = b0 & 0x07, min = 0x10000;
    else return 0;
    // A sequence cut off by the end of the text is malformed; this also keeps the loop below
    // inside the view.
    if (at + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[at + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values past the Unicode range and surrogates. For example, C0 80
    // decodes to 0, which is below 0x80, so a NUL cannot slip in as two bytes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Code points that move or hide text when printed: C1 controls, line and
// paragraph separators, and the bidirectional overrides and isolates.
bool IsInvisibleControl(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string Echo(std::string_view value, std::size_t maxChars) {
    std::string out;
    // Bounded by the limit rather than the input, so a huge value does not reserve its own size.
    // Escapes may still grow the string beyond this.
    out.reserve(value.size() < maxChars ? value.size() : maxChars + 16);
    std::size_t chars = 0;
    std::size_t at = 0;
    while (at < value.size()) {
        // Tested only while input remains, so a value of exactly maxChars characters is not
        // clipped. An escape counts as one character, however long it prints.
        if (chars == maxChars) {
            out += "\xE2\x80\xA6(" + GroupedCount(value.size()) + " bytes)";
            return out;
        }
        const auto c = static_cast<unsigned char>(value[at]);
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(value, at, cp);
        if (len == 0) {
            AppendByte(out, c);
            // Moves on by a single byte, so a valid character right after a bad byte is still
            // recognised.
            ++at;
        } else if (len == 1) {
            switch (c) {
                case '\n': out += "\\n"; break;
                case '\t': out += "\\t"; break;
                case '\r': out += "\\r"; break;
                case '\0': out += "\\0"; break;
                case '\\': out += "\\\\"; break;
                default:
                    if (c < 0x20 || c == 0x7F) AppendByte(out, c);
                    else out += static_cast<char>(c);
            }
            ++at;
        } else {
            if (IsInvisibleControl(cp)) {
                out += "\\u{";
                // Four hex digits suffice, since the highest code point IsInvisibleControl accepts
                // is 0x2069.
                for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
                out += "}";
            } else {
                out.append(value.substr(at, len));
            }
            at += len;
        }
        ++chars;
    }
    return out;
}

std::string GroupedCount(std::size_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes wherever the digits left are a multiple of three: 1234567 gets one with six
        // left and one with three left. The i > 0 test keeps 123 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace platform
