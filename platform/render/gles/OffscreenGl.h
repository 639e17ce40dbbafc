#pragma once
// A GLES 3.0 context without a window or display server: EGL on Mesa's
// surfaceless platform (its software rasteriser when there is no GPU),
// drawing into a framebuffer object of a fixed size. Used for screenshots
// and image tests.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gles {

class OffscreenGl {
public:
    OffscreenGl() = default;
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // Creates the context and a width x height target and makes them
    // current; false with `error` when EGL or GLES 3.0 is not available.
    bool Create(int width, int height, std::string& error);
    // Destroys the context as a phone's pause can: every GL object is gone.
    void Destroy();
    bool IsCreated() const { return context_ != nullptr; }
    // Makes the target the current draw framebuffer (after the renderer bound others).
    void Bind() const;
    unsigned Framebuffer() const { return fbo_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changes the target's size (same context).
    void Resize(int width, int height);
    // The target's pixels, RGBA, rows from the top.
    void ReadPixels(std::vector<std::uint8_t>& rgba) const;

private:
    void CreateTarget();
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// "renderer | version" of the current context (GL_RENDERER and GL_VERSION,
// the latter naming Mesa's version on Mesa).
std::string DescribeContext();

}  // namespace platform::gles
