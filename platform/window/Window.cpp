#include "platform/window/Window.h"

#include <SDL2/SDL.h>

namespace platform {

Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& options, std::string& error) {
    Close();
    // The same GL dialect as on a phone: ask for OpenGL ES 3.0 through EGL.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL's video and its GL driver stay up until the process ends, as on a
    // phone: unloading Mesa's driver between windows leaves its allocations
    // unreachable (and the driver is loaded again for the next window anyway).
    static bool videoUp = false;
    if (!videoUp) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SDL cannot start its video: ") + SDL_GetError();
            return false;
        }
        videoUp = true;
        SDL_GL_LoadLibrary(nullptr);  // held for good; a failure shows when a GL window is asked for
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.withGl) {
        flags |= SDL_WINDOW_OPENGL;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        error = std::string("SDL cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    if (options.withGl) {
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
            Close();
            return false;
        }
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        SDL_GL_SetSwapInterval(1);
    }
    return true;
}

void Window::Close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

// The drawable's size in pixels with a GL context (it differs from the
// window's on high-density displays), else the window's.
static void SizeOf(SDL_Window* window, bool withGl, int& w, int& h) {
    w = h = 0;
    if (!window) return;
    if (withGl)
        SDL_GL_GetDrawableSize(window, &w, &h);
    else
        SDL_GetWindowSize(window, &w, &h);
}

int Window::Width() const {
    int w = 0, h = 0;
    SizeOf(window_, context_ != nullptr, w, h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SizeOf(window_, context_ != nullptr, w, h);
    return h;
}

float Window::PixelScale() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w > 0 ? static_cast<float>(Width()) / static_cast<float>(w) : 1.0f;
}

bool Window::Poll(SDL_Event& event) { return SDL_PollEvent(&event) == 1; }

void Window::Present() {
    if (window_ && context_) SDL_GL_SwapWindow(window_);
}

std::string Window::DriverName() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

}  // namespace platform
