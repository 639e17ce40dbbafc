// The campaign's scene files give their level geometry and characters shapes
// and materials, so a frame of them shows a level rather than an empty view.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "CampaignPlay.h"
#include "game/core/SceneHandler.h"
#include "platform/core/SceneLoading.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderExtract.h"
#include "support/TestWorld.h"

namespace {

// Distinct material colours among the draws, with each channel cut to hundredths and alpha left
// out. Reds of 0.501 and 0.509 both become 50, so differences that small do not count as another
// colour.
std::set<std::tuple<int, int, int>> Colours(const platform::RenderSnapshot& s) {
    std::set<std::tuple<int, int, int>> out;
    for (const auto& d : s.draws)
        out.insert({static_cast<int>(d.material.color.r * 100), static_cast<int>(d.material.color.g * 100),
                    static_cast<int>(d.material.color.b * 100)});
    return out;
}

// The list the campaign's measures and images read from Main's file is the
// one the loaded SceneHandler holds.
TEST(CampaignScenes, TheLevelListIsMainsSceneHandlerList) {
    testsupport::TestWorld w;
    std::vector<platform::LoadProblem> problems;
    ASSERT_TRUE(platform::SceneLoading::LoadNow("Main", platform::LoadMode::Replace, &problems));
    auto* handler = platform::FindFirst<game::SceneHandler>();
    ASSERT_NE(handler, nullptr);
    const auto levels = rendertest::CampaignLevels();
    // Equal sizes are asserted first because the loop indexes both lists with one counter.
    ASSERT_EQ(levels.size(), handler->Levels.size());
    // Two empty lists would otherwise pass without a single comparison.
    ASSERT_FALSE(levels.empty());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].scene, handler->Levels[i].SceneName);
        // The index has to be the position in the list: CampaignPlay saves it as the activity from
        // which Main opens the level.
        EXPECT_EQ(levels[i].index, static_cast<int>(i));
    }
}

// Every level Main's SceneHandler lists.
class CampaignLevelScene : public testing::TestWithParam<rendertest::CampaignLevel> {};

TEST_P(CampaignLevelScene, DrawsItsFloorWallsAndPropsInDistinctMaterials) {
    testsupport::TestWorld w;
    std::vector<platform::LoadProblem> problems;
    ASSERT_TRUE(platform::SceneLoading::LoadNow(GetParam().scene, platform::LoadMode::Replace, &problems));
    // Each load problem fails the test by itself but lets it go on, so one run reports them all
    // along with the draw counts.
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    w.Frame();
    platform::RenderExtractor ex;
    platform::RenderSnapshot s;
    ex.Extract(w.engine(), 640, 360, s);
    EXPECT_GE(s.draws.size(), 6u);
    EXPECT_GE(Colours(s).size(), 3u) << "floor, walls and props differ";
}

// The list is read while the tests are being registered, before any of the test bodies creates its
// world.
INSTANTIATE_TEST_SUITE_P(Levels, CampaignLevelScene, testing::ValuesIn(rendertest::CampaignLevels()),
                         rendertest::LevelName);

TEST(CampaignScenes, ThePlayerIsACapsuleWithAFacingMarkerInFrontOfIt) {
    testsupport::TestWorld w;
    std::vector<platform::LoadProblem> problems;
    ASSERT_TRUE(platform::SceneLoading::LoadNow("Main", platform::LoadMode::Replace, &problems));
    w.Frame();
    auto* player = w.engine().FindSceneObject("Player");
    ASSERT_NE(player, nullptr);
    platform::RenderExtractor ex;
    platform::RenderSnapshot s;
    ex.Extract(w.engine(), 640, 360, s);
    const platform::Vector3 at = player->GetTransform().GetPosition();
    const platform::Vector3 forward = player->GetTransform().Forward();
    const platform::DrawItem* body = nullptr;
    const platform::DrawItem* marker = nullptr;
    for (const auto& d : s.draws) {
        // The fourth column of the model matrix is its translation, the origin of the drawn mesh
        // in the world.
        const platform::Vector3 centre(d.model[3]);
        const float ahead = glm::dot(centre - at, forward);
        // The horizontal distance left once the part along forward and the height difference are
        // taken away, given a level forward. A mesh 0.4 ahead and 0.9 up gives ahead 0.4 and side
        // 0, so height does not matter here.
        const float side = glm::length((centre - at) - forward * ahead - platform::Vector3(0, centre.y - at.y, 0));
        if (side > 0.05f) continue;
        // The body is told by its rounded mesh of more than 100 triangles, centred on the player.
        if (d.mesh->TriangleCount() > 100 && std::abs(ahead) < 0.05f) body = &d;
        // A box has six faces of two triangles, so 12 in all. The range for ahead demands that it
        // lies in front, not behind or inside the centre.
        if (d.mesh->TriangleCount() == 12 && ahead > 0.2f && ahead < 0.6f) marker = &d;
    }
    ASSERT_NE(body, nullptr) << "a capsule on the player";
    ASSERT_NE(marker, nullptr) << "a box just in front of it";
    EXPECT_NE(body->material.color.r, marker->material.color.r);
}

}  // namespace
