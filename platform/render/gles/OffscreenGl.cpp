/*
 * Sets up an OpenGL ES 3.0 context with no window or EGL surface and gives it a framebuffer made
 * of renderbuffers to draw into. Creation goes from display to config to context to framebuffer,
 * and a failing step returns false with a message. Once the context is current, a caller binds the
 * target, draws, and reads the pixels back with the top row first. The stored context handle
 * doubles as the sign that there is something to resize, read or tear down.
 */
#include "platform/render/gles/OffscreenGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

namespace platform::gles {

OffscreenGl::~OffscreenGl() { Destroy(); }

bool OffscreenGl::Create(int width, int height, std::string& error) {
    // A repeated call replaces the earlier context instead of leaking it.
    Destroy();
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay dpy = EGL_NO_DISPLAY;
    // If the lookup returned null, the display stays EGL_NO_DISPLAY, so a missing entry point and
    // a refused display end in the same error below.
    if (getPlatformDisplay) dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) {
        error = "no EGL surfaceless display";
        return false;
    }
    if (!eglInitialize(dpy, nullptr, nullptr)) {
        error = "eglInitialize failed (error 0x" + std::to_string(eglGetError()) + ")";
        return false;
    }
    // The context is made current below with no draw or read surface, which EGL allows only with
    // this extension.
    const char* extensions = eglQueryString(dpy, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context")) {
        eglTerminate(dpy);
        error = "EGL has no surfaceless contexts";
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    // The default surface type asks for windows, which a surfaceless display has none of.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1) {
        eglTerminate(dpy);
        error = "no EGL config for OpenGL ES 3";
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        eglTerminate(dpy);
        error = "cannot create an OpenGL ES 3.0 context";
        return false;
    }
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        eglDestroyContext(dpy, ctx);
        eglTerminate(dpy);
        error = "cannot make the context current";
        return false;
    }
    // The members are filled before CreateTarget, which takes its size from them, and before the
    // completeness check, whose failure path needs context_ set for Destroy to do anything.
    display_ = dpy;
    context_ = ctx;
    width_ = width;
    height_ = height;
    CreateTarget();
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Destroy();
        error = "the offscreen framebuffer is incomplete";
        return false;
    }
    return true;
}

// Needs the context current and the size members set. Leaves the new framebuffer bound, which the
// status check in Create relies on.
void OffscreenGl::CreateTarget() {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth and stencil share one packed renderbuffer, hence the single combined attachment.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

// Renderbuffers are replaced rather than resized, so their contents are lost and the framebuffer
// may get another name. The context must be current.
void OffscreenGl::Resize(int width, int height) {
    if (!context_) return;
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    width_ = width;
    height_ = height;
    CreateTarget();
}

void OffscreenGl::Destroy() {
    if (!context_) return;
    auto dpy = static_cast<EGLDisplay>(display_);
    // The context goes with everything in it; the names are not deleted one by one.
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // EGL defers destroying a context that is still current, which is why it is released first.
    eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    // The display stays initialised: EGL displays are per process, and
    // terminating one unloads the driver while it still holds memory.
    context_ = nullptr;
    display_ = nullptr;
    fbo_ = colour_ = depth_ = 0;
}

// Sets the viewport along with the framebuffer, since GL does not tie one to the other.
void OffscreenGl::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void OffscreenGl::ReadPixels(std::vector<std::uint8_t>& rgba) const {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    rgba.resize(row * static_cast<std::size_t>(height_));
    if (!context_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Rows must be packed tightly to match the buffer: at width 3 a row is 12 bytes, and an
    // alignment of 8 would pad it to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows start at the bottom; image files start at the top.
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in. With height 5, rows 0 and 4 then 1 and 3 change places, and
    // row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

// glGetString returns null when no context is current, and building a string from null is
// undefined, so each missing part becomes a question mark.
std::string DescribeContext() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + " | " + (version ? version : "?");
}

}  // namespace platform::gles
