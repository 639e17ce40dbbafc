/*
 * Cleans a text byte by byte in one pass, after skipping the leading junk; a text of nothing but
 * junk gives an empty name.
 */
#include "ads/engagement/EventNameFilter.h"

namespace ads::detail {
namespace {
bool IsLeadingJunk(char c) { return c == '.' || c == ' ' || (c >= '0' && c <= '9'); }
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

std::string FilterEventName(std::string_view str) {
    std::size_t start = 0;
    while (start < str.size() && IsLeadingJunk(str[start])) ++start;
    std::string out;
    out.reserve(str.size() - start);
    bool inRun = false;
    for (std::size_t i = start; i < str.size(); ++i) {
        // A space becomes a valid character before the test, so it ends a run: "3. Win!! x2" gives
        // "Win__x2", one '_' for the marks and one for the space.
        const char c = str[i] == ' ' ? '_' : str[i];
        if (IsNameChar(c)) {
            out.push_back(c);
            inRun = false;
        } else if (!inRun) {
            out.push_back('_');
            inRun = true;
        }
    }
    return out;
}

}  // namespace ads::detail
