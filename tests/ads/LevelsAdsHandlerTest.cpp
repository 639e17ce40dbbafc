// Level-list ads on a small level list: an entry leaves the list when
// created and comes back to its old place once its slot shows an app; at most
// three exist; the index picks the app and the video.
#include <gtest/gtest.h>

#include "PromoTestSupport.h"
#include "ads/core/Adds.h"
#include "ads/core/LevelsAdsHandler.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiRect.h"

using namespace platform;
using ads::InHouse;
using ads::LevelsAdsHandler;
using promotest::PromoWorld;

namespace {

// Each test gets its own scroll list, filled with plain level objects and with ad entries that
// pair a CrossPromoController with a LevelsAdsHandler. Results are read from the content's
// children: an entry that is out of the list is no longer a child, and one that came back must
// stand at the right position.
class LevelListTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& list = SceneObject::Create("LevelList");
        scroll = &list.AddComponent<ScrollView>();
        auto& contentObject = promotest::Child(list, "Content");
        content = &contentObject.AddComponent<UiRect>();
        scroll->content = content;
    }
    // Level entries and level-ad entries in the order given ("L" or "Ad").
    std::vector<SceneObject*> Fill(const std::vector<std::string>& order) {
        // Keeps every object in the order given, ads included, so made[4] stays the fifth entry
        // even while it is out of the list.
        std::vector<SceneObject*> made;
        int ad = 0;
        for (const std::string& kind : order) {
            if (kind == "L") {
                // The number is the position in the whole order, while ads count on their own:
                // {"L", "Ad", "L"} gives Level0, Ad0, Level2.
                made.push_back(&promotest::Child(content->GetSceneObject(), "Level" + std::to_string(made.size())));
                continue;
            }
            // The slot first, then the handler on the same object, as a scene file lists them.
            auto& object = SceneObject::Create("Ad" + std::to_string(ad++));
            // Inactive until the last loop, so the handlers go to work only when the promo's
            // fields are set and all neighbours are in place.
            object.SetActive(false);
            object.GetTransform().SetParent(&content->GetTransform(), false);
            auto& promo = object.AddComponent<ads::CrossPromoController>();
            promo.inHouse = InHouse::LevelAd;
            promo.PromoWindow = &promotest::Child(object, "Window");
            // Three apps for the three possible indices, so each ad has one of its own unless a
            // test shortens the list.
            for (int i = 0; i < 3; ++i) promo.Apps.push_back({"App", "", "com.tavrelstudio.app" + std::to_string(i)});
            object.AddComponent<LevelsAdsHandler>();
            made.push_back(&object);
        }
        // Activation runs in list order, and the handlers' indices follow it.
        for (SceneObject* o : made) o->SetActive(true);
        return made;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (Transform* t : content->GetTransform().Children()) names.push_back(t->GetSceneObject().GetName());
        return names;
    }
    PromoWorld p;
    ScrollView* scroll = nullptr;
    UiRect* content = nullptr;
};

// The later-first round is the harder one. With only Level0, Level2, Level3 and Level5 present,
// putting Ad1 back at its old index 4 would land it after Level5, so a plain index is not enough
// to restore the place.
TEST_F(LevelListTest, AdEntriesLeaveTheListUntilShownAndComeBackToTheirOldPlaceInEitherOrder) {
    const std::vector<std::string> full = {"Level0", "Ad0", "Level2", "Level3", "Ad1", "Level5"};
    for (bool laterFirst : {false, true}) {
        // Iterates over a copy because destroying a child changes the list being walked. Both ads
        // are back under the content after a round, so this clears them as well.
        for (Transform* t : std::vector<Transform*>(content->GetTransform().Children()))
            DestroyImmediate(&t->GetSceneObject());
        const auto made = Fill({"L", "Ad", "L", "L", "Ad", "L"});
        EXPECT_EQ(Names(), (std::vector<std::string>{"Level0", "Level2", "Level3", "Level5"}));
        // One frame lets the controllers start before they are asked to show.
        p.w.world.Frame();
        auto* first = made[laterFirst ? 4 : 1]->GetComponent<ads::CrossPromoController>();
        auto* second = made[laterFirst ? 1 : 4]->GetComponent<ads::CrossPromoController>();
        EXPECT_FALSE(first->PromoWindow->ActiveSelf());
        first->ShowAd();
        p.w.world.Frame();
        // Four levels and the one ad shown so far; the other must still be out.
        EXPECT_EQ(Names().size(), 5u);
        second->ShowAd();
        p.w.world.Frame();
        EXPECT_EQ(Names(), full) << (laterFirst ? "later ad shown first" : "earlier ad shown first");
        // Leaving and re-entering the parent must not change the entry's scale.
        EXPECT_EQ(made[1]->GetTransform().GetLocalScale(), Vector3(1.0f));
    }
}

TEST_F(LevelListTest, IndicesAreZeroOneTwoAndAFourthAdRemovesItself) {
    const auto made = Fill({"Ad", "L", "Ad", "Ad", "L", "Ad"});
    // Ref handles are taken while all entries exist, since a raw pointer could not tell that its
    // object was destroyed.
    std::vector<Ref<SceneObject>> refs(made.begin(), made.end());
    p.w.world.Frame();
    EXPECT_EQ(made[0]->GetComponent<LevelsAdsHandler>()->InhouseIndex, 0);
    EXPECT_EQ(made[2]->GetComponent<LevelsAdsHandler>()->InhouseIndex, 1);
    EXPECT_EQ(made[3]->GetComponent<LevelsAdsHandler>()->InhouseIndex, 2);
    EXPECT_FALSE(refs[5].Get()) << "a fourth level ad";
    // Each shows the app of its index and never rotates.
    for (int i : {0, 2, 3}) made[static_cast<std::size_t>(i)]->GetComponent<ads::CrossPromoController>()->ShowAd();
    // Six seconds give a rotating slot time to move on, so an unchanged LastIndex means that it
    // stays on its app.
    p.w.world.Seconds(6.0);
    EXPECT_EQ(made[0]->GetComponent<ads::CrossPromoController>()->LastIndex, 0);
    EXPECT_EQ(made[2]->GetComponent<ads::CrossPromoController>()->LastIndex, 1);
    EXPECT_EQ(made[3]->GetComponent<ads::CrossPromoController>()->LastIndex, 2);
}

TEST_F(LevelListTest, AnIndexBeyondTheAppsShowsNothing) {
    const auto made = Fill({"L", "Ad", "Ad", "Ad"});
    auto* third = made[3]->GetComponent<ads::CrossPromoController>();
    // The third ad has already received index 2 in Fill; with two apps left, only 0 and 1 are
    // valid.
    third->Apps.resize(2);  // a failed picture download shortened the list
    p.w.world.Frame();
    third->ShowAd();
    p.w.world.Frames(3);
    EXPECT_FALSE(third->IsShowing);
    // The refused ad must not return as an empty row. The other two were never asked to show, so
    // they are out too.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Level0"}));
}

TEST_F(LevelListTest, WithAdsSwitchedOffEveryAdEntryDestroysItself) {
    // Set before Fill, so the handlers find ads switched off from the moment they are activated.
    p.framework.adds->DisableAds = ads::Adds::Status::Yes;
    const auto made = Fill({"L", "Ad", "L", "Ad"});
    std::vector<Ref<SceneObject>> refs(made.begin(), made.end());
    p.w.world.Frame();
    EXPECT_FALSE(refs[1].Get());
    EXPECT_FALSE(refs[3].Get());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Level0", "Level2"}));
}

TEST_F(LevelListTest, OnlyIndicesBelowTheWrittenVideoCountUseVideo) {
    auto& videos = SceneObject::Create("Videos").AddComponent<ads::IH_VideoAdsManager>();
    // One listed path gives a count of 1, so index 0 qualifies and 1 and 2 do not. The file itself
    // is never created, and the list must be filled before Fill because useVideo is read without
    // running a frame.
    videos.downloadedFiles = {p.Data() + "/tempVideo0.mp4"};
    const auto made = Fill({"Ad", "Ad", "Ad"});
    EXPECT_TRUE(made[0]->GetComponent<LevelsAdsHandler>()->useVideo);
    EXPECT_FALSE(made[1]->GetComponent<LevelsAdsHandler>()->useVideo);
    EXPECT_FALSE(made[2]->GetComponent<LevelsAdsHandler>()->useVideo);
    // Nothing in the fixture assigns this field, so the handler has to find the scroll view
    // itself.
    EXPECT_EQ(made[0]->GetComponent<LevelsAdsHandler>()->m_ScrollRect, scroll);
}

}  // namespace
