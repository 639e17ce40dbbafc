#include "platform/localization/RtlShaper.h"

#include <fribidi.h>

#include <vector>

namespace platform {

namespace {

std::vector<FriBidiChar> ToUnicode(std::string_view utf8) {
    std::vector<FriBidiChar> out(utf8.size() + 1);
    const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                         static_cast<FriBidiStrIndex>(utf8.size()), out.data());
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

void AppendUtf8(std::string& out, const std::vector<FriBidiChar>& chars) {
    if (chars.empty()) return;
    std::vector<char> buf(chars.size() * 4 + 1);
    const FriBidiStrIndex n = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, chars.data(),
                                                         static_cast<FriBidiStrIndex>(chars.size()), buf.data());
    out.append(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

void ShapeLine(std::string_view line, std::string& out) {
    std::vector<FriBidiChar> logical = ToUnicode(line);
    if (logical.empty()) return;
    std::vector<FriBidiChar> visual(logical.size());
    FriBidiParType base = FRIBIDI_PAR_ON;  // direction from the first strong character
    // log2vis joins Arabic letters into presentation forms and reorders.
    if (!fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()), &base, visual.data(), nullptr,
                         nullptr, nullptr)) {
        AppendUtf8(out, logical);
        return;
    }
    // Shaping may turn a letter pair into one ligature and leave a filler.
    std::vector<FriBidiChar> kept;
    kept.reserve(visual.size());
    for (FriBidiChar c : visual)
        if (c != 0xFEFF && c != 0x200B) kept.push_back(c);
    AppendUtf8(out, kept);
}

}  // namespace

std::string RtlShaper::Shape(std::string_view logicalUtf8) {
    std::string out;
    out.reserve(logicalUtf8.size() + 8);
    std::size_t start = 0;
    while (start <= logicalUtf8.size()) {
        const std::size_t nl = logicalUtf8.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? logicalUtf8.size() : nl;
        ShapeLine(logicalUtf8.substr(start, end - start), out);
        if (nl == std::string_view::npos) break;
        out.push_back('\n');
        start = nl + 1;
    }
    return out;
}

bool RtlShaper::HasRightToLeft(std::string_view utf8) {
    for (FriBidiChar c : ToUnicode(utf8)) {
        const FriBidiCharType t = fribidi_get_bidi_type(c);
        if (FRIBIDI_IS_RTL(t) && FRIBIDI_IS_STRONG(t)) return true;
    }
    return false;
}

}  // namespace platform
