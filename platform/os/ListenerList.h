#pragma once
// Callbacks registered with a token and removed by it. Raise() walks a
// snapshot: a listener added during a raise is called from the next one; a
// listener removed during a raise is not called any more. An exception thrown
// by a listener is logged and the remaining listeners still run.
// Not thread-safe; the owner serialises access.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

using ListenerToken = std::uint64_t;  // 0 is never a valid token

template <typename... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;

    // `name` appears in the error line of a throwing listener.
    explicit ListenerList(std::string name = "listener") : name_(std::move(name)) {}

    ListenerToken Add(Listener listener) {
        const ListenerToken token = ++lastToken_;
        entries_.push_back({token, std::move(listener)});
        return token;
    }

    // Returns false when the token is unknown (already removed).
    bool Remove(ListenerToken token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->token == token) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    bool Contains(ListenerToken token) const {
        for (const auto& e : entries_)
            if (e.token == token) return true;
        return false;
    }

    std::size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

    void Raise(Args... args) {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& entry : snapshot) {
            if (!Contains(entry.token)) continue;
            try {
                entry.listener(args...);
            } catch (const std::exception& e) {
                Log::Error(name_ + " failed: " + e.what());
            } catch (...) {
                Log::Error(name_ + " failed");
            }
        }
    }

private:
    struct Entry {
        ListenerToken token;
        Listener listener;
    };
    std::string name_;
    std::vector<Entry> entries_;
    ListenerToken lastToken_ = 0;
};

}  // namespace platform
