#pragma once
// Shaping outside values for messages. A value read from a file is echoed
// back to whoever fixes that file, so it must stay readable: a 10 MB name is
// clipped, and control characters are written as escapes instead of breaking
// the line (a newline) or cutting it short (a NUL, for C-string consumers).
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Values longer than this many characters are clipped in messages.
inline constexpr std::size_t kEchoedChars = 80;
// Lists of problems keep this many in full and count the rest.
inline constexpr std::size_t kListedProblems = 50;

// `value` with \n, \t, \r, \0, \\ and other control bytes escaped (\xNN),
// other control code points as \u{NNNN}, bytes that are not UTF-8 as \xNN, and
// clipped after `maxChars` characters with "…(N bytes)" naming the full size.
std::string Echo(std::string_view value, std::size_t maxChars = kEchoedChars);

// 999950 -> "999,950".
std::string GroupedCount(std::size_t n);

}  // namespace platform
