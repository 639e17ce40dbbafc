// The ad call facade driven with fake networks, slots, popup and banner
// handler: the interstitial gate, network order, in-house fall-back,
// rewarded pay-out, app-open control, banners, native views, hide-all, store
// links, time scale and the repeat routine.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/core/AdsManager.h"
#include "ads/core/AdsConfig.h"
#include "ads/core/LevelsAdsHandler.h"

using namespace platform;
using ads::Adds;
using ads::AddsCalling;
using adstest::AdsWorld;
using adstest::Framework;
using adstest::Trace;
using adstest::TraceCount;

namespace {

// Gives each test its own world and facade, started and with an empty trace, so tests can compare
// the whole trace exactly.
class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        f = std::make_unique<Framework>();
        w.world.Frame();  // Starts: the facade takes the adapters
        f->timer->StopTimer();
        // Calls made during start-up would otherwise appear at the head of the exact trace
        // comparisons.
        Trace().clear();
    }
    // Past the first-run miss count.
    void Installed() { Prefs::SetInt("Show_Ads", 1); }
    // Ready interstitials, Trace cleared; returns how many requests passed.
    int Requests(int n) {
        int passed = 0;
        for (int i = 0; i < n; ++i) {
            // A request counts as passed when ShowAds raised the event count. The comparison adds
            // 1 or 0, so several events from one request would still count once.
            const std::size_t before = w.capture.Count("firebase", "ad_impression");
            f->calling->ShowAds();
            passed += w.capture.Count("firebase", "ad_impression") > before;
        }
        return passed;
    }
    std::size_t Events(const char* name) { return w.capture.Count("firebase", name); }

    // Declared before the framework so that it is destroyed after it: the facade's objects go
    // while their world still exists.
    AdsWorld w;
    std::unique_ptr<Framework> f;
};

// The count runs 2, 1, 0 over two refusals, and only the third request passes and stores Show_Ads
// = 1. From then on the stored value decides, which is why setting the count to 5 changes nothing.
// The app-open check at the start must not use up a miss, or the count would not be exactly 0
// after the two refusals.
TEST_F(FacadeTest, FirstInstallWithMissCountTwoRefusesTwoRequestsThenPassesForGood) {
    Adds::AdsMissCount = 2;
    EXPECT_FALSE(f->calling->CanShowAppOpenAd()) << "no app-open before the miss count ran out";
    EXPECT_FALSE(f->calling->CanShowInterstitialAd());
    EXPECT_FALSE(f->calling->CanShowInterstitialAd());
    EXPECT_EQ(Adds::AdsMissCount, 0);
    EXPECT_EQ(Prefs::GetInt("Show_Ads"), 0);
    EXPECT_TRUE(f->calling->CanShowInterstitialAd());
    EXPECT_EQ(Prefs::GetInt("Show_Ads"), 1);
    EXPECT_TRUE(f->calling->CanShowAppOpenAd());
    Adds::AdsMissCount = 5;  // a later remote value is never consulted again
    EXPECT_TRUE(f->calling->CanShowInterstitialAd());
}

// One shared counter decides for both kinds of ad: odd counts pass, even ones are refused. The six
// decisions are yes, no, yes, no (app-open), yes, no. Without the app-open check taking count 4,
// the interstitial after it would be refused.
TEST_F(FacadeTest, FiftyPercentModeAlternatesAndAnAppOpenDecisionShiftsIt) {
    Installed();
    f->adds->Ads = Adds::AdsPercentage::P50;
    EXPECT_TRUE(f->calling->CanShowInterstitialAd());
    EXPECT_FALSE(f->calling->CanShowInterstitialAd());
    EXPECT_TRUE(f->calling->CanShowInterstitialAd());
    EXPECT_FALSE(f->calling->CanShowAppOpenAd()) << "the app-open decision takes the fourth count";
    EXPECT_TRUE(f->calling->CanShowInterstitialAd());
    EXPECT_FALSE(f->calling->CanShowInterstitialAd());
    EXPECT_EQ(AddsCalling::callCount, 6);
}

// The miss count and the fifty percent mode are both set up so that touching either counter would
// show. The cooldown has to be checked before them, and before any slot is hidden, since the trace
// stays empty.
TEST_F(FacadeTest, ARequestDuringTheCooldownIsReportedAndChangesNoCounter) {
    Adds::AdsMissCount = 1;
    f->adds->Ads = Adds::AdsPercentage::P50;
    f->timer->IsInCoolDown = true;
    f->calling->ShowAds();
    EXPECT_EQ(Events("Ad_Skiped_Due_To_Timer_Ad"), 1u);
    EXPECT_EQ(Adds::AdsMissCount, 1);
    EXPECT_EQ(AddsCalling::callCount, 0);
    EXPECT_EQ(Events("ad_impression"), 0u);
    EXPECT_TRUE(Trace().empty());
}

// One row of the order table: the preferred network, which networks have an ad, and the single
// show call expected.
struct OrderCase {
    Adds::AdPrefKey pref;
    bool maxReady, levelPlayReady;
    const char* shown;  // nullptr: neither, in-house
};

TEST_F(FacadeTest, ThePreferredReadyNetworkShowsElseTheOtherElseBothReloadAndInHouseShows) {
    Installed();
    const OrderCase cases[] = {
        {Adds::AdPrefKey::Max, true, true, "max.ShowInterstitial"},
        {Adds::AdPrefKey::IronSource, true, true, "lp.ShowInterstitial"},
        {Adds::AdPrefKey::Max, false, true, "lp.ShowInterstitial"},
        {Adds::AdPrefKey::IronSource, true, false, "max.ShowInterstitial"},
        {Adds::AdPrefKey::Max, false, false, nullptr},
    };
    for (const auto& c : cases) {
        Trace().clear();
        // A network ad leaves this flag set, so it is cleared by hand to give every row the same
        // start.
        f->timer->IsAdPlaying = false;
        f->adds->PrefKey = c.pref;
        f->max->interstitialReady = c.maxReady;
        f->levelPlay->interstitialReady = c.levelPlayReady;
        // Events pile up over the rows, so each row compares against the counts taken just before
        // its request.
        const std::size_t impressions = Events("ad_impression");
        const std::size_t inHouse = Events("Inhouse_Ad_Shown");
        f->calling->ShowAds();
        EXPECT_EQ(Events("ad_impression"), impressions + 1);
        if (c.shown) {
            // The exact match also proves that neither network is told to reload while one of them
            // can show. In the third row Max is preferred but empty, so LevelPlay shows without
            // any load call.
            EXPECT_EQ(Trace(), (std::vector<std::string>{"Big.Hide", c.shown}));
            EXPECT_EQ(Events("Inhouse_Ad_Shown"), inHouse);
            EXPECT_FALSE(f->calling->CanShowAppOpen);
        } else {
            EXPECT_EQ(Trace(), (std::vector<std::string>{"Big.Hide", "lp.LoadAds", "max.LoadAds", "max.HideBanner",
                                                         "lp.HideBanner", "TopBanner.Hide", "SmartBanner.Hide",
                                                         "InHouseAd.Show"}));
            EXPECT_EQ(Events("Inhouse_Ad_Shown"), inHouse + 1);
            // The four rows before this one left the flag false, so the in-house path itself has
            // to allow app-open ads again.
            EXPECT_TRUE(f->calling->CanShowAppOpen);
        }
        // Only network rows are held to this; for the in-house row the condition is true whatever
        // the flag says.
        EXPECT_TRUE(f->timer->IsAdPlaying || !c.shown) << "set until an adapter reloads";
    }
}

// With no network ready and the in-house ad disabled nothing is shown, yet both the reload and the
// impression event still happen.
TEST_F(FacadeTest, WithInHouseAdsOffNoNetworkAdMeansOnlyTheReloads) {
    Installed();
    f->adds->DisableInhouse = Adds::Status::Yes;
    f->calling->ShowAds();
    EXPECT_EQ(TraceCount("InHouseAd.Show"), 0);
    EXPECT_EQ(Events("Inhouse_Ad_Shown"), 0u);
    EXPECT_EQ(TraceCount("lp.LoadAds"), 1);
    EXPECT_EQ(Events("ad_impression"), 1u) << "the request passed the checks";
}

// ZebAdsCount and the ad_impression event measure different things: a request that finds no
// network ad leaves the count at 0. The second request, with LevelPlay ready, raises it to 1.
TEST_F(FacadeTest, AnImpressionIsCountedOnlyWhenANetworkHasAnAdAndTheTimerRestarts) {
    Installed();
    f->adds->SetAdLimit(10);
    // No frame runs before the check, so the jump from 5 to 60 can only come from the request,
    // even one that found no network ad.
    f->timer->tempTime = 5.0f;
    f->calling->ShowAds();
    EXPECT_EQ(Prefs::GetInt("ZebAdsCount"), 0);
    EXPECT_FLOAT_EQ(f->timer->tempTime, 60.0f);
    f->levelPlay->interstitialReady = true;
    f->calling->ShowAds();
    EXPECT_EQ(Prefs::GetInt("ZebAdsCount"), 1);
}

TEST_F(FacadeTest, AdsOffStopsInterstitialAppOpenBannerAndNativeButRewardedStillShowsAndPays) {
    Installed();
    f->adds->DisableAds = Adds::Status::Yes;
    f->adds->Banner = Adds::BannerType::TopBanner;
    // Both networks have an ad, so an empty trace proves that the switch held the calls back and
    // not a lack of ads.
    f->max->interstitialReady = f->levelPlay->interstitialReady = true;
    f->calling->CanShowNativeAd = true;
    f->calling->ShowAds();
    f->calling->ShowInAppsAdds();
    f->calling->PersistentShowAds(0.0f, false, true);
    f->calling->ShowAppOpenAd();
    f->calling->ShowBanner();
    f->calling->ShowBannerLeft();
    f->calling->ShowNativeAd();
    // Native views and app-open ads come after a short delay; checking at once would miss one that
    // slipped through.
    w.world.Seconds(0.5);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(Events("ad_impression"), 0u);

    int paid = 0;
    f->calling->ShowRewardedAds([&] { ++paid; });
    EXPECT_EQ(paid, 1) << "no rewarded ad ready: paid at once";
    // With an ad ready the payment waits: the second reward arrives only with ClaimReward, while
    // the first was paid inside the request.
    f->levelPlay->rewardedReady = true;
    f->calling->ShowRewardedAds([&] { ++paid; });
    EXPECT_EQ(TraceCount("lp.ShowRewarded"), 1);
    f->calling->ClaimReward();
    EXPECT_EQ(paid, 2);
    EXPECT_EQ(Events("ad_reward"), 2u);
}

// The callback writes into the same trace as the fakes, which fixes its place in the order: both
// networks reload, the player is paid, and only then the in-house ad comes up. The later
// ClaimReward finds nothing left to pay.
TEST_F(FacadeTest, RewardedWithoutAReadyAdPaysAtOnceThenOffersTheInHouseAd) {
    int paid = 0;
    f->calling->ShowRewardedAds([&] {
        ++paid;
        Trace().push_back("reward");
    });
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Big.Hide", "lp.LoadAds", "max.LoadAds", "reward", "max.HideBanner",
                                                 "lp.HideBanner", "TopBanner.Hide", "SmartBanner.Hide",
                                                 "InHouseAd.Show"}));
    f->calling->ClaimReward();
    EXPECT_EQ(paid, 1) << "exactly once";
}

TEST_F(FacadeTest, AReadyRewardedAdPaysOnlyWhenTheNetworkReportsTheReward) {
    f->adds->PrefKey = Adds::AdPrefKey::Max;
    f->max->rewardedReady = true;
    int paid = 0;
    f->calling->ShowRewardedAds([&] { ++paid; });
    EXPECT_EQ(TraceCount("max.ShowRewarded"), 1);
    EXPECT_EQ(paid, 0) << "closing before earning pays nothing";
    f->calling->ClaimReward();
    // The first claim uses up the pending callback, so a network that reports the reward twice
    // pays once.
    f->calling->ClaimReward();
    EXPECT_EQ(paid, 1);
}

// An empty callback leaves the waiting one in place, so the first claim still pays it. A real
// callback takes over the single pending place: first stays at the 1 it earned earlier, and the
// claim pays second.
TEST_F(FacadeTest, ARequestWithoutCallbackKeepsThePendingOneAndANewCallbackReplacesIt) {
    f->max->rewardedReady = true;
    int first = 0, second = 0;
    f->calling->ShowRewardedAds([&] { ++first; });
    f->calling->ShowRewardedAds({});
    f->calling->ClaimReward();
    EXPECT_EQ(first, 1);

    f->calling->ShowRewardedAds([&] { ++first; });
    f->calling->ShowRewardedAds([&] { ++second; });
    f->calling->ClaimReward();
    EXPECT_EQ(first, 1) << "replaced, never paid";
    EXPECT_EQ(second, 1);
}

// A request refused by the percentage mode must leave PersistentCoroutine false, because a request
// made while another is running is dropped. The second call then runs its full 3 seconds: nothing
// at 2.9, the ad by 3.1.
TEST_F(FacadeTest, APersistentRequestInFiftyPercentModeWithoutMustCallEndsAndTheNextStillRuns) {
    f->adds->Ads = Adds::AdsPercentage::P50;
    f->levelPlay->interstitialReady = true;
    f->calling->PersistentShowAds(3.0f, false, false);
    EXPECT_FALSE(f->calling->PersistentCoroutine);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 0);
    f->calling->PersistentShowAds(3.0f, true, true);
    EXPECT_TRUE(f->panel->ActiveSelf()) << "the loading panel shows during the wait";
    w.world.Seconds(2.9);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 0);
    w.world.Seconds(0.2);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 1);
    EXPECT_FALSE(f->panel->ActiveSelf());
    EXPECT_FALSE(f->calling->PersistentCoroutine);
    EXPECT_EQ(Events("ad_impression"), 0u) << "the persistent path sends no impression event";
    EXPECT_EQ(AddsCalling::callCount, 0) << "and takes no part in the alternation";
}

// The second request arrives three frames into the first one's one-second wait and is dropped, not
// queued, so three seconds later there is still one ad. With a delay of 0 the last request shows
// its ad within the call, before any frame runs.
TEST_F(FacadeTest, TwoPersistentRequestsInQuickSuccessionRunOnlyTheFirst) {
    f->levelPlay->interstitialReady = true;
    f->calling->PersistentShowAds(1.0f, true, false);
    w.world.Frames(3);
    f->calling->PersistentShowAds(1.0f, true, false);
    w.world.Seconds(3.0);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 1);
    f->calling->PersistentShowAds(0.0f, false, false);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 2) << "free again once the first ended";
}

// The clicks come at 0 and 1.5 seconds. At 3.0 the first click's two seconds are long over, so the
// restriction holds only if the second click restarted the wait. It ends at 3.5, and the last
// check is at 3.6.
TEST_F(FacadeTest, ClickOutsKeepAppOpenRestrictedUntilTwoSecondsAfterTheLastOne) {
    f->calling->RestrictAppOpenOnClickedEvents();
    w.world.Seconds(1.5);
    f->calling->RestrictAppOpenOnClickedEvents();
    w.world.Seconds(1.5);
    EXPECT_FALSE(f->calling->CanShowAppOpen) << "3 s after the first, 1.5 s after the second";
    w.world.Seconds(0.6);
    EXPECT_TRUE(f->calling->CanShowAppOpen);
}

// The pause and resume stand for the ad covering the app and closing. Both networks still have an
// ad, so the silence comes from the flag that ShowAds turned off.
TEST_F(FacadeTest, NoAppOpenAdWhenTheAppComesBackFromAnInterstitial) {
    Installed();
    f->max->interstitialReady = f->levelPlay->interstitialReady = true;
    f->calling->ShowAds();
    Trace().clear();
    w.world.engine().ApplicationPause(true);
    w.world.engine().ApplicationPause(false);
    // Half a second outlasts the quarter-second delay of an app-open ad, so a late one would be
    // caught.
    w.world.Seconds(0.5);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial") + TraceCount("max.ShowInterstitial"), 0);
    EXPECT_FALSE(f->calling->CanShowAppOpen);
}

TEST_F(FacadeTest, AResumeShowsTheAppOpenAdAQuarterSecondLaterAndTellsTheSubscribers) {
    Installed();
    f->levelPlay->interstitialReady = true;
    std::vector<bool> told;
    AddsCalling::onGamePaused.Add([&](bool paused) { told.push_back(paused); });
    w.world.engine().ApplicationPause(true);
    w.world.engine().ApplicationPause(false);
    // Subscribers hear of both changes inside the calls themselves, before any frame runs.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // The two waits put the checks at 0.2 and 0.3 seconds, on either side of the quarter-second
    // delay. The app-open ad goes out through the network's interstitial call, so that is the name
    // to look for.
    w.world.Seconds(0.2);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 0);
    w.world.Seconds(0.1);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 1);
    EXPECT_TRUE(f->timer->IsAdPlaying);
    EXPECT_EQ(Events("ad_impression"), 0u) << "app-open ads send no event";
    // App-open ads do not add to the count that network interstitials raise.
    EXPECT_EQ(Prefs::GetInt("ZebAdsCount"), 0);
}

TEST_F(FacadeTest, AppOpenWithoutNetworkAdShowsTheBigSlotOrTheRatingOutsideTheFirstScene) {
    Installed();
    f->calling->ShowAppOpenAd();
    // The networks reload in the opposite order to an interstitial request, Max first, and the big
    // slot appears only after both.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Big.Hide", "Big.Hide", "max.LoadAds", "lp.LoadAds", "Big.Show"}));
    EXPECT_FALSE(f->calling->CanShowAppOpenAd()) << "Big is showing now";

    // Hiding the slot and setting the flag lifts what the first ad left behind; otherwise the
    // second request could be refused before it reached the rating.
    f->big->HideInhouseAd();
    f->calling->CanShowAppOpen = true;
    f->adds->DisableInhouse = Adds::Status::Yes;
    Trace().clear();
    f->calling->ShowAppOpenAd();
    EXPECT_EQ(TraceCount("Big.Show"), 0);
    EXPECT_EQ(TraceCount("popup.ShowNativeRating"), 1);
}

// The in-house ad is shown and hidden directly on its slot, without the facade, so the check has
// to look at the slot's own state. AppOpenState(false) then refuses with no ad on screen.
TEST_F(FacadeTest, AppOpenIsRefusedWhileAnInHouseInterstitialShows) {
    Installed();
    f->inHouse->ShowAd();
    EXPECT_FALSE(f->calling->CanShowAppOpenAd());
    f->inHouse->HideInhouseAd();
    EXPECT_TRUE(f->calling->CanShowAppOpenAd());
    f->calling->AppOpenState(false);
    EXPECT_FALSE(f->calling->CanShowAppOpenAd());
}

// Max has separate calls for the left and right banner. With LevelPlay the right banner goes
// through the plain ShowBanner, which is why that entry appears twice.
TEST_F(FacadeTest, BannersGoToThePreferredNetworkAndAreHeldBackWhenHiddenOrNone) {
    f->adds->Banner = Adds::BannerType::SmartBanner;
    f->adds->BannerPrefKey = Adds::AdPrefKey::Max;
    f->calling->ShowBanner();
    f->calling->ShowBannerLeft();
    f->calling->ShowBannerRight();
    f->adds->BannerPrefKey = Adds::AdPrefKey::IronSource;
    f->calling->ShowBanner();
    f->calling->ShowBannerRight();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"max.ShowBanner", "max.CreateLeftBanner", "max.CreateRightBanner",
                                                 "lp.ShowBanner", "lp.ShowBanner"}));
    Trace().clear();
    // The hidden flag and the None type are tried one at a time, so each must hold the banner back
    // by itself.
    f->calling->isBannerHiddenFromAd = true;
    f->calling->ShowBanner();
    f->calling->isBannerHiddenFromAd = false;
    f->adds->Banner = Adds::BannerType::None;
    f->calling->ShowBanner();
    EXPECT_TRUE(Trace().empty());
    // False hides on Max and passes the id on; true hides on LevelPlay, whose call carries no id.
    f->calling->HideBannerWithID(false, "b1");
    f->calling->HideBannerWithID(true, "b1");
    EXPECT_EQ(Trace(), (std::vector<std::string>{"max.HideBanner:b1", "lp.HideBanner"}));
}

// Both requests are made first and the trace is still empty, since each waits a tenth of a second.
// After 0.15 seconds only the slot matching the banner type has appeared; the tutorial banner
// needs no wait.
TEST_F(FacadeTest, InHouseBannerAndNativeViewsComeAfterATenthOfASecond) {
    f->adds->Banner = Adds::BannerType::TopBanner;
    f->calling->StartRoutine(f->calling->ShowInHouseBanner());
    f->calling->CanShowNativeAd = true;
    f->calling->ShowNativeAd();
    EXPECT_TRUE(Trace().empty());
    w.world.Seconds(0.15);
    EXPECT_EQ(TraceCount("TopBanner.Show"), 1);
    EXPECT_EQ(TraceCount("SmartBanner.Show"), 0);
    EXPECT_EQ(TraceCount("Native.Show"), 1);
    f->calling->ShowBannerToturial();
    EXPECT_EQ(TraceCount("banner.ShowTutorial"), 1);
}

TEST_F(FacadeTest, HideAllAdsHidesEverySlotAndRemovesLevelListEntries) {
    auto& levelEntry = SceneObject::Create("LevelAd");
    auto& levelSlot = levelEntry.AddComponent<adstest::FakeSlot>();
    levelSlot.label = "LevelAd";
    levelEntry.AddComponent<ads::LevelsAdsHandler>();
    // The reference turns empty when the object is destroyed, so it can be tested after the frame,
    // when levelEntry may no longer be used.
    Ref<SceneObject> entry = &levelEntry;
    f->calling->HideAllAds();
    // At least once is enough here, because a slot may be hidden by more than one step of the same
    // call.
    for (const char* s : {"InHouseAd.Hide", "Big.Hide", "Native.Hide", "TopBanner.Hide", "SmartBanner.Hide",
                          "LevelAd.Hide", "max.HideBanner", "lp.HideBanner", "max.HideNativeBanner"})
        EXPECT_GE(TraceCount(s), 1) << s;
    // The removal is checked after a frame. The level entry is gone by then, while the facade's
    // own slots are only hidden and stay usable.
    w.world.Frame();
    EXPECT_FALSE(entry);
    EXPECT_TRUE(f->big->IsAlive());
}

TEST_F(FacadeTest, StoreRatingAndPrivacyLinksOpenAndHoldAppOpenBack) {
    ads::AddIds::Package = "com.example.game";
    Time::SetTimeScale(0.0f);
    f->calling->ShowRating();
    // The two links after this open while the scale is already 1, yet the 0 from before the first
    // one must be what returns at the end.
    EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f) << "time runs while the store opens";
    f->calling->MoreGames();
    f->calling->OpenPrivacyPolicy("https://example.com/privacy");
    const std::string store = ads::AdsConfig::Current().storeDetailsUrl + "?id=com.example.game";
    // Rating and more games lead to the same store page, so its address is expected twice.
    EXPECT_EQ(w.device.OpenedUrls(), (std::vector<std::string>{store, store, "https://example.com/privacy"}));
    EXPECT_FALSE(f->calling->CanShowAppOpen);
    w.world.Seconds(0.6);
    EXPECT_FLOAT_EQ(Time::GetTimeScale(), 0.0f) << "the remembered time scale returns";
    f->calling->ShowNativeRating();
    EXPECT_EQ(TraceCount("popup.ShowNativeRating"), 1);
}

// Each row stops time at a different scale and expects that scale back, not a fixed 1.
TEST_F(FacadeTest, ResumeTheTimeRestoresTheScaleStopTheTimeSaw) {
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {2.0f, 2.0f}};
    for (const auto& [before, after] : cases) {
        Time::SetTimeScale(before);
        f->calling->StopTheTime();
        EXPECT_FLOAT_EQ(Time::GetTimeScale(), 0.0f);
        f->calling->ResumeTheTime();
        EXPECT_FLOAT_EQ(Time::GetTimeScale(), after) << before;
    }
    Time::SetTimeScale(1.0f);
    // A leftover CurrentTime of 0.25 must not slow a game that was never stopped.
    f->calling->CurrentTime = 0.25f;
    f->calling->ResumeTheTime();
    EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f) << "a time scale of 1 is left alone";
}

// The scale is 0 during the wait, so the two seconds must be counted in real time or the ad would
// never come. The panel is up right after StartRoutine, because the routine runs to its first wait
// at once. The checks at 1.9 and 2.1 seconds enclose the moment of the ad.
TEST_F(FacadeTest, TheLoadingPanelVersionStopsTimeShowsThePanelThenTheAd) {
    Installed();
    f->levelPlay->interstitialReady = true;
    f->calling->StartRoutine(f->calling->ShowAdsWithADLoading(2.0f, true));
    EXPECT_TRUE(f->panel->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::GetTimeScale(), 0.0f);
    w.world.Seconds(1.9);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 0);
    w.world.Seconds(0.2);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 1);
    EXPECT_FALSE(f->panel->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f);
    EXPECT_EQ(Events("ad_impression"), 1u);

    // During the cooldown the request has to be refused before the panel is raised; otherwise the
    // player would wait for an ad that cannot come.
    f->timer->IsInCoolDown = true;
    f->calling->StartRoutine(f->calling->ShowAdsWithADLoading(2.0f, true));
    EXPECT_FALSE(f->panel->ActiveSelf());
    EXPECT_EQ(Events("Ad_Skiped_Due_To_Timer_Ad"), 1u);
}

}  // namespace

// A world whose frame step (1/64 s) adds up exactly, so waits last their
// nominal time.
TEST(FacadeRepeat, RunFunctionForDurationRunsAtEachDelayWhileTheDurationLasts) {
    AdsWorld w(64.0);
    Framework f;
    int runs = 0;
    f.calling->StartRoutine(f.calling->RunFunctionForDuration([&] { ++runs; }, 5.0f, 0.5f));
    EXPECT_EQ(runs, 1) << "the first run is at once";
    w.world.Seconds(10.0);
    // The runs fall at 0, 0.5 and so on up to 4.5 seconds, which makes ten. The moment 5.0 is
    // already outside the duration, and the extra five seconds would reveal a late run.
    EXPECT_EQ(runs, 10);
    Time::SetTimeScale(0.0f);
    runs = 0;
    f.calling->StartRoutine(f.calling->RunFunctionForDuration([&] { ++runs; }, 1.0f, 0.25f));
    w.world.Seconds(2.0);
    // Runs at 0, 0.25, 0.5 and 0.75 seconds; the one at 1.0 is left out, as above.
    EXPECT_EQ(runs, 4) << "real time: a stopped game does not stop it";
}

// The facade's own ad-call events do not depend on a settings component
// having been created first: the identifier they compare comes with the ad
// services.
TEST(FacadeAnalytics, ImpressionAndRewardEventsAreSentAlsoBeforeAnySettingsExist) {
    AdsWorld w;
    // Guards the premise: with a settings component in the world the test would pass without
    // proving anything.
    ASSERT_TRUE(FindAll<Adds>().empty());
    auto& go = SceneObject::Create("ZebAds");
    go.AddComponent<ads::ZebAnalytics>();
    auto& calling = go.AddComponent<AddsCalling>();
    w.world.Frame();
    // Gets the request past the first-run miss count, so a missing event could not be blamed on
    // the gate.
    Prefs::SetInt("Show_Ads", 1);
    calling.ShowAds();
    // No callback is given and no network is attached, yet the request alone must send the reward
    // event.
    calling.ShowRewardedAds({});
    EXPECT_EQ(w.capture.Count("firebase", "ad_impression"), 1u);
    EXPECT_EQ(w.capture.Count("firebase", "ad_reward"), 1u);
}
