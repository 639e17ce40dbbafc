/*
 * Turns JSON text into a document or an error message, in a lenient and a strict form. Both forms
 * first scan the raw text with NestingDepth() and refuse it before building anything if the
 * brackets go too deep. ParseJson() then uses the library's own parser, while ParseJsonFile() also
 * looks for NUL bytes and feeds the library's parse events to StrictBuilder, which grows the tree
 * itself so that it can stop at a repeated key. An event method that returns false ends the parse.
 */
#include "platform/net/Json.h"

#include <vector>

#include "platform/core/MessageText.h"

namespace platform {
namespace detail {
namespace {

// Deepest bracket nesting outside strings; stops counting once over `limit`.
std::size_t NestingDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    // Quotes and escapes are tracked so that brackets inside strings do not count: in "\"[" the
    // escaped quote does not end the string and the bracket is skipped. [[1],[2]] gives 2.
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
            // Returning limit + 1 is enough, as the callers only compare the result with the
            // limit.
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

// Builds the document like the library's own parser, and refuses a key that
// its object already holds, naming the JSON path of the repeat.
class StrictBuilder {
public:
    using json = nlohmann::json;

    json root;
    std::string error;
    std::string path = "$";

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(json::number_integer_t v) { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
    bool string(json::string_t& v) { return Put(std::move(v)); }
    bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Inserts the key with a null value and keeps its address in slot for the value event that
    // follows. The repeat check has to come before the insert, after which the key would be found
    // every time.
    bool key(json::string_t& k) {
        Frame& top = stack_.back();
        if (top.value->contains(k)) {
            path = PathTo(k);
            error = "the key '" + Echo(k) + "' appears twice in one object";
            return false;
        }
        top.key = k;
        top.slot = &(*top.value)[k];
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = ClipLastRead(e.what());
        return false;
    }

private:
    // One open container. value points into the tree under root and stays valid because only the
    // innermost container grows: an outer array gets no new element, and so no reallocation, until
    // the inner one is closed.
    struct Frame {
        json* value;
        std::string key;       // objects: the key being read
        json* slot = nullptr;  // objects: where its value goes
    };

    // Puts a value where the parse stands: at the root when nothing is open, at the end of an open
    // array, or in the slot left by key(). Open() needs the returned address for its frame, since
    // the argument itself is moved from.
    json* Place(json&& v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& top = stack_.back();
        if (top.value->is_array()) {
            top.value->push_back(std::move(v));
            return &top.value->back();
        }
        *top.slot = std::move(v);
        return top.slot;
    }
    bool Put(json&& v) {
        Place(std::move(v));
        return true;
    }
    bool Open(json&& v) {
        stack_.push_back(Frame{Place(std::move(v))});
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }
    // Walks the outer frames only, as the innermost object holds the repeat and `key` names the
    // last segment. An array's current index is its size less one, because the open element is
    // already appended: {"a":[{},{"b":1,"b":2}]} gives $.a[1].b.
    std::string PathTo(const std::string& key) const {
        std::string p = "$";
        for (std::size_t i = 0; i + 1 < stack_.size(); ++i) {
            const Frame& f = stack_[i];
            p += f.value->is_array() ? "[" + std::to_string(f.value->size() - 1) + "]" : JsonKeySegment(f.key);
        }
        return p + JsonKeySegment(key);
    }
    // The library quotes the whole token it stopped in ("last read: '...'"),
    // which for an unterminated text is the rest of the file.
    static std::string ClipLastRead(std::string message) {
        static constexpr std::string_view kLastRead = "last read: '";
        const auto at = message.find(kLastRead);
        if (at == std::string::npos) return message;
        const auto start = at + kLastRead.size();
        auto end = message.find("'", start);
        // Without a closing quote the token runs to the end of the message, and the last substr()
        // adds nothing.
        if (end == std::string::npos) end = message.size();
        return message.substr(0, start) + Echo(std::string_view(message).substr(start, end - start)) +
               message.substr(end);
    }

    std::vector<Frame> stack_;
};

// 1-based line and column of byte `offset`.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') ++line, column = 1;
        else ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace
}  // namespace detail

std::string JsonKeySegment(std::string_view key) {
    bool plain = !key.empty() && key.size() <= kEchoedChars;
    // ASCII ranges keep the result independent of the locale. An empty or overlong key takes the
    // bracket form, and so does a.b, whose dot would otherwise read as a path step.
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) plain = false;
    }
    if (plain) return "." + std::string(key);
    return "[\"" + Echo(key) + "\"]";
}

JsonParseResult ParseJsonFile(std::string_view text, std::size_t maxDepth) {
    JsonParseResult result;
    if (detail::NestingDepth(text, maxDepth) > maxDepth) {
        result.error = "JSON nested deeper than " + std::to_string(maxDepth) + " levels";
        return result;
    }
    // Has to run before the parse, which would take the NUL as the end of the input and could
    // accept the text before it.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        result.error = "a NUL byte at " + detail::LineAndColumn(text, nul) + " (byte " + std::to_string(nul) +
                       " of " + std::to_string(text.size()) + "); a JSON file holds text only";
        return result;
    }
    detail::StrictBuilder builder;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const nlohmann::json::exception& e) {
        builder.error = e.what();
    }
    if (!ok) {
        result.error = builder.error.empty() ? std::string("not a JSON document") : std::move(builder.error);
        result.path = std::move(builder.path);
        return result;
    }
    // The tree leaves the builder only on success, so a stopped parse hands out null and not a
    // half-built document.
    result.value = std::move(builder.root);
    result.ok = true;
    return result;
}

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
        // path keeps its "$" here, so Describe() gives the library's text alone.
        result.error = e.what();
    }
    return result;
}

}  // namespace platform
