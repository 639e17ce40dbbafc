#pragma once
// A value or an error text, for operations on outside data (files, streams)
// that fail as a matter of course. Stands in for std::expected until the
// project moves to C++23. Reading the value of a failed result (or the error
// of a successful one) is a programmer's mistake and asserts.
#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace platform {

struct Error {
    std::string message;
};

inline Error MakeError(std::string message) { return Error{std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error.message)) {}

    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }

    T& Value() & {
        assert(Ok());
        return *value_;
    }
    const T& Value() const& {
        assert(Ok());
        return *value_;
    }
    T&& Value() && {
        assert(Ok());
        return std::move(*value_);
    }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

    const std::string& ErrorText() const {
        assert(!Ok());
        return error_;
    }

private:
    std::optional<T> value_;
    std::string error_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : failed_(true), error_(std::move(error.message)) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    const std::string& ErrorText() const {
        assert(!Ok());
        return error_;
    }

private:
    bool failed_ = false;
    std::string error_;
};

}  // namespace platform
