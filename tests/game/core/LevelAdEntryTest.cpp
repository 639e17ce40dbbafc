// The activity selection's level-list ad on the sample promotion set: the
// entry leaves the list when the scene loads and comes back at its authored
// place, after the level entries before it, once its slot shows an app.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ads/inhouse/CrossPromoController.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Transform.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

TEST(LevelAdEntry, TheActivitySelectionsLevelAdReturnsToItsPlaceWhenItShowsAnApp) {
    testsupport::TempDir promo;
    const std::string script = std::string(TAVREL_SOURCE_DIR) + "/scripts/make-promo-set.sh";
    if (std::system(("sh '" + script + "' '" + promo.path() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "the ffmpeg command is not installed";
    testsupport::TestWorld world;
    ads::CrossPromoController::PromoFolder = promo.path();
    ads::CrossPromoController::AllowFileAddresses = true;
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("ActivitySelection", LoadMode::Replace, &problems), nullptr)
        << (problems.empty() ? "" : problems.front().ToString());
    SceneObject* canvas = Engine::Current().FindSceneObject("Canvas");
    ASSERT_TRUE(canvas);
    Transform* content = canvas->GetTransform().Find("MainPanel/List/Content");
    ASSERT_TRUE(content);
    auto names = [&] {
        std::vector<std::string> out;
        for (Transform* t : content->Children()) out.push_back(t->GetSceneObject().GetName());
        return out;
    };
    std::vector<std::string> authored = names();
    EXPECT_EQ(std::find(authored.begin(), authored.end(), "LevelAd"), authored.end()) << "out of the list at first";
    ads::CrossPromoController* slot = nullptr;
    for (auto* c : FindAll<ads::CrossPromoController>(true))
        if (c->inHouse == ads::InHouse::LevelAd) slot = c;
    ASSERT_TRUE(slot);
    for (int i = 0; i < 300 && !slot->IsShowing; ++i) world.Frame();
    ASSERT_TRUE(slot->IsShowing);
    world.Frame();
    authored.push_back("LevelAd");  // it was authored after every level entry
    EXPECT_EQ(names(), authored);
    ASSERT_TRUE(slot->PromoImage && slot->PromoImage->GetSprite());
    EXPECT_GT(slot->PromoImage->GetSprite()->Width(), 0) << "the first app's picture";
}

}  // namespace
