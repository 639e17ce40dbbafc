#pragma once
// Percent-encoding for pieces of addresses built from outside data.
#include <string>
#include <string_view>

namespace ads::detail {

// Everything except the unreserved characters (A-Z a-z 0-9 - . _ ~) becomes
// %XX, so the result is one path segment or one query value, never more.
std::string EscapeUrlComponent(std::string_view text);

}  // namespace ads::detail
