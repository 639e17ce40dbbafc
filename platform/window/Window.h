#pragma once
// A window with an OpenGL ES 3.0 context, over SDL2 (which also runs on
// phones). Without a display, SDL's "offscreen" video driver can be chosen
// (SDL_VIDEODRIVER=offscreen) for tests of the event path. SDL's video and
// GL driver, started by the first window, stay up until the process ends.
#include <string>

#include <SDL2/SDL_events.h>

namespace platform {

struct WindowOptions {
    int width = 1280;  // pixels
    int height = 720;
    std::string title = "Tavrel";
    bool resizable = true;
    bool hidden = false;
    bool withGl = true;  // false: a window for events only
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window (and its GL context, made current); false with `error`.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }
    // The drawable size in pixels.
    int Width() const;
    int Height() const;
    // Drawable pixels per window unit (1 unless the display is high-density).
    float PixelScale() const;
    // Next pending event; false when none.
    bool Poll(SDL_Event& event);
    void Present();
    // SDL's video driver in use ("x11", "wayland", "offscreen", ...).
    std::string DriverName() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace platform
