// The developer overlay: F1 shows and hides it, and it draws over the frame
// only while shown.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include "app/DevOverlay.h"
#include "platform/render/gles/OffscreenGl.h"
#include "support/TestWorld.h"

namespace {

// Counts the pixels whose red, green or blue differ. The step of four walks RGBA bytes, and alpha
// is left out of the comparison. The loop is bounded by a alone, so b must be at least as long.
long long Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    long long n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

TEST(DevOverlay, F1ShowsItAndOnlyThenItDrawsOverTheFrame) {
    platform::gles::OffscreenGl gl;
    std::string error;
    ASSERT_TRUE(gl.Create(640, 480, error)) << error;
    testsupport::TestWorld world;
    world.Load(R"({"objects": [{"name": "Crate", "components": [{"type": "Mesh"}]}]})");
    world.Frame();
    app::DevOverlay overlay(world.engine());
    // Clears to one fixed colour before drawing, so a pixel that differs from a bare clear was
    // drawn by the overlay.
    auto frame = [&](std::vector<std::uint8_t>& pixels) {
        gl.Bind();
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        overlay.Draw(1.0f / 60.0f, 640, 480);
        gl.ReadPixels(pixels);
    };
    std::vector<std::uint8_t> hidden, shown, clear;
    frame(hidden);
    EXPECT_FALSE(overlay.Visible());

    SDL_Event f1{};
    f1.type = SDL_KEYDOWN;
    f1.key.keysym.scancode = SDL_SCANCODE_F1;
    EXPECT_TRUE(overlay.Handle(f1)) << "the key is the overlay's, not the game's";
    EXPECT_TRUE(overlay.Visible());
    frame(shown);
    frame(shown);  // the first frame of a window only sizes it
    gl.Bind();
    // No colour is set here: the clear uses the one the frame lambda left in the GL state, which
    // gives the same background without the overlay.
    glClear(GL_COLOR_BUFFER_BIT);
    gl.ReadPixels(clear);
    EXPECT_EQ(Changed(hidden, clear), 0) << "hidden, it draws nothing";
    // The frame has 640 x 480 = 307200 pixels, so the bound asks for a little over 3% of them.
    EXPECT_GT(Changed(shown, clear), 10000) << "shown, its window covers part of the frame";

    SDL_Event w{};
    w.type = SDL_KEYDOWN;
    w.key.keysym.scancode = SDL_SCANCODE_W;
    EXPECT_FALSE(overlay.Handle(w)) << "other keys go on to the game";
    overlay.Handle(f1);
    EXPECT_FALSE(overlay.Visible());
}

}  // namespace
