// Frames drawn on the offscreen context, compared with their golden images
// and checked where it matters (what colour lands where).
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "RenderFixture.h"
#include "Scenes.h"
#include "game/guards/GuardScenes.h"
#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/localization/Localization.h"

namespace rendertest {
namespace {

class Golden : public GlTest {};

// Screen pixel (x from the left, y from the top) of a world point.
std::pair<int, int> OnScreen(const platform::Vector3& world) {
    const platform::Vector3 s = platform::Camera::FindMain()->WorldToScreen(world);
    return {static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)};
}

TEST_F(Golden, LevelFromTheOrbitCamera) {
    testsupport::TestWorld world;
    ScreenOf(world, kWidth, kHeight);
    world.Load(OrbitLevel());
    world.Frames(10);
    platform::gles::GlesRenderer renderer;
    const auto image = Draw(world, renderer);
    // The player's body is orange, lit or in shade; the floor beside it grey.
    const auto [px, py] = OnScreen({0.0f, 0.9f, 0.0f});
    const auto body = PixelAt(image, px, py);
    EXPECT_GT(body[0], body[2] + 40) << "orange: more red than blue at " << px << "," << py;
    const auto [fx, fy] = OnScreen({1.5f, 0.0f, -1.0f});
    const auto floor = PixelAt(image, fx, fy);
    EXPECT_LT(std::abs(floor[0] - floor[2]), 30) << "grey floor";
    EXPECT_TRUE(MatchesGolden("level_orbit", image));
}

TEST_F(Golden, HeadsUpDisplay) {
    testsupport::TestWorld world;
    ScreenOf(world, kWidth, kHeight);
    world.Load(Hud());
    world.Frame();
    platform::gles::GlesRenderer renderer;
    const auto image = Draw(world, renderer);
    // The attack button: 200 reference pixels in from the bottom-right corner.
    const float scale = static_cast<float>(kWidth) / 1920.0f;
    const auto attack = PixelAt(image, kWidth - static_cast<int>(200 * scale), kHeight - static_cast<int>(200 * scale));
    EXPECT_GT(attack[0], 150);
    EXPECT_LT(attack[1], 100);
    // See-through elements (the joystick, the objective panel) blend their colour
    // only: the frame read back stays opaque, as the window shows it.
    const auto joystick = PixelAt(image, static_cast<int>(250 * scale), kHeight - static_cast<int>(250 * scale));
    EXPECT_EQ(joystick[3], 255);
    const auto panel = PixelAt(image, kWidth / 2, static_cast<int>(140 * scale));
    EXPECT_EQ(panel[3], 255);
    EXPECT_TRUE(MatchesGolden("hud", image));
}

TEST_F(Golden, VisionConeStopsAtAWall) {
    testsupport::TestWorld world;
    ScreenOf(world, kWidth, kHeight);
    using namespace guardtest;
    const std::string wall =
        R"({"name": "Wall", "layer": "Wall", "position": [0, 1.5, 4], "components": [{"type": "BoxCollider", "size": [6, 3, 0.4]},
           {"type": "Mesh", "size": [6, 3, 0.4]}, {"type": "MeshRenderer", "color": [0.66, 0.64, 0.58, 1]}]})";
    const std::string look =
        R"({"name": "FloorLook", "position": [0, -0.5, 0], "components": [{"type": "Mesh", "size": [40, 1, 40]}, {"type": "MeshRenderer", "color": [0.36, 0.4, 0.44, 1]}]},
           {"name": "Camera", "tag": "MainCamera", "position": [7, 9, -5], "rotation": [50, -35, 0], "components": [{"type": "Camera", "verticalFov": 55}]})";
    world.Load(Scene(RootObject() + "," + PlayerObject("[0, 0, -8]") + "," +
                     GuardObject("Guard", "[0, 0, 0]", R"({"": {"AIController": {"UseWayPoints": false}}})") + "," + wall +
                     "," + look));
    world.Frames(5);
    platform::gles::GlesRenderer renderer;
    const auto image = Draw(world, renderer);
    // Yellow tint on the floor inside the cone before the wall, none behind it.
    const auto [ix, iy] = OnScreen({0.0f, 0.0f, 2.5f});
    const auto [bx, by] = OnScreen({0.0f, 0.0f, 6.5f});
    const auto inside = PixelAt(image, ix, iy);
    const auto behind = PixelAt(image, bx, by);
    EXPECT_GT(inside[0] - inside[2], behind[0] - behind[2] + 20)
        << "inside " << inside[0] << "," << inside[1] << "," << inside[2] << " behind " << behind[0] << ","
        << behind[1] << "," << behind[2];
    EXPECT_TRUE(MatchesGolden("vision_cone_wall", image));
}

// Arabic drawn by the font path: joined letters, right-aligned, over a panel.
TEST_F(Golden, APanelInArabic) {
    testsupport::TestWorld world;
    ScreenOf(world, kWidth, kHeight);
    ASSERT_TRUE(platform::Localization::SetLanguage("Arabic"));
    world.Load(LanguagePanel());
    world.Frame();
    const auto image = DrawWithText(world);
    ASSERT_GT(image.width, 0);
    ASSERT_GT(snapshot_.runs.size(), 0u) << "the texts were laid out as glyphs";
    // The line is right-aligned: its ink lies in the right half of the panel.
    int leftInk = 0, rightInk = 0;
    for (int y = kHeight / 2; y < kHeight * 3 / 4; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (PixelAt(image, x, y)[1] > 200) (x < kWidth / 2 ? leftInk : rightInk) += 1;
    EXPECT_GT(rightInk, 20);
    EXPECT_EQ(leftInk, 0);
    EXPECT_TRUE(MatchesGolden("panel_arabic", image));
}

}  // namespace
}  // namespace rendertest
