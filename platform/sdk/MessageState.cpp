/*
 * Converts dialog results to text and back, with one switch of names serving both directions.
 */
#include "platform/sdk/MessageState.h"

namespace platform {

const char* MessageStateName(MessageState state) {
    switch (state) {
        case MessageState::OK: return "OK";
        case MessageState::YES: return "YES";
        case MessageState::NO: return "NO";
        case MessageState::RATED: return "RATED";
        case MessageState::REMIND: return "REMIND";
        case MessageState::DECLINED: return "DECLINED";
        case MessageState::CLOSED: return "CLOSED";
    }
    return "?";
}

std::optional<MessageState> ParseMessageState(std::string_view name) {
    // Tries the values 0 to 6 through MessageStateName; matching is exact, so "ok" gives nullopt.
    // A new enumerator needs this bound raised.
    for (int i = 0; i <= 6; ++i) {
        const auto state = static_cast<MessageState>(i);
        if (name == MessageStateName(state)) return state;
    }
    return std::nullopt;
}

}  // namespace platform
