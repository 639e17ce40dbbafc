#include "platform/net/Json.h"

namespace platform {
namespace detail {
namespace {

// Deepest bracket nesting outside strings; stops counting once over `limit`.
std::size_t NestingDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

}  // namespace
}  // namespace detail

JsonParseResult ParseJson(std::string_view text, std::size_t maxDepth) {
    JsonParseResult result;
    if (detail::NestingDepth(text, maxDepth) > maxDepth) {
        result.error = "JSON nested deeper than " + std::to_string(maxDepth) + " levels";
        return result;
    }
    try {
        result.value = nlohmann::json::parse(text.begin(), text.end());
        result.ok = true;
    } catch (const nlohmann::json::exception& e) {
        result.value = nullptr;
        result.error = e.what();
    }
    return result;
}

}  // namespace platform
