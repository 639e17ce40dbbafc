#pragma once
// The developer overlay of `tavrel play`, toggled with F1: frame times, the
// object tree of the loaded scenes with every component's reflected fields,
// and the analytics and ad events as they arrive. Dear ImGui, drawn with a
// small GLES 3.0 pass of its own over the frame.
#include <SDL2/SDL_events.h>

#include <memory>

namespace platform {
class Engine;
}

namespace app {

class DevOverlay {
public:
    // Needs the GL context current; `engine` outlives the overlay.
    explicit DevOverlay(platform::Engine& engine);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    bool Visible() const { return visible_; }
    void Toggle() { visible_ = !visible_; }
    // F1 toggles; while visible, mouse events over its windows are its own.
    // Returns true when the game must not see the event.
    bool Handle(const SDL_Event& event);
    // Builds and draws the overlay into the bound framebuffer (when visible).
    void Draw(float frameSeconds, int width, int height);

private:
    struct State;
    std::unique_ptr<State> state_;
    bool visible_ = false;
};

}  // namespace app
