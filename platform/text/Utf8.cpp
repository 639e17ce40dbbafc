/*
 * Converts between UTF-8 bytes and code points. DecodeUtf8 reads a lead byte, gathers its
 * continuation bytes and checks the value before appending it; AppendUtf8 does the reverse and
 * leaves checking to its caller.
 */
#include "platform/text/Utf8.h"

namespace platform::text {

void DecodeUtf8(std::string_view s, std::vector<char32_t>& out, std::vector<std::uint32_t>* offsets) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (lead < 0x80) {
            n = 1, c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            n = 2, c = lead & 0x1F, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            n = 3, c = lead & 0x0F, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            n = 4, c = lead & 0x07, min = 0x10000;
        } else {
            ++i;  // stray continuation or invalid lead byte
            continue;
        }
        std::size_t k = 1;
        for (; k < n && i + k < s.size(); ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) break;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            c = (c << 6) | (b & 0x3F);
        }
        if (k < n) {  // truncated: drop the lead and resynchronise on the next byte
            // Skips the bytes accepted so far, at least the lead, and reads the byte that broke
            // the sequence again as a possible lead.
            i += k;
            continue;
        }
        // `min` rejects overlong forms: C1 81 decodes to 0x41, below the 0x80 a two-byte sequence
        // must reach.
        const bool valid = c >= min && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (valid) {
            out.push_back(c);
            if (offsets) offsets->push_back(static_cast<std::uint32_t>(i));
        }
        i += n;
    }
}

// Picks the shortest form by range; `c` must be a valid code point, at most 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace platform::text
