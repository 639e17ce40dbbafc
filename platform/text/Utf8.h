#pragma once
// UTF-8 decoding and encoding for the text pipeline. Invalid, overlong or
// truncated sequences and surrogates are dropped, not replaced, so text
// coming from outside never yields code points the shaper has to guess at.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// Appends the code points of `utf8` to `out`; when `offsets` is given, the
// byte offset of each appended code point is appended to it as well.
void DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out, std::vector<std::uint32_t>* offsets = nullptr);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform::text
