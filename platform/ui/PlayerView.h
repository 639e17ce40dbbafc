#pragma once
// What a player would see, as plain text: panels that open, lines spoken,
// information shown, the outcome of a mission. The game reports them; a
// headless run prints them, so a session can be followed without a screen.
// Not on any per-frame path: reports come from one-off UI changes.
#include <functional>
#include <string>
#include <string_view>

#include "platform/os/ListenerList.h"

namespace platform {

class Engine;

enum class SeenKind { Panel, Line, Info, Outcome };

const char* SeenKindName(SeenKind kind);

class PlayerView {
public:
    using Listener = std::function<void(SeenKind, std::string_view)>;

    ListenerToken Subscribe(Listener listener) { return listeners_.Add(std::move(listener)); }
    bool Unsubscribe(ListenerToken token) { return listeners_.Remove(token); }
    void Report(SeenKind kind, std::string_view text) { listeners_.Raise(kind, text); }

    // Reports to `engine`'s view; nothing when the engine has none.
    static void Report(Engine& engine, SeenKind kind, std::string_view text);

private:
    ListenerList<SeenKind, std::string_view> listeners_{"player view listener"};
};

}  // namespace platform
