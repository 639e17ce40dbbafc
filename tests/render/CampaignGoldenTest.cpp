// One frame of every campaign level (Main's SceneHandler list): Main with the
// level beside it, a few seconds into the level's win timeline, compared with
// tests/golden/campaign_<level>.png, and the player drawn where the player is.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "CampaignPlay.h"
#include "GoldenImage.h"
#include "RenderFixture.h"
#include "game/core/Fading.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/OrbitCamera.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

namespace rendertest {
namespace {

// The frame: the first one from kEarliest seconds into the win timeline in
// which the orbit camera shows the player and neither the fade cover nor a
// mission panel hides the level, looked for until kLatest.
constexpr double kEarliest = 1.5;
constexpr double kLatest = 30.0;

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

// The middle of the player's body on the test screen (x from the left, y from
// the top), when the orbit camera shows it: in front of the main camera,
// inside the frame and no collider between the two.
std::optional<std::pair<int, int>> PlayerOnScreen() {
    auto game = game::GameManager::Instance();
    platform::Camera* camera = platform::Camera::FindMain();
    if (!game || !game->Player || !camera) return std::nullopt;
    platform::Transform& player = game->Player->GetSceneObject().GetTransform();
    const platform::Vector3 body = player.GetPosition() + platform::Vector3(0.0f, 0.9f, 0.0f);
    const platform::Vector3 s = camera->WorldToScreen(body);
    const int x = static_cast<int>(s.x), y = kHeight - 1 - static_cast<int>(s.y);
    if (s.z <= 0.0f || x < 0 || y < 0 || x >= kWidth || y >= kHeight) return std::nullopt;
    // A cutscene's shot may frame the player in any way; gameplay shows them from the orbit camera.
    auto* brain = camera->GetSceneObject().GetComponent<platform::CameraBrain>();
    if (brain && !dynamic_cast<platform::OrbitCamera*>(brain->LiveCamera()))
        return std::nullopt;
    platform::RayHit hit;
    const platform::Vector3 eye = camera->GetSceneObject().GetTransform().GetPosition();
    if (platform::Physics::Linecast(eye, body, hit, platform::Physics::kDefaultRaycastLayers,
                                    platform::TriggerQuery::Ignore) &&
        hit.transform && hit.transform != &player && !hit.transform->IsChildOf(player))
        return std::nullopt;
    return std::make_pair(x, y);
}

// The fade cover or a mission panel hides the level.
bool LevelCovered() {
    auto fading = game::Fading::Instance();
    if (fading && fading->Fader && fading->Fader->GetSceneObject().ActiveInHierarchy() &&
        fading->Fader->GetAlpha() > 0.01f)
        return true;
    auto ui = game::UIManager::Instance();
    if (!ui) return false;
    return (ui->MissionCompletePanel && ui->MissionCompletePanel->ActiveInHierarchy()) ||
           (ui->MissionFailedPanel && ui->MissionFailedPanel->ActiveInHierarchy());
}

TEST_P(CampaignGolden, AFrameOfTheLevelShowsThePlayerWhereThePlayerIsAndMatchesItsGolden) {
    const CampaignLevel& level = GetParam();
    if (level.winTimeline.empty())
        GTEST_SKIP() << level.scene << " has no win timeline (assets/input/" << level.scene << "Win.json) to play";
    testsupport::TestWorld world;
    ScreenOf(world, kWidth, kHeight);
    CampaignPlay play(world, level);
    ASSERT_TRUE(play.Open());
    play.Seconds(kEarliest);
    double at = kEarliest;
    for (; at < kLatest && !(PlayerOnScreen() && !LevelCovered()); at += world.frameTime()) play.Frame();
    const auto player = PlayerOnScreen();
    ASSERT_TRUE(player && !LevelCovered())
        << "the orbit camera does not show the player between " << kEarliest << " and " << kLatest << " s of play";
    std::printf("%s: the frame at %.2f s of play\n", level.scene.c_str(), at);
    EXPECT_TRUE(play.FailedClicks().empty()) << play.FailedClicks().front();

    const auto image = DrawWithText(world);
    ASSERT_GT(image.width, 0);

    const auto [x, y] = *player;
    EXPECT_TRUE(OrangeNear(image, x, y, 2)) << "no orange of the player's body around " << x << "," << y;
    EXPECT_EQ(world.log().ErrorCount(), 0u);
    EXPECT_TRUE(MatchesGolden("campaign_" + level.scene, image));
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignGolden, testing::ValuesIn(CampaignLevels()), LevelName);

}  // namespace
}  // namespace rendertest
