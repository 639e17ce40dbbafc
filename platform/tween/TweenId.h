#pragma once
// The id of a tween: a text or a whole number (or none). Ids are compared
// only by the by-id calls (kill, restart, play, pause), never per frame.
#include <cstdint>
#include <string>

namespace platform {

struct TweenId {
    enum class Kind : std::uint8_t { None, Text, Number };
    Kind kind = Kind::None;
    std::string text;
    std::int64_t number = 0;

    TweenId() = default;
    TweenId(const char* id) : kind(Kind::Text), text(id ? id : "") {}
    TweenId(std::string id) : kind(Kind::Text), text(std::move(id)) {}
    TweenId(int id) : kind(Kind::Number), number(id) {}
    TweenId(std::int64_t id) : kind(Kind::Number), number(id) {}

    bool IsSet() const { return kind != Kind::None; }
    friend bool operator==(const TweenId& a, const TweenId& b) {
        if (a.kind != b.kind) return false;
        if (a.kind == Kind::Text) return a.text == b.text;
        if (a.kind == Kind::Number) return a.number == b.number;
        return true;
    }
};

}  // namespace platform
