// Native ad screens: the MAX medium rectangle while a screen with room for it
// is open, the in-house stand-ins, and the watcher that hides late in-house
// views for five seconds after the screen closed.
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"
#include "ads/networks/NativeAdsController.h"
#include "ads/networks/NativeAdsManager.h"

using namespace platform;
using adstest::Net;
using adstest::NetworkRig;

namespace {

// Adds the watcher and one closed screen to the network rig, then boots, so each test begins with
// the networks initialised. Switching the screen active or inactive stands for opening or closing
// it.
struct NativeRig : NetworkRig {
    ads::NativeAdsManager* watcher = nullptr;
    SceneObject* screen = nullptr;
    explicit NativeRig(const Net& max = {}) : NetworkRig(max) {
        watcher = &root->AddComponent<ads::NativeAdsManager>();
        screen = &SceneObject::Create("ResultScreen");
        // Closed before the controller is added, so that booting does not count as an open screen.
        screen->SetActive(false);
        screen->AddComponent<ads::NativeAdsController>();
        Boot();
    }
    // Returns the state at the time of the call, so it has to be asked again after each step.
    MediationSdkSim::BannerLayout Mrec() { return maxSdk.Layout(ads::AddIds::AppLovinNativeBannerId.Get()); }
};

TEST(NativeAds, AnOpenScreenShowsTheMediumRectangleAndClosingItHidesIt) {
    NativeRig rig;
    rig.screen->SetActive(true);
    EXPECT_TRUE(rig.calling->CanShowNativeAd);
    // The load takes 0.5 s in the default profile, so one second covers loading and showing.
    rig.w.world.Seconds(1.0);
    EXPECT_TRUE(rig.Mrec().shown);
    EXPECT_TRUE(rig.max->IsNativeBannerShowing);
    EXPECT_GE(adstest::TraceCount("Native.Hide"), 1) << "the network's ad replaces the in-house one";
    EXPECT_GE(rig.RevenueEvents("AppLovin"), 1);

    // The checks up to the five-second wait run without a frame in between: closing must hide the
    // ad and start the watch within the call itself.
    rig.screen->SetActive(false);
    EXPECT_FALSE(rig.calling->CanShowNativeAd);
    EXPECT_FALSE(rig.Mrec().shown);
    EXPECT_TRUE(rig.watcher->CheckNative);
    EXPECT_TRUE(rig.watcher->CheckBanner);
    rig.w.world.Seconds(5.1);
    EXPECT_FALSE(rig.watcher->CheckNative) << "the watch lasts five seconds";
    EXPECT_FALSE(rig.watcher->CheckBanner);
}

TEST(NativeAds, AMediumRectangleLoadingAfterItsScreenClosedHidesItself) {
    NativeRig rig;
    rig.screen->SetActive(true);
    // Closed in the same frame as it opened, so the 0.5 s load is still under way.
    rig.screen->SetActive(false);
    rig.w.world.Seconds(1.0);
    // Shows that the load did finish; otherwise a hidden rectangle would prove nothing.
    EXPECT_TRUE(rig.max->IsNativeBannerLoaded);
    EXPECT_FALSE(rig.Mrec().shown);
}

TEST(NativeAds, WithAFailingNetworkTheInHouseNativeViewStandsIn) {
    // A fill rate of 0 lets no load succeed.
    NativeRig rig(Net{0.0});
    rig.screen->SetActive(true);
    rig.w.world.Seconds(1.0);
    EXPECT_TRUE(rig.native->IsShowing);
    rig.screen->SetActive(false);
    EXPECT_FALSE(rig.native->IsShowing);
}

// `after` is the time in seconds between closing the screen and the late view; 3 falls inside the
// five-second watch, 6 outside it.
struct LateCase {
    double after;
    bool hidden;
};
class LateInHouseView : public ::testing::TestWithParam<LateCase> {};
INSTANTIATE_TEST_SUITE_P(After, LateInHouseView, ::testing::Values(LateCase{3.0, true}, LateCase{6.0, false}));

TEST_P(LateInHouseView, IsHiddenOnlyWithinTheWatch) {
    NativeRig rig;
    rig.screen->SetActive(true);
    rig.screen->SetActive(false);
    rig.w.world.Seconds(GetParam().after);
    // Shown directly through the registry, with no screen open, as a late view would appear.
    rig.registry->ShowInHouseAd(rig.registry->Native);
    // Gives the watcher frames in which to notice the view.
    rig.w.world.Frames(2);
    EXPECT_EQ(rig.native->IsShowing, !GetParam().hidden);
}

TEST(NativeAds, WithBannerKindNoneTheInHouseSmartBannerStandsInAndIsWatchedToo) {
    NativeRig rig;
    rig.adds->Banner = ads::Adds::BannerType::None;
    rig.screen->SetActive(true);
    EXPECT_TRUE(rig.smartBanner->IsShowing);
    rig.screen->SetActive(false);
    EXPECT_FALSE(rig.smartBanner->IsShowing);
    // Two seconds after closing, well inside the watch.
    rig.w.world.Seconds(2.0);
    rig.registry->ShowInHouseAd(rig.registry->SmartBanner);
    rig.w.world.Frames(2);
    EXPECT_FALSE(rig.smartBanner->IsShowing) << "a late one is hidden";
}

TEST(NativeAds, OpeningAnotherScreenWithinTheWatchEndsIt) {
    NativeRig rig;
    rig.screen->SetActive(true);
    rig.screen->SetActive(false);
    rig.w.world.Seconds(1.0);
    rig.screen->SetActive(true);
    // About four seconds of the watch were left. If it went on, it could hide the in-house view of
    // the newly opened screen.
    EXPECT_FALSE(rig.watcher->CheckNative);
    EXPECT_FALSE(rig.watcher->CheckBanner);
}

TEST(NativeAds, WithAdsOffScreensChangeNothing) {
    NativeRig rig;
    rig.adds->DisableAds = ads::Adds::Status::Yes;
    rig.screen->SetActive(true);
    EXPECT_FALSE(rig.calling->CanShowNativeAd);
    rig.w.world.Seconds(1.0);
    EXPECT_FALSE(rig.Mrec().exists);
    // Set by hand because the flag was already false: only a true value that survives the close
    // shows that closing leaves it alone.
    rig.calling->CanShowNativeAd = true;
    rig.screen->SetActive(false);
    EXPECT_TRUE(rig.calling->CanShowNativeAd);
    EXPECT_FALSE(rig.watcher->CheckNative);
}

}  // namespace
