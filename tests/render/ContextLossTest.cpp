// GPU objects are caches: after the context is lost and a new one made, the
// renderer rebuilds everything from the CPU side and draws the same frame.
// And the drawn interface follows the screen when the target is resized.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "RenderFixture.h"
#include "Scenes.h"

namespace rendertest {
namespace {

class Gpu : public GlTest {};

TEST_F(Gpu, ALostContextIsRebuiltAndDrawsTheSameFrame) {
    testsupport::TestWorld world;
    ScreenOf(world, kWidth, kHeight);
    world.Load(OrbitLevel());
    world.Frames(10);
    platform::gles::GlesRenderer renderer;
    const auto before = Draw(world, renderer);
    const auto builds = renderer.Stats().programBuilds;
    const auto uploads = renderer.Stats().meshUploads;
    ASSERT_GT(uploads, 0);
    // Drawing again reuses what is on the GPU.
    Draw(world, renderer);
    EXPECT_EQ(renderer.Stats().meshUploads, uploads);

    context_->Destroy();
    renderer.ContextLost();
    std::string error;
    ASSERT_TRUE(context_->Create(kWidth, kHeight, error)) << error;
    const auto after = Draw(world, renderer);
    EXPECT_EQ(renderer.Stats().programBuilds, 2 * builds);
    EXPECT_EQ(renderer.Stats().meshUploads, 2 * uploads) << "every mesh uploaded again";
    const ImageDiff d = CompareImages(before, after);
    EXPECT_TRUE(Matches(d)) << d.differing << " pixels differ";
}

TEST_F(Gpu, MeshesNoLongerDrawnAreLetGoAfterAWhile) {
    testsupport::TestWorld world;
    ScreenOf(world, kWidth, kHeight);
    world.Load(OrbitLevel());
    world.Frames(2);
    platform::gles::GlesRenderer renderer;
    Draw(world, renderer);
    // Box, cylinder and sphere are shared unit shapes; each capsule is its own.
    EXPECT_EQ(renderer.CachedMeshCount(), 5u);
    world.Load(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 1, -5], "components": [{"type": "Camera"}]},
        {"name": "Box", "components": [{"type": "Mesh"}, {"type": "MeshRenderer"}]}]})");
    world.Frame();
    Draw(world, renderer);
    EXPECT_EQ(renderer.CachedMeshCount(), 5u) << "kept for a while: a scene may come back";
    for (int i = 0; i < 400; ++i) Draw(world, renderer);
    EXPECT_EQ(renderer.CachedMeshCount(), 1u);
}

TEST_F(Gpu, AResizedScreenMovesTheInterfaceWithItsAnchors) {
    testsupport::TestWorld world;
    world.Load(Hud());
    platform::gles::GlesRenderer renderer;
    for (const auto [w, h] : {std::pair{kWidth, kHeight}, std::pair{kHeight, kWidth}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        context_->Resize(w, h);
        ScreenOf(world, w, h);
        world.Frame();
        const auto image = Draw(world, renderer);
        ASSERT_EQ(image.width, w);
        // The attack button stays 200 reference units in from the bottom-right corner,
        // whatever the screen's shape (scale blends width and height matches).
        const platform::Vector2 canvasScale{static_cast<float>(w) / 1920.0f, static_cast<float>(h) / 1080.0f};
        const float scale = std::sqrt(canvasScale.x * canvasScale.y);
        const auto attack = PixelAt(image, w - static_cast<int>(200 * scale), h - static_cast<int>(200 * scale));
        EXPECT_GT(attack[0], 150);
        EXPECT_LT(attack[1], 100);
        // The objective panel is centred at the top; the middle of the screen is empty.
        const auto panel = PixelAt(image, w / 2, static_cast<int>(140 * scale));
        const auto empty = PixelAt(image, w / 2, h / 2);
        EXPECT_GT(std::abs(panel[0] - empty[0]) + std::abs(panel[2] - empty[2]), 20);
    }
    context_->Resize(kWidth, kHeight);
}

}  // namespace
}  // namespace rendertest
