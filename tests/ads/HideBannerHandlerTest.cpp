// Banner hiding over the real adapters: the tutorial, the hide buttons and
// their slots, what a hide costs, the timed returns, the automatic tutorial.
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"
#include "ads/banner/HideBanner.h"
#include "ads/banner/HideBannerBtnController.h"
#include "ads/banner/ZebAutoBannerToturial.h"
#include "ads/networks/NativeAdsManager.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Time.h"
#include "platform/ui/UiRect.h"

using namespace platform;
using adstest::Net;
using adstest::NetworkRig;

namespace {

using ads::HideBannerHandler;

// Extends the network rig with the handler, its tutorial objects and two button slots. The
// defaults give a single Max smart banner with the tutorial still to do, so a test of ordinary
// hiding has to store the tutorial key itself.
struct BannerRig : NetworkRig {
    HideBannerHandler* handler = nullptr;
    UiRect* mock = nullptr;
    SceneObject* prompt = nullptr;
    SceneObject* overlay = nullptr;
    SceneObject* confirm = nullptr;
    UiRect* buttons[2] = {nullptr, nullptr};

    explicit BannerRig(const Net& max = {}, const Net& levelPlay = {}) : NetworkRig(max, levelPlay) {
        adds->CanShowBannerHideBtn = ads::Adds::Status::Yes;
        adds->Banner = ads::Adds::BannerType::SmartBanner;
        adds->smartType = ads::Adds::SmartType::Single;
        adds->BannerPrefKey = ads::Adds::AdPrefKey::Max;
        adds->PrefKey = ads::Adds::AdPrefKey::Max;
        handler = &root->AddComponent<HideBannerHandler>();
        mock = &Inactive("MockBanner").AddComponent<UiRect>();
        prompt = &Inactive("Prompt");
        overlay = &Inactive("TutorialOverlay");
        confirm = &Inactive("TutorialConfirm");
        handler->ToturialBannerImage = mock;
        handler->HideBannerPrompt = prompt;
        handler->TutorialBanner = overlay;
        handler->TutorialConfirm = confirm;
        // A button's index is also its slot in bannerContainers, which Tap relies on. The
        // controller sits on the button's own object because Tap fetches it from there.
        for (int i = 0; i < 2; ++i) {
            SceneObject& button = Inactive("HideButton" + std::to_string(i));
            buttons[i] = &button.AddComponent<UiRect>();
            buttons[i]->minAnchor = buttons[i]->maxAnchor = buttons[i]->pivot = {1.0f, 1.0f};  // as a scene sets slot 1
            button.AddComponent<ads::HideBannerBtnController>();
            ads::BannerPrompts slot;
            slot.BtnContainer = buttons[i];
            handler->bannerContainers.push_back(slot);
        }
        // Boot comes last, so the handler and its slots are complete when the framework starts.
        Boot();
    }
    SceneObject& Inactive(const std::string& name) {
        SceneObject& o = SceneObject::Create(name);
        // The automatic tutorial's tests load further scenes, and the objects the handler refers
        // to have to outlive those loads.
        KeepAcrossLoads(o);
        o.SetActive(false);
        return o;
    }
    void Tap(int slot) { buttons[slot]->GetSceneObject().GetComponent<ads::HideBannerBtnController>()->HideBannerBtn(); }
    // Asks whether the banner exists in the SDK, not whether it is visible: hiding removes it and
    // showing creates it again.
    bool MaxBanner(const std::string& id) { return maxSdk.Layout(id).exists; }
    const std::string& Left() { return ads::AddIds::AppLovinBannerId.Get(); }
    const std::string& Right() { return ads::AddIds::AppLovinBanner2Id.Get(); }
    void ShowBannerAndLoad() {
        calling->ShowBanner();
        // Loading takes time, and the hide button is laid over a banner that has loaded.
        w.world.Seconds(1.0);
    }
};

TEST(HideBannerHandler, TheTutorialHidesTheBannerForThirtySecondsWithoutAnAd) {
    BannerRig rig;
    rig.ShowBannerAndLoad();
    ASSERT_TRUE(rig.MaxBanner(rig.Left()));
    EXPECT_FALSE(rig.buttons[0]->GetSceneObject().ActiveSelf()) << "no button before the tutorial";

    // The tutorial takes the real banner away and shows the mock image in its place, with the
    // button switched on for the tap.
    rig.calling->ShowBannerToturial();
    EXPECT_TRUE(rig.handler->isTutorial);
    EXPECT_FALSE(rig.MaxBanner(rig.Left()));
    EXPECT_TRUE(rig.overlay->ActiveSelf());
    EXPECT_TRUE(rig.confirm->ActiveSelf());
    EXPECT_TRUE(rig.mock->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(rig.buttons[0]->GetSceneObject().ActiveSelf());
    // The tutorial button is 800 by 110 where a phone's smart banner gives 960 by 150, and it
    // moves from the rig's right-hand anchor, 1.0, to the centre, 0.5.
    EXPECT_FLOAT_EQ(rig.buttons[0]->sizeAdjust.x, 800.0f);
    EXPECT_FLOAT_EQ(rig.buttons[0]->sizeAdjust.y, 110.0f);
    EXPECT_FLOAT_EQ(rig.buttons[0]->minAnchor.x, 0.5f);
    EXPECT_FLOAT_EQ(rig.buttons[0]->pivot.y, 1.0f);

    // Taken after the tutorial has started, so the comparison covers the tap and the 29 seconds
    // after it.
    const auto eventsBefore = rig.w.capture.Names("firebase").size();
    rig.Tap(0);
    EXPECT_EQ(Prefs::GetInt(HideBannerHandler::kTutorialKey), 1);
    EXPECT_FALSE(rig.handler->isTutorial);
    EXPECT_FALSE(rig.overlay->ActiveSelf());
    EXPECT_FALSE(rig.mock->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(rig.calling->isBannerHiddenFromAd);
    // A request during the hold has to be refused without ending the hold.
    rig.calling->ShowBanner();
    rig.w.world.Seconds(29.0);
    EXPECT_FALSE(rig.MaxBanner(rig.Left())) << "held back, also against requests";
    EXPECT_FALSE(rig.maxSdk.IsShowingFullScreen()) << "the tutorial costs no ad";
    EXPECT_EQ(rig.w.capture.Names("firebase").size(), eventsBefore) << "and reports nothing";
    // 29.0 + 1.6 = 30.6, which is the thirty seconds and a short moment for the banner to be
    // created again.
    rig.w.world.Seconds(1.6);
    EXPECT_TRUE(rig.MaxBanner(rig.Left()));
    EXPECT_FALSE(rig.calling->isBannerHiddenFromAd);
}

// Each case breaks one of the three conditions and leaves the other two met, so a failure points
// to the condition that was not respected.
struct GateCase {
    const char* name;
    int tutorialDone;
    ads::Adds::Status feature;
    ads::Adds::AdsPercentage percentage;
};
class TutorialGate : public ::testing::TestWithParam<GateCase> {};
INSTANTIATE_TEST_SUITE_P(Case, TutorialGate,
                         ::testing::Values(GateCase{"AlreadyDone", 1, ads::Adds::Status::Yes, ads::Adds::AdsPercentage::P100},
                                           GateCase{"FeatureOff", 0, ads::Adds::Status::No, ads::Adds::AdsPercentage::P100},
                                           GateCase{"HalfMode", 0, ads::Adds::Status::Yes, ads::Adds::AdsPercentage::P50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(TutorialGate, TheTutorialDoesNotStart) {
    BannerRig rig;
    Prefs::SetInt(HideBannerHandler::kTutorialKey, GetParam().tutorialDone);
    rig.adds->CanShowBannerHideBtn = GetParam().feature;
    rig.adds->Ads = GetParam().percentage;
    rig.ShowBannerAndLoad();
    // Called on the handler directly, so the handler's own conditions are what is tested.
    rig.handler->ShowTutorial();
    EXPECT_FALSE(rig.handler->isTutorial);
    EXPECT_FALSE(rig.overlay->ActiveSelf());
    EXPECT_TRUE(rig.MaxBanner(rig.Left())) << "the banner stays";
}

TEST(HideBannerHandler, AfterTheTutorialAHideCostsAnInterstitialAndTheBannerReturnsAfterSixtySecondsOfGameTime) {
    BannerRig rig;
    Prefs::SetInt(HideBannerHandler::kTutorialKey, 1);
    rig.ShowBannerAndLoad();
    UiRect& button = *rig.buttons[0];
    ASSERT_TRUE(button.GetSceneObject().ActiveSelf()) << "laid over the loaded banner";
    EXPECT_FLOAT_EQ(button.sizeAdjust.x, 960.0f) << "a phone's smart banner: 320 x 3";
    EXPECT_FLOAT_EQ(button.sizeAdjust.y, 150.0f);
    EXPECT_EQ(rig.handler->bannerContainers[0].bannerId, rig.Left());

    rig.Tap(0);
    EXPECT_EQ(rig.w.capture.Count("firebase", "Hide_Banner"), 1u);
    EXPECT_FALSE(rig.MaxBanner(rig.Left()));
    EXPECT_FALSE(button.GetSceneObject().ActiveSelf());
    rig.w.world.Frame();
    EXPECT_TRUE(rig.maxSdk.IsShowingFullScreen()) << "the interstitial it costs";

    // At scale 0 the 120 seconds add nothing to game time, so the full sixty are still to run when
    // the scale returns to 1.
    Time::SetTimeScale(0.0f);
    rig.w.world.Seconds(120.0);
    EXPECT_FALSE(rig.MaxBanner(rig.Left())) << "a paused game does not count";
    Time::SetTimeScale(1.0f);
    rig.w.world.Seconds(60.2);
    // At 60.2 seconds the hold is already over but the banner is not there yet; it follows a
    // moment later, by 60.6. The flag and the banner do not change together.
    EXPECT_FALSE(rig.MaxBanner(rig.Left()));
    EXPECT_FALSE(rig.calling->isBannerHiddenFromAd);
    rig.w.world.Seconds(0.4);
    EXPECT_TRUE(rig.MaxBanner(rig.Left()));
}

TEST(HideBannerHandler, HidingThroughThePromptWithARewardedAdReportsItsOwnEvent) {
    BannerRig rig;
    Prefs::SetInt(HideBannerHandler::kTutorialKey, 1);
    rig.ShowBannerAndLoad();
    rig.prompt->SetActive(true);
    // HideBanner is not told a slot; refNo says which one the hide applies to, so it has to be set
    // before the call.
    rig.handler->refNo = 0;
    rig.handler->HideBanner(true);
    EXPECT_FALSE(rig.prompt->ActiveSelf());
    EXPECT_EQ(rig.w.capture.Count("firebase", "Hide_Banner_RV"), 1u);
    EXPECT_EQ(rig.w.capture.Count("firebase", "Hide_Banner"), 0u);
    rig.w.world.Frame();
    bool rewardedShown = false;
    // The list also holds callbacks from before the hide, so the loop looks through all of it for
    // a displayed rewarded ad.
    for (const auto& s : rig.seen) rewardedShown |= s.callback.event == SdkEvent::Displayed && s.callback.format == AdFormat::Rewarded;
    EXPECT_TRUE(rewardedShown);
}

TEST(HideBannerHandler, ADualPairGetsTwoButtonsAndHidingTheRightOneBringsBackOnlyIt) {
    BannerRig rig;
    Prefs::SetInt(HideBannerHandler::kTutorialKey, 1);
    // Chosen before the banner is shown, since showing is what creates the pair: the left banner
    // takes slot 0 and the right one slot 1.
    rig.adds->smartType = ads::Adds::SmartType::Dual;
    rig.ShowBannerAndLoad();
    ASSERT_TRUE(rig.buttons[0]->GetSceneObject().ActiveSelf());
    ASSERT_TRUE(rig.buttons[1]->GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(rig.buttons[0]->minAnchor.x, 0.0f) << "slot 0: top left";
    EXPECT_FLOAT_EQ(rig.buttons[1]->minAnchor.x, 1.0f) << "slot 1 keeps the scene's anchoring";
    EXPECT_EQ(rig.handler->bannerContainers[1].bannerId, rig.Right());

    rig.Tap(1);
    EXPECT_TRUE(rig.MaxBanner(rig.Left()));
    EXPECT_FALSE(rig.MaxBanner(rig.Right()));
    // Covers the sixty seconds and the short delay before the banner is created again.
    rig.w.world.Seconds(61.0);
    EXPECT_TRUE(rig.MaxBanner(rig.Right()));
    EXPECT_TRUE(rig.maxSdk.Layout(rig.Left()).loaded) << "the left one was not recreated";
}

TEST(HideBannerHandler, ALevelPlayBannerUsesSlotZeroAtTheTopCentre) {
    BannerRig rig;
    Prefs::SetInt(HideBannerHandler::kTutorialKey, 1);
    rig.adds->BannerPrefKey = ads::Adds::AdPrefKey::IronSource;
    // Moved away from the centre, so the 0.5 checked below has to come from placing the button.
    rig.buttons[0]->minAnchor = {0.0f, 0.0f};
    rig.ShowBannerAndLoad();
    // A reference, not a copy, so the checks after HideBanner read the handler's current state.
    const ads::BannerPrompts& slot = rig.handler->bannerContainers[0];
    EXPECT_TRUE(slot.IsSet);
    EXPECT_TRUE(slot.IsLevelPlayBanner);
    EXPECT_TRUE(slot.bannerId.empty());
    EXPECT_FLOAT_EQ(rig.buttons[0]->minAnchor.x, 0.5f);
    EXPECT_FLOAT_EQ(rig.buttons[0]->sizeAdjust.y, 150.0f);
    rig.calling->HideBanner();
    EXPECT_FALSE(slot.IsSet) << "hiding the banner frees its button";
    EXPECT_FALSE(rig.buttons[0]->GetSceneObject().ActiveSelf());
}

TEST(HideBannerHandler, OnATabletTheLevelPlayButtonIsTallerAndTheSmartBannerWidthIsTheTabletOne) {
    BannerRig rig;
    // The diagonal is 2560 pixels, about 9.7 inches at 264 dpi. The screen changes after Boot, so
    // the size has to be worked out when the banner is shown.
    rig.w.device.SetScreenSize(2048, 1536);
    rig.w.device.SetDpi(264.0f);
    Prefs::SetInt(HideBannerHandler::kTutorialKey, 1);
    rig.adds->BannerPrefKey = ads::Adds::AdPrefKey::IronSource;
    rig.ShowBannerAndLoad();
    EXPECT_FLOAT_EQ(rig.buttons[0]->sizeAdjust.x, 468.0f * 3.0f);
    EXPECT_FLOAT_EQ(rig.buttons[0]->sizeAdjust.y, 90.0f * 3.0f);
}

TEST(HideBannerHandler, WithTheFeatureOffPlacingAButtonClearsThemAll) {
    BannerRig rig;
    Prefs::SetInt(HideBannerHandler::kTutorialKey, 1);
    rig.ShowBannerAndLoad();
    rig.prompt->SetActive(true);
    ASSERT_TRUE(rig.buttons[0]->GetSceneObject().ActiveSelf());
    rig.adds->CanShowBannerHideBtn = ads::Adds::Status::No;
    // The button asked for belongs to the right banner, yet slot 0 and the prompt are cleared as
    // well: the switched-off feature takes effect for all of them at the next placing.
    rig.handler->ShowBannerHideBtn(1.0f, 320.0f, 50.0f, false, rig.Right(), true);
    EXPECT_FALSE(rig.buttons[0]->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(rig.buttons[1]->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(rig.prompt->ActiveSelf());
}

TEST(HideBannerHandler, OnlyTheSlotOfTheNamedBannerIsFreed) {
    BannerRig rig;
    Prefs::SetInt(HideBannerHandler::kTutorialKey, 1);
    rig.adds->smartType = ads::Adds::SmartType::Dual;
    rig.ShowBannerAndLoad();
    // An id that no slot holds has to leave both slots alone.
    rig.handler->HideWithFailed("0000000000000000", true);
    EXPECT_TRUE(rig.handler->bannerContainers[0].IsSet);
    EXPECT_TRUE(rig.handler->bannerContainers[1].IsSet);
    rig.handler->HideWithFailed(std::string(), true);
    EXPECT_TRUE(rig.handler->bannerContainers[0].IsSet) << "an empty id names no banner";
    // The second argument asks for the banner itself to be destroyed along with the freeing of its
    // slot.
    rig.handler->HideWithFailed(rig.Right(), true);
    EXPECT_TRUE(rig.handler->bannerContainers[0].IsSet);
    EXPECT_FALSE(rig.handler->bannerContainers[1].IsSet);
    EXPECT_TRUE(rig.handler->bannerContainers[1].bannerId.empty());
    EXPECT_FALSE(rig.MaxBanner(rig.Right())) << "destroyed as asked";
    EXPECT_TRUE(rig.MaxBanner(rig.Left()));
}

const char* kEmptyScene = R"({"objects": [{"name": "Floor"}]})";

TEST(ZebAutoBannerToturial, StartsTheTutorialItsDelayAfterALoadOfALaterSceneOnly) {
    BannerRig rig;
    auto& starter = rig.root->AddComponent<ads::ZebAutoBannerToturial>();
    starter.Delay = 2.0f;
    const auto& build = ProjectSettings::Current().BuildScenes();
    // The test indexes both build scenes, so it stops here if the project lists fewer than two.
    ASSERT_GE(build.size(), 2u);
    // Loading under the first build name gives the scene build index 0, the one the starter
    // ignores; the five seconds that follow are well past its delay of 2.
    Scene* first = rig.w.world.Load(kEmptyScene, build[0]);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetBuildIndex(), 0);
    rig.w.world.Seconds(5.0);
    EXPECT_FALSE(rig.handler->isTutorial) << "never in the first scene";
    Scene* later = rig.w.world.Load(kEmptyScene, build[1]);
    ASSERT_NE(later, nullptr);
    // 1.5 seconds is short of the delay of 2; the further 1.0 makes 2.5 and passes it.
    rig.w.world.Seconds(1.5);
    EXPECT_FALSE(rig.handler->isTutorial);
    rig.w.world.Seconds(1.0);
    EXPECT_TRUE(rig.handler->isTutorial);
    EXPECT_EQ(rig.root->GetComponent<ads::ZebAutoBannerToturial>(), nullptr) << "gone once it acted";
}

TEST(ZebAutoBannerToturial, AfterTheTutorialItRemovesItselfAtOnce) {
    BannerRig rig;
    Prefs::SetInt(HideBannerHandler::kTutorialKey, 1);
    rig.root->AddComponent<ads::ZebAutoBannerToturial>();
    // One frame is enough for the component to start and be removed, so the scene load below finds
    // nothing left to start the tutorial.
    rig.w.world.Frame();
    EXPECT_EQ(rig.root->GetComponent<ads::ZebAutoBannerToturial>(), nullptr);
    rig.w.world.Load(kEmptyScene, "Main");
    rig.w.world.Seconds(1.0);
    EXPECT_FALSE(rig.handler->isTutorial);
}

TEST(HideBanner, KeepsBannersAwayForFiveSecondsWhileItsScreenIsOpenAndBringsThemBack) {
    BannerRig rig;
    auto& watcher = rig.root->AddComponent<ads::NativeAdsManager>();
    rig.ShowBannerAndLoad();
    // Created inactive, so the HideBanner component does not act until the screen is opened.
    SceneObject& screen = rig.Inactive("Shop");
    screen.AddComponent<ads::HideBanner>();
    screen.SetActive(true);
    EXPECT_FALSE(watcher.CanShowBanner);
    EXPECT_FALSE(rig.MaxBanner(rig.Left()));
    // A banner that turns up meanwhile goes too.
    rig.adds->BannerPrefKey = ads::Adds::AdPrefKey::Max;
    // Asked of the adapter directly, past the facade, so the banner is not stopped at the request
    // and has to be removed while the screen is open.
    rig.max->ShowBanner();
    rig.w.world.Seconds(1.0);
    EXPECT_FALSE(rig.MaxBanner(rig.Left()));
    screen.SetActive(false);
    EXPECT_TRUE(watcher.CanShowBanner);
    EXPECT_TRUE(rig.MaxBanner(rig.Left()));
}

}  // namespace
