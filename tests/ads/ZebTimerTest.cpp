// The interstitial timer: countdown, the timer ad, the cooldown, refills,
// the remote interval, and what freezes it.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"

using namespace platform;
using ads::Adds;
using ads::ZebTimer;
using adstest::AdsWorld;
using adstest::Framework;
using adstest::TraceCount;

namespace {

// 1/64 s frames add up exactly, so second counts are exact.
class ZebTimerTest : public ::testing::Test {
protected:
    ZebTimerTest() : w(64.0) {}
    void SetUp() override {
        f = std::make_unique<Framework>();
        // This preference and the ready network ad are set before the first frame, so every test
        // in the fixture begins with both in place.
        Prefs::SetInt("Show_Ads", 1);
        f->levelPlay->interstitialReady = true;  // every timer ad is a network ad
        w.world.Frame();
    }
    // This counts every Timer_Ad event logged since the world was made, so callers compare it with
    // an earlier count or expect a total.
    std::size_t TimerAds() { return w.capture.Count("firebase", "Timer_Ad"); }
    // The network ad ends: the adapter reloads (clears IsAdPlaying).
    void AdClosed() { f->levelPlay->LoadAds(); }
    // Seconds of play until the next timer ad (0.5 s resolution, from now).
    double SecondsUntilTimerAd(double limit) {
        // Only an ad after this point ends the wait. Time moves in half seconds, so an ad after
        // 120.7 s is reported as 121.0. If none comes, the result is the limit itself, as with 90
        // in the test of the zero interval, so the count has to be checked too.
        const std::size_t before = TimerAds();
        double t = 0.0;
        while (TimerAds() == before && t < limit) {
            w.world.Seconds(0.5);
            t += 0.5;
        }
        return t;
    }

    AdsWorld w;
    std::unique_ptr<Framework> f;
};

TEST_F(ZebTimerTest, FirstTimerAdAfterSixtySecondsThenEveryHundredTwentyInFiftyPercentMode) {
    f->adds->Ads = Adds::AdsPercentage::P50;
    EXPECT_DOUBLE_EQ(SecondsUntilTimerAd(200), 60.0) << "the count set at creation is not doubled";
    EXPECT_TRUE(f->timer->IsInCoolDown);
    EXPECT_TRUE(f->panel->ActiveSelf()) << "the 3 s loading panel";
    // The loading panel covers the screen for 3 s before the network ad is requested; the extra
    // 0.1 s carries the test past that moment.
    w.world.Seconds(3.1);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 1) << "the timer's request applies in P50 too";
    EXPECT_FLOAT_EQ(f->timer->tempTime, 120.0f);
    // The cooldown runs from the end of the ad, so without this call the second countdown would
    // not begin.
    AdClosed();
    // A 1 s cooldown and a 120 s count make 121 s. Half-second steps can round that up, and the
    // tolerance accepts 121.0 to 122.0.
    const double cooled = SecondsUntilTimerAd(300);
    // 0.1 s of the 3.1 s lead, then the 1 s cooldown, then 120 s of counting.
    EXPECT_NEAR(cooled, 121.5, 0.5);
    EXPECT_EQ(TimerAds(), 2u);
}

TEST_F(ZebTimerTest, AnOrdinaryInterstitialRefillsTheCount) {
    // This uses up 50 of the 60 seconds. Without a refill the next timer ad would come after 10 s,
    // so a wait of 60 shows that the ordinary ad reset the count.
    w.world.Seconds(50.0);
    f->calling->ShowAds();
    AdClosed();
    EXPECT_DOUBLE_EQ(SecondsUntilTimerAd(200), 60.0) << "a full interval after the ordinary ad";
}

TEST_F(ZebTimerTest, DuringTheCooldownOrdinaryRequestsAreSkippedUntilTheAdEndedAndTheCooldownPassed) {
    // TimeToEnd is the length the count is refilled to and tempTime is the count now running. Both
    // are set, because changing the interval alone would leave the current count as it was.
    f->timer->TimeToEnd = 10.0f;
    f->timer->tempTime = 10.0f;
    f->timer->CoolDownTime = 5.0f;
    SecondsUntilTimerAd(20);
    // Ten seconds outlast both the loading panel and the 5 s cooldown, so the skipped request
    // shows that the cooldown does not run down while the ad is up.
    w.world.Seconds(10.0);  // the ad is still on screen
    f->calling->ShowAds();
    EXPECT_EQ(w.capture.Count("firebase", "Ad_Skiped_Due_To_Timer_Ad"), 1u);
    AdClosed();
    w.world.Seconds(4.5);
    EXPECT_TRUE(f->timer->IsInCoolDown);
    int frames = 0;
    // The limit of 640 frames is 10 s, so a cooldown that never ends fails the check instead of
    // hanging the test. An end after 32 frames gives 4.5 + 0.5 = 5.0 s.
    while (f->timer->IsInCoolDown && frames < 640) {
        w.world.Frame();
        ++frames;
    }
    EXPECT_NEAR(4.5 + frames / 64.0, 5.0, 0.1) << "the cooldown runs from the end of the ad";
    EXPECT_FLOAT_EQ(f->timer->tempTime, 10.0f) << "refilled at the end of the cooldown";
}

TEST_F(ZebTimerTest, ARemoteIntervalOfZeroStopsTheTimerAndIgnoresTheCooldown) {
    // An interval of zero only sets Stop: the 7 s cooldown passed with it is dropped, and the old
    // 1 s and 60 s stay.
    f->timer->getTimeFromJson(0.0f, 7.0f);
    EXPECT_TRUE(f->timer->Stop);
    EXPECT_FLOAT_EQ(f->timer->CoolDownTime, 1.0f);
    EXPECT_FLOAT_EQ(f->timer->TimeToEnd, 60.0f);
    // The 90 s wait is longer than the unchanged 60 s interval, so a timer that was still counting
    // would have shown an ad.
    EXPECT_DOUBLE_EQ(SecondsUntilTimerAd(90), 90.0) << "no timer ad";
    EXPECT_EQ(TimerAds(), 0u);
    // The stop is lifted before the new interval arrives. A value above zero then takes effect at
    // once, also in the running count.
    f->timer->ResumeTimer();
    f->timer->getTimeFromJson(20.0f, 7.0f);
    EXPECT_FLOAT_EQ(f->timer->tempTime, 20.0f);
    EXPECT_FLOAT_EQ(f->timer->CoolDownTime, 7.0f);
}

TEST_F(ZebTimerTest, ATimeScaleOfZeroFocusLossAndAdsOffFreezeTheCount) {
    // The three causes are tried in turn against this one value, and each is lifted before the
    // next. Only the last 5 s may count, which gives start - 5.
    const float start = f->timer->tempTime;
    Time::SetTimeScale(0.0f);
    w.world.Seconds(5.0);
    EXPECT_FLOAT_EQ(f->timer->tempTime, start);
    Time::SetTimeScale(1.0f);
    w.world.engine().ApplicationFocus(false);
    w.world.Seconds(5.0);
    EXPECT_FLOAT_EQ(f->timer->tempTime, start);
    w.world.engine().ApplicationFocus(true);
    f->adds->DisableAds = Adds::Status::Yes;
    w.world.Seconds(5.0);
    EXPECT_FLOAT_EQ(f->timer->tempTime, start);
    f->adds->DisableAds = Adds::Status::No;
    w.world.Seconds(5.0);
    EXPECT_NEAR(f->timer->tempTime, start - 5.0f, 0.05f);
}

TEST_F(ZebTimerTest, ForceStopCoolDownEndsARunningCooldownAndOtherwiseChangesNothing) {
    f->timer->ForceStopCoolDown();
    EXPECT_FALSE(f->timer->IsInCoolDown);
    EXPECT_FALSE(f->timer->CoolCoroutine);
    // Half a second is left, so the timer fires within the next second. The ad is not closed,
    // which keeps the cooldown and its coroutine alive for the forced stop.
    f->timer->tempTime = 0.5f;
    w.world.Seconds(1.0);
    ASSERT_TRUE(f->timer->IsInCoolDown);
    ASSERT_TRUE(f->timer->CoolCoroutine);
    f->timer->ForceStopCoolDown();
    EXPECT_FALSE(f->timer->IsInCoolDown);
    EXPECT_FALSE(f->timer->CoolCoroutine);
}

TEST_F(ZebTimerTest, TheFirstSceneOfTheBuildDoesNotCountUnlessInDebugMode) {
    // The scene is given build index 0 and made active, which is what holds the count still until
    // debug mode is turned on.
    Scene& splash = w.world.engine().CreateScene("Splash", 0);
    w.world.engine().MakeActiveScene(&splash);
    const float start = f->timer->tempTime;
    w.world.Seconds(2.0);
    EXPECT_FLOAT_EQ(f->timer->tempTime, start);
    // The scene stays the same, so the 2 s that now count are due to debug mode alone.
    f->timer->Debug();
    w.world.Seconds(2.0);
    EXPECT_NEAR(f->timer->tempTime, start - 2.0f, 0.05f);
}

}  // namespace
