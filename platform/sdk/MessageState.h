#pragma once
// The button a native dialog reports when it closes.
#include <optional>
#include <string_view>

namespace platform {

enum class MessageState { OK = 0, YES = 1, NO = 2, RATED = 3, REMIND = 4, DECLINED = 5, CLOSED = 6 };

const char* MessageStateName(MessageState state);  // "OK", "YES", ...
std::optional<MessageState> ParseMessageState(std::string_view name);

}  // namespace platform
