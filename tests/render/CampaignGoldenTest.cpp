// One frame of every campaign level (Main's SceneHandler list): Main with the
// level beside it, a few seconds into the level's win timeline, compared with
// tests/golden/campaign_<level>.png, and the player drawn where the player is.
#include <gtest/gtest.h>

#include "CampaignPlay.h"
#include "GoldenImage.h"
#include "RenderFixture.h"
#include "game/core/GameManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/render/FontTextLayout.h"
#include "platform/render/gles/GlyphAtlasPages.h"

namespace rendertest {
namespace {

constexpr double kIntoTheLevel = 3.0;  // seconds of the win timeline before the frame

class CampaignGolden : public GlTest, public testing::WithParamInterface<CampaignLevel> {};

// Whether any pixel within `r` of (x, y) is the player's orange (lit or in shade).
bool OrangeNear(const platform::gles::ImagePixels& image, int x, int y, int r) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
            const auto c = PixelAt(image, px, py);
            if (c[0] > c[2] + 40 && c[0] > c[1] + 15) return true;
        }
    return false;
}

TEST_P(CampaignGolden, AFrameOfTheLevelShowsThePlayerAndMatchesItsGolden) {
    const CampaignLevel& level = GetParam();
    testsupport::TestWorld world;
    ScreenOf(world, kWidth, kHeight);
    CampaignPlay play(world, level);
    ASSERT_TRUE(play.Open());
    if (level.winTimeline.empty())
        std::printf("%s has no win timeline: the frame shows the level as it opens\n", level.scene.c_str());
    play.Seconds(kIntoTheLevel);
    EXPECT_TRUE(play.FailedClicks().empty()) << play.FailedClicks().front();

    platform::FontTextLayout text;
    std::string error;
    ASSERT_TRUE(text.Open(error)) << error;
    platform::gles::GlyphAtlasPages pages(text.Atlas());
    extractor_.SetTextLayout(&text);
    platform::gles::GlesRenderer renderer;
    renderer.SetGlyphAtlasSource(&pages);
    const auto image = Draw(world, renderer);

    auto game = game::GameManager::Instance();
    ASSERT_TRUE(game && game->Player);
    platform::Camera* camera = platform::Camera::FindMain();
    ASSERT_NE(camera, nullptr);
    const platform::Vector3 body =
        game->Player->GetSceneObject().GetTransform().GetPosition() + platform::Vector3(0.0f, 0.9f, 0.0f);
    const platform::Vector3 s = camera->WorldToScreen(body);
    const int x = static_cast<int>(s.x), y = kHeight - 1 - static_cast<int>(s.y);
    ASSERT_GT(s.z, 0.0f) << "the player is behind the camera";
    ASSERT_TRUE(x >= 0 && y >= 0 && x < kWidth && y < kHeight) << "the player is off screen at " << x << "," << y;
    EXPECT_TRUE(OrangeNear(image, x, y, 2)) << "no orange of the player's body around " << x << "," << y;

    EXPECT_EQ(world.log().ErrorCount(), 0u);
    EXPECT_TRUE(MatchesGolden("campaign_" + level.scene, image));
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignGolden, testing::ValuesIn(CampaignLevels()), LevelName);

TEST(CampaignLevelList, MainListsTheLevels) {
    const auto levels = CampaignLevels();
    ASSERT_FALSE(levels.empty()) << "no SceneHandler levels read from Main";
    for (const auto& l : levels) EXPECT_FALSE(l.scene.empty()) << "level " << l.index << " names no scene";
}

}  // namespace
}  // namespace rendertest
