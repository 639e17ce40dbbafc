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

    explicit operator bool() const { return ok; }
};

// Nesting deeper than this is refused, so later recursive walks stay shallow.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses a whole JSON document (a leading UTF-8 byte-order mark is allowed).
JsonParseResult ParseJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

}  // namespace platform
