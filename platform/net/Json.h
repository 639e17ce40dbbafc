#pragma once
// JSON for outside data (downloads, config files). Nothing here throws on bad
// input: failures come back as error text.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/net/JsonRecordReader.h"

namespace platform {

struct JsonParseResult {
    bool ok = false;
    nlohmann::json value;  // null unless ok
    std::string error;     // empty when ok; else where and why parsing stopped
    std::string path = "$";  // JSON path of a repeated key; "$" for other failures

    explicit operator bool() const { return ok; }
    // The error with its JSON path when that says more than "$".
    std::string Describe() const { return path == "$" ? error : path + ": " + error; }
};

// Nesting deeper than this is refused, so later recursive walks stay shallow.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses a whole JSON document (a leading UTF-8 byte-order mark is allowed).
// The rule for documents from peers (downloads): a key repeated in one object
// keeps its last value, and the parser stops at a NUL byte as at the end.
JsonParseResult ParseJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// The rule for files this program's makers write (scenes, templates,
// controllers, timelines, config, profiles): as ParseJson, and a key repeated
// in one object or a NUL byte anywhere is refused, since either means the
// file does not say what its author sees (an editor shows one of the two
// values; bytes after a NUL are dropped unseen).
JsonParseResult ParseJsonFile(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// A JSON path segment for an object key: ".name", or ["any text"] (escaped
// and clipped) for keys that are not plain words.
std::string JsonKeySegment(std::string_view key);

}  // namespace platform
