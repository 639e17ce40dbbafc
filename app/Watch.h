#pragma once
// One `--watch` of `tavrel run`:
//   PATH                   the position of the object at PATH, every second;
//   PATH:Component.field   a reflected field of that object's component
//                          (e.g. HUD/Timer:Text.text), every second and in
//                          every frame in which its value changed, with the
//                          time in hundredths of a second.
// The component type and field are resolved in the reflection registry once,
// at start, to the field's text accessor; a frame reads the value through it
// into a kept buffer (no name lookup, no allocation once the buffers have
// grown). The object is looked up by path only on whole seconds, until found
// and again after it is gone.
#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace platform {
class Component;
class Engine;
struct FieldInfo;
struct TypeInfo;
}  // namespace platform

namespace app {

class Watch {
public:
    // Parses `request`; on a bad request returns false with a one-line reason in
    // `error` (naming the request, and the fields of the type when the field is
    // unknown).
    static bool Parse(const std::string& request, Watch& out, std::string& error);

    const std::string& Request() const { return request_; }
    bool WatchesField() const { return field_ != nullptr; }

    // Called once per frame after the frame ran; `wholeSecond` on frames
    // that end a second of play. Returns the line to log this frame, or an
    // empty view. The view stays valid until the next call.
    std::string_view Observe(const platform::Engine& engine, bool wholeSecond);

private:
    bool Resolve(const platform::Engine& engine);
    void Line(const platform::Engine& engine, std::string_view value);

    std::string request_;
    std::string path_;
    const platform::TypeInfo* type_ = nullptr;   // field watches: the component type
    const platform::TypeInfo* owner_ = nullptr;  // the type that declares the field
    const platform::FieldInfo* field_ = nullptr;
    platform::Ref<platform::Component> target_;
    const void* self_ = nullptr;  // target_ as the declaring type, while target_ lives
    std::string current_;
    std::string last_;
    bool seen_ = false;  // last_ holds a value read from the current target
    std::string line_;
};

}  // namespace app
