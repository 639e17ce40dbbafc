/*
 * Drives the MAX and LevelPlay mediation simulators through simulated time and checks which
 * callbacks come, in what order and when. A Rig registers one simulator as a system of a test
 * world's engine and records each callback with its time; a test makes calls, advances the world
 * and compares the record. Certain() takes chance out of the network, and single tests turn one of
 * its settings back on. Calls follow a fixed path: initialise, create the ad object where
 * LevelPlay needs one, load, show, then let time pass. The last tests read the timeline file,
 * follow revenue to Tenjin and replay a seeded session.
 */
#include "platform/sdk/MediationSdkSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/sdk/AnalyticsCapture.h"
#include "platform/sdk/AnalyticsSink.h"
#include "platform/sdk/TenjinSim.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

// A network without chance: fixed latencies, always fills, no faults.
NetworkProfile Certain() {
    // Each range has equal ends, so a draw gives the same value whatever the seed: 0.5 s to
    // initialise, 1.0 s to load, 5.0 s to watch and 0.01 revenue. The waits and expected times in
    // the tests are worked out from these numbers.
    NetworkProfile p;
    p.initLatency = {0.5, 0.5};
    p.loadLatency = {1.0, 1.0};
    p.fillRate = 1.0;
    p.watchSeconds = {5.0, 5.0};
    p.clickRate = 0.0;
    p.bannerRefreshSeconds = 10.0;
    p.networks = {{"NetA Bidding", 1.0, 0.01, 0.01, 0.0, "exact"}};
    return p;
}

// One recorded callback. The time is the engine's unscaled time when the listener ran, so it falls
// on a frame and can lag the exact due time slightly; the tests allow for that with tolerances.
// The callback is stored by value and outlives the call.
struct Got {
    SdkEvent event;
    std::string unit;
    double time;
    SdkCallback callback;
};

// A simulator of one flavour on a test world's engine, recording callbacks.
class Rig {
public:
    explicit Rig(SdkFlavour flavour, NetworkProfile profile = Certain(), std::uint32_t seed = 7) {
        Engine& e = world.engine();
        // Passed to the simulator so that paid impressions can reach Tenjin.
        TenjinSim* tenjin = &e.Service<TenjinSim>();
        if (flavour == SdkFlavour::Max)
            sim = std::make_unique<MaxSdkSim>(e, e.Service<AnalyticsSink>(), tenjin, std::move(profile), seed);
        else
            sim = std::make_unique<LevelPlaySdkSim>(e, e.Service<AnalyticsSink>(), tenjin, std::move(profile), seed);
        // As a system of the engine, the simulator advances with the world's frames. Without this
        // no latency would ever run out.
        e.AddSystem(sim.get());
        // The listener captures this, so a Rig must stay at the address where it was built. It is
        // added before any call is made, so nothing goes unrecorded.
        sim->AddListener([this](const SdkCallback& c) {
            got.push_back({c.event, c.adUnit, world.engine().UnscaledTime(), c});
        });
    }
    // The simulator is destroyed before the world, because members go in reverse order. Removing
    // it here keeps the engine from holding a dangling pointer in between.
    ~Rig() { world.engine().RemoveSystem(sim.get()); }

    // Waits 1.0 s, twice the fixed initialisation latency, then clears the record so tests see
    // only what follows. A failed assertion here leaves only this helper, not the calling test. A
    // profile with a longer latency needs its own wait.
    void Init() {
        sim->Initialise("app-key");
        world.Seconds(1.0);
        ASSERT_TRUE(sim->IsInitialised());
        got.clear();
    }
    // Creates (LevelPlay) and loads a full-screen unit, then waits for the outcome.
    void Load(AdFormat format, const std::string& unit) {
        // LevelPlay loads through an ad object that must exist first; MAX needs only the unit
        // name. Tests call this repeatedly for one unit, so creating it again must do no harm.
        if (auto* lp = dynamic_cast<LevelPlaySdkSim*>(sim.get())) lp->CreateAd(format, unit);
        sim->LoadAd(format, unit);
        // Just over the 1.0 s load latency. With a slower profile the outcome would still be
        // pending on return.
        world.Seconds(1.2);
    }
    std::vector<SdkEvent> Events() const {
        std::vector<SdkEvent> out;
        for (const auto& g : got) out.push_back(g.event);
        return out;
    }
    std::size_t Count(SdkEvent e) const {
        return static_cast<std::size_t>(std::count_if(got.begin(), got.end(), [&](const Got& g) { return g.event == e; }));
    }
    // Returns a pointer into the record, or null if no such event came. A later callback or a
    // clear can invalidate it, so use it before advancing the world again.
    const Got* First(SdkEvent e) const {
        for (const auto& g : got)
            if (g.event == e) return &g;
        return nullptr;
    }

    // Declared first so that it is destroyed last: the simulator is built on this world's engine
    // and on services that the engine provides.
    testsupport::TestWorld world{50.0};
    std::unique_ptr<MediationSdkSim> sim;
    std::vector<Got> got;
};

// Runs each of its tests once per SDK, which pins the behaviour the two have in common. Where they
// differ, a test either branches on the flavour or is written for one SDK alone.
class BothSdks : public ::testing::TestWithParam<SdkFlavour> {};
INSTANTIATE_TEST_SUITE_P(Sdk, BothSdks, ::testing::Values(SdkFlavour::Max, SdkFlavour::LevelPlay),
                         [](const auto& info) { return std::string(info.param == SdkFlavour::Max ? "Max" : "LevelPlay"); });

using E = SdkEvent;

TEST_P(BothSdks, InitialisationCompletesAfterItsLatencyInALaterFrame) {
    Rig rig(GetParam());
    rig.sim->Initialise("app-key");
    EXPECT_TRUE(rig.got.empty());
    // The latency is 0.5 s: nothing at 0.4 s, done by 0.6 s. The tolerance of 0.03 covers the wait
    // for the next frame.
    rig.world.Seconds(0.4);
    EXPECT_FALSE(rig.sim->IsInitialised());
    rig.world.Seconds(0.2);
    ASSERT_EQ(rig.Events(), std::vector<E>{E::InitCompleted});
    EXPECT_NEAR(rig.got[0].time, 0.5, 0.03);
    EXPECT_TRUE(rig.sim->IsInitialised());
}

TEST_P(BothSdks, AnEmptyAppKeyNeverInitialises) {
    Rig rig(GetParam());
    rig.sim->Initialise("");
    // Six times the normal latency, so a merely late completion would show.
    rig.world.Seconds(3.0);
    EXPECT_FALSE(rig.sim->IsInitialised());
    EXPECT_TRUE(rig.got.empty());
}

TEST(MaxSdkSim, LoadsBeforeInitialisationAreHeldAndStartWhenItCompletes) {
    Rig rig(SdkFlavour::Max);
    rig.sim->LoadAd(AdFormat::Interstitial, "inter");
    rig.sim->Initialise("app-key");
    rig.world.Seconds(1.0);
    EXPECT_EQ(rig.Events(), std::vector<E>{E::InitCompleted});  // load latency counts from init
    // Initialisation ends at 0.5 s and the held load then takes 1.0 s, so the ad arrives at 1.5 s:
    // absent at 1.0 s, present at 1.6 s. Counted from the LoadAd call it would have been due at
    // 1.0 s.
    rig.world.Seconds(0.6);
    EXPECT_EQ(rig.Events(), (std::vector<E>{E::InitCompleted, E::Loaded}));
    EXPECT_TRUE(rig.sim->IsReady("inter"));
}

TEST(LevelPlaySdkSim, AdObjectsAreRefusedBeforeInitialisation) {
    Rig rig(SdkFlavour::LevelPlay);
    auto& lp = static_cast<LevelPlaySdkSim&>(*rig.sim);
    EXPECT_FALSE(lp.CreateAd(AdFormat::Rewarded, "rv"));
    EXPECT_FALSE(lp.CreateBanner("banner", BannerSize::Phone, BannerPosition::TopCenter));
    // Unlike MAX, LevelPlay does not hold an early load for later. It returns false, and the
    // caller has to create and load again once initialisation is done.
    EXPECT_FALSE(lp.LoadAd(AdFormat::Rewarded, "rv"));
    rig.Init();
    EXPECT_TRUE(lp.CreateAd(AdFormat::Rewarded, "rv"));
    EXPECT_TRUE(lp.LoadAd(AdFormat::Rewarded, "rv"));
    rig.world.Seconds(1.2);
    // One Loaded, from the load made after initialisation.
    EXPECT_EQ(rig.Events(), std::vector<E>{E::Loaded});
}

TEST_P(BothSdks, CallbacksNeverRunInsideTheCall) {
    NetworkProfile p = Certain();
    // With no latency the outcome is due at once, the case most likely to tempt the simulator into
    // calling listeners inside LoadAd.
    p.loadLatency = {0.0, 0.0};
    Rig rig(GetParam(), p);
    rig.Init();
    if (auto* lp = dynamic_cast<LevelPlaySdkSim*>(rig.sim.get())) lp->CreateAd(AdFormat::Interstitial, "inter");
    rig.sim->LoadAd(AdFormat::Interstitial, "inter");
    rig.sim->ShowAd("missing");
    EXPECT_TRUE(rig.got.empty());
    rig.world.Frame();
    // Both outcomes arrive in the next frame in the order of the calls. Showing an unknown unit is
    // reported by callback too.
    EXPECT_EQ(rig.Events(), (std::vector<E>{E::Loaded, E::DisplayFailed}));
    // A listener that loads from inside a callback sees that load's outcome a frame later.
    rig.got.clear();
    rig.sim->AddListener([&](const SdkCallback& c) {
        if (c.event == E::Hidden) rig.sim->LoadAd(AdFormat::Interstitial, "inter");
    });
    rig.sim->ShowAd("inter");
    // Steps single frames to stop in the very frame that brings Hidden; a longer wait would run
    // past it and blur the one-frame gap checked next. The limit of 400 only keeps a missing
    // Hidden from looping forever.
    for (int i = 0; i < 400 && rig.Count(E::Hidden) == 0; ++i) rig.world.Frame();
    ASSERT_EQ(rig.Count(E::Hidden), 1u);
    // The listener has already asked for a new load in this frame, and although that load takes no
    // time, its Loaded must not appear yet.
    EXPECT_EQ(rig.Events().back(), E::Hidden);
    rig.world.Frame();
    EXPECT_EQ(rig.Events().back(), E::Loaded);
}

// The callbacks of one show, per format and SDK, and their names.
struct OrderCase {
    SdkFlavour flavour;
    AdFormat format;
    std::vector<std::string> names;
};

// The names differ by SDK for the same event: Revenue reads "revenue paid" or "impression data
// ready", and Hidden reads "hidden" or "closed". Comparing names therefore checks both the order
// and the wording. In the rewarded rows the reward comes after the clicks and before the close.
class ShowOrder : public ::testing::TestWithParam<OrderCase> {};
INSTANTIATE_TEST_SUITE_P(
    Sdk, ShowOrder,
    ::testing::Values(
        OrderCase{SdkFlavour::Max, AdFormat::Interstitial, {"loaded", "displayed", "revenue paid", "clicked", "clicked", "clicked", "hidden"}},
        OrderCase{SdkFlavour::Max, AdFormat::Rewarded,
                  {"loaded", "displayed", "revenue paid", "clicked", "clicked", "clicked", "received reward", "hidden"}},
        OrderCase{SdkFlavour::LevelPlay, AdFormat::Interstitial,
                  {"loaded", "displayed", "impression data ready", "clicked", "clicked", "clicked", "closed"}},
        OrderCase{SdkFlavour::LevelPlay, AdFormat::Rewarded,
                  {"loaded", "displayed", "impression data ready", "clicked", "clicked", "clicked", "rewarded", "closed"}}));

TEST_P(ShowOrder, FullScreenCallbacksComeInTheSdksOrder) {
    const OrderCase& c = GetParam();
    NetworkProfile p = Certain();
    p.clickRate = 1.0;  // the most clicks a show gives: three
    Rig rig(c.flavour, p);
    rig.Init();
    // The record is not cleared after this load, which is why each expected list begins with
    // "loaded".
    rig.Load(c.format, "unit");
    ASSERT_TRUE(rig.sim->IsReady("unit"));
    rig.sim->ShowAd("unit", "LevelEnd");
    EXPECT_FALSE(rig.sim->IsReady("unit"));  // the shown ad is used up at once
    EXPECT_TRUE(rig.sim->IsShowingFullScreen());
    // One second more than the 5.0 s watch time, so the ad has closed by itself.
    rig.world.Seconds(6.0);
    std::vector<std::string> names;
    for (const auto& g : rig.got) names.push_back(SdkEventName(c.flavour, g.event));
    EXPECT_EQ(names, c.names);
    EXPECT_FALSE(rig.sim->IsShowingFullScreen());
    const Got* revenue = rig.First(E::Revenue);
    ASSERT_NE(revenue, nullptr);
    EXPECT_EQ(revenue->callback.info.network, "NetA Bidding");
    EXPECT_EQ(revenue->callback.info.placement, "LevelEnd");
    EXPECT_EQ(revenue->callback.info.precision, "exact");
    ASSERT_TRUE(revenue->callback.info.revenue.has_value());
    EXPECT_DOUBLE_EQ(*revenue->callback.info.revenue, 0.01);
    // Hidden comes when the watch time is over.
    EXPECT_NEAR(rig.First(E::Hidden)->time - rig.First(E::Displayed)->time, 5.0, 0.05);
}

TEST_P(BothSdks, ShowWhileAnotherFullScreenAdShowsFailsWithMinus23) {
    Rig rig(GetParam());
    rig.Init();
    rig.Load(AdFormat::Interstitial, "inter");
    rig.Load(AdFormat::Rewarded, "rv");
    rig.got.clear();
    rig.sim->ShowAd("inter");
    // The first ShowAd takes the screen within the call, so this second one is refused even though
    // no frame has passed in between.
    rig.sim->ShowAd("rv");
    rig.world.Frame();
    const Got* failed = rig.First(E::DisplayFailed);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->unit, "rv");
    EXPECT_EQ(failed->callback.error.code, SdkErrorCode::FullscreenAlreadyShowing);
    EXPECT_TRUE(rig.sim->IsReady("rv"));  // the refused ad is kept
    // Lets the first ad run out its 5.0 s. The rewarded ad then shows without a new load, which
    // proves the refusal did not use it up.
    rig.world.Seconds(5.5);
    rig.got.clear();
    rig.sim->ShowAd("rv");
    rig.world.Frame();
    EXPECT_EQ(rig.Events().front(), E::Displayed);
}

TEST_P(BothSdks, ShowWithoutALoadedAdFailsWithMinus24) {
    NetworkProfile p = Certain();
    p.fillRate = 0.0;
    Rig rig(GetParam(), p);
    rig.Init();
    rig.Load(AdFormat::Interstitial, "inter");  // fails: no fill
    ASSERT_EQ(rig.Events(), std::vector<E>{E::LoadFailed});
    // A unit whose load failed and a unit the simulator has never heard of must look the same to
    // the caller: one DisplayFailed with the not-ready code.
    for (const std::string unit : {"inter", "never-created"}) {
        rig.got.clear();
        rig.sim->ShowAd(unit);
        rig.world.Frame();
        ASSERT_EQ(rig.Events(), std::vector<E>{E::DisplayFailed}) << unit;
        EXPECT_EQ(rig.got[0].callback.error.code, SdkErrorCode::FullscreenNotReady) << unit;
    }
}

TEST_P(BothSdks, LoadedAdsExpire) {
    NetworkProfile p = Certain();
    p.expirySeconds = 60.0;
    Rig rig(GetParam(), p);
    rig.Init();
    rig.Load(AdFormat::Interstitial, "inter");  // loaded at t = 1.5
    // The load takes 1.0 s of the 1.2 s that Load waits, so the ad is 0.2 s old on return. It is
    // about 58.2 s old at the first check and 60.2 s at the second, on either side of the 60 s
    // limit.
    rig.world.Seconds(58.0);
    EXPECT_TRUE(rig.sim->IsReady("inter"));
    rig.world.Seconds(2.0);
    EXPECT_FALSE(rig.sim->IsReady("inter"));
    rig.sim->ShowAd("inter");
    rig.world.Frame();
    EXPECT_EQ(rig.got.back().callback.error.code, SdkErrorCode::FullscreenNotReady);
    // A new load gives a fresh ad with its own expiry.
    rig.Load(AdFormat::Interstitial, "inter");
    EXPECT_TRUE(rig.sim->IsReady("inter"));
}

TEST_P(BothSdks, LoadFailuresCarryTheirCodes) {
    NetworkProfile noFill = Certain();
    noFill.fillRate = 0.0;
    // Copied from the no-fill profile on purpose: with both faults certain, the network error must
    // win, as the code list below holds no NoFill.
    NetworkProfile network = noFill;
    network.networkErrorRate = 1.0;
    NetworkProfile listed = Certain();
    listed.adUnits = {"known"};

    Rig a(GetParam(), noFill);
    a.Init();
    a.Load(AdFormat::Interstitial, "inter");
    ASSERT_EQ(a.Events(), std::vector<E>{E::LoadFailed});
    EXPECT_EQ(a.got[0].callback.error.code, SdkErrorCode::NoFill);

    Rig b(GetParam(), network);
    b.Init();
    std::vector<int> codes;
    // One of three codes is drawn per failure, so 40 loads give each of them ample chance to
    // appear. The fixed seed keeps the result the same from run to run.
    for (int i = 0; i < 40; ++i) b.Load(AdFormat::Interstitial, "inter");
    for (const auto& g : b.got) codes.push_back(g.callback.error.code);
    // Sorting and removing repeats turns the codes into a set, so the expected list must stand in
    // ascending numeric order.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{SdkErrorCode::NoConnection, SdkErrorCode::NetworkTimeout, SdkErrorCode::NetworkError}));

    Rig c(GetParam(), listed);
    c.Init();
    c.Load(AdFormat::Interstitial, "unknown");
    // The profile lists bare unit names without a format, so "known" is accepted for a rewarded ad
    // as well.
    c.Load(AdFormat::Rewarded, "known");
    ASSERT_EQ(c.Events(), (std::vector<E>{E::LoadFailed, E::Loaded}));
    EXPECT_EQ(c.got[0].callback.error.code, SdkErrorCode::InvalidAdUnit);
}

TEST_P(BothSdks, BannerSizesAndPositions) {
    Rig rig(GetParam());
    rig.Init();
    struct Case {
        std::string unit;
        BannerSize size;
        BannerPosition position;
        int width, height;
    };
    const Case cases[] = {{"phone", BannerSize::Phone, BannerPosition::TopCenter, 320, 50},
                          {"tablet", BannerSize::Tablet, BannerPosition::TopLeft, 728, 90},
                          {"mrec", BannerSize::MediumRectangle, BannerPosition::CenterLeft, 300, 250}};
    for (const Case& c : cases) {
        ASSERT_TRUE(rig.sim->CreateBanner(c.unit, c.size, c.position));
        // The layout must be complete straight after creation, before the banner has loaded. A
        // game can place its own interface around it without waiting.
        const auto layout = rig.sim->Layout(c.unit);
        EXPECT_TRUE(layout.exists);
        EXPECT_EQ(layout.size.width, c.width) << c.unit;
        EXPECT_EQ(layout.size.height, c.height) << c.unit;
        EXPECT_EQ(layout.position, c.position) << c.unit;
    }
    rig.world.Seconds(1.2);
    // No LoadAd was called: creating a banner starts its first load.
    EXPECT_EQ(rig.Count(E::Loaded), 3u);
    EXPECT_TRUE(rig.sim->Layout("mrec").loaded);
    EXPECT_EQ(rig.First(E::Loaded)->callback.format, AdFormat::Banner);
    rig.sim->DestroyBanner("phone");
    // Asking about a destroyed banner is allowed and answers that it does not exist.
    EXPECT_FALSE(rig.sim->Layout("phone").exists);
}

TEST_P(BothSdks, ShownBannersRefreshWithALoadedAndARevenueEachTime) {
    Rig rig(GetParam());
    rig.Init();
    rig.sim->CreateBanner("banner", BannerSize::Phone, BannerPosition::TopCenter);
    // MAX keeps a new banner hidden until this call, and a hidden banner earns no revenue. For
    // LevelPlay it changes nothing here.
    rig.sim->ShowBanner("banner");
    rig.world.Seconds(1.1);  // first load
    // Counted from creation, loads finish at 1, 12 and 23 s: each refresh starts 10 s after the
    // last load and takes 1 s. The two waits end at 23.6 s, after the third.
    rig.world.Seconds(22.5);  // two refreshes, each 10 s after the last load
    EXPECT_EQ(rig.Events(), (std::vector<E>{E::Loaded, E::Revenue, E::Loaded, E::Revenue, E::Loaded, E::Revenue}));
    EXPECT_NEAR(rig.got[2].time - rig.got[0].time, 11.0, 0.05);  // refresh interval plus the load
    // Hidden: refreshing pauses; shown again after a missed refresh, it
    // reloads at once (the ad still up was paid for already).
    rig.sim->HideBanner("banner");
    rig.got.clear();
    // The next refresh would have been due about 9.4 s into this wait, so it is missed while the
    // banner is hidden.
    rig.world.Seconds(30.0);
    EXPECT_TRUE(rig.got.empty());
    rig.sim->ShowBanner("banner");
    // Enough for an immediate reload of 1.0 s, but far too short for another full refresh
    // interval. The single Revenue belongs to the new ad.
    rig.world.Seconds(1.1);
    EXPECT_EQ(rig.Events(), (std::vector<E>{E::Loaded, E::Revenue}));
    // Destroyed: nothing more.
    rig.sim->DestroyBanner("banner");
    rig.got.clear();
    rig.world.Seconds(30.0);
    EXPECT_TRUE(rig.got.empty());
}

TEST(MediationSdkSim, MaxBannersWaitForShowLevelPlayBannersShowOnLoad) {
    for (SdkFlavour flavour : {SdkFlavour::Max, SdkFlavour::LevelPlay}) {
        Rig rig(flavour);
        rig.Init();
        rig.sim->CreateBanner("banner", BannerSize::Phone, BannerPosition::TopCenter);
        // ShowBanner is deliberately not called, so what is on screen comes from each SDK's own
        // default.
        rig.world.Seconds(1.1);
        const bool max = flavour == SdkFlavour::Max;
        EXPECT_EQ(rig.sim->Layout("banner").shown, !max);
        // Revenue follows the showing and not the load, so a loaded but hidden MAX banner has
        // earned nothing.
        EXPECT_EQ(rig.Count(E::Revenue), max ? 0u : 1u);
    }
}

TEST_P(BothSdks, BannerFailuresAreReportedAndRetriedAtTheRefresh) {
    NetworkProfile p = Certain();
    p.fillRate = 0.0;
    Rig rig(GetParam(), p);
    rig.Init();
    rig.sim->CreateBanner("banner", BannerSize::Tablet, BannerPosition::TopCenter);
    rig.sim->ShowBanner("banner");
    // The first load fails at 1 s, the retry starts at 11 s and fails at 12 s. The following one
    // is not due before 22 s, hence exactly two failures.
    rig.world.Seconds(12.5);
    EXPECT_EQ(rig.Events(), (std::vector<E>{E::LoadFailed, E::LoadFailed}));
    EXPECT_FALSE(rig.sim->Layout("banner").loaded);
}

TEST_P(BothSdks, BannerClicksOpenAndCloseTheAdScreen) {
    NetworkProfile p = Certain();
    p.clickRate = 1.0;
    Rig rig(GetParam(), p);
    rig.Init();
    rig.sim->CreateBanner("banner", BannerSize::Phone, BannerPosition::TopCenter);
    rig.sim->ShowBanner("banner");
    // Ends well before the first refresh at 11 s, so the list holds one load and its click.
    rig.world.Seconds(6.0);
    std::vector<E> expected{E::Loaded, E::Revenue, E::Clicked, E::Expanded};
    // LevelPlay also reports that the user left the app, between the opening and the closing of
    // the ad screen.
    if (GetParam() == SdkFlavour::LevelPlay) expected.push_back(E::LeftApplication);
    expected.push_back(E::Collapsed);
    EXPECT_EQ(rig.Events(), expected);
}

// Records the app notifications the engine broadcasts.
class AppWatcher : public Component {
public:
    // Pause and focus changes go into one list so that their order relative to each other can be
    // compared.
    std::vector<std::string> seen;
    void OnAppPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnAppFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

// One injected fault per row: the profile knob and what a rewarded show then looks like.
struct FaultCase {
    const char* name;
    void (*set)(NetworkProfile&);
    void (*check)(Rig&);
};

std::vector<FaultCase> FaultCases() {
    return {
        {"HiddenNeverSent", [](NetworkProfile& p) { p.hiddenNeverRate = 1.0; },
         [](Rig& r) {
             EXPECT_EQ(r.Count(E::Hidden), 0u);
             EXPECT_FALSE(r.sim->IsShowingFullScreen());  // the ad closed all the same
         }},
        {"HiddenDelayed", [](NetworkProfile& p) { p.hiddenDelaySeconds = 3.0; },
         [](Rig& r) {
             ASSERT_NE(r.First(E::Hidden), nullptr);
             // The 5.0 s watch plus the 3.0 s delay. Only the callback is late.
             EXPECT_NEAR(r.First(E::Hidden)->time - r.First(E::Displayed)->time, 8.0, 0.05);
         }},
        {"DuplicateDisplayed", [](NetworkProfile& p) { p.duplicateDisplayedRate = 1.0; },
         [](Rig& r) { EXPECT_EQ(r.Count(E::Displayed), 2u); }},
        {"DuplicateRevenue", [](NetworkProfile& p) { p.duplicateRevenueRate = 1.0; },
         [](Rig& r) { EXPECT_EQ(r.Count(E::Revenue), 2u); }},
        {"RewardAfterClose", [](NetworkProfile& p) { p.rewardAfterCloseRate = 1.0; },
         [](Rig& r) {
             const auto e = r.Events();
             ASSERT_GE(e.size(), 2u);
             // The same two events as in a normal show but swapped, so a game that settles the
             // reward on Hidden would miss it.
             EXPECT_EQ(e[e.size() - 2], E::Hidden);
             EXPECT_EQ(e.back(), E::Rewarded);
         }},
        {"RewardNever", [](NetworkProfile& p) { p.rewardNeverRate = 1.0; },
         [](Rig& r) {
             EXPECT_EQ(r.Count(E::Rewarded), 0u);
             EXPECT_EQ(r.Count(E::Hidden), 1u);
         }},
        {"ShowDoesNothing", [](NetworkProfile& p) { p.showDoesNothingRate = 1.0; },
         [](Rig& r) {
             // Not even a failure is reported and the ad stays ready, so the caller gets no sign
             // that its ShowAd went nowhere.
             EXPECT_TRUE(r.got.empty());
             EXPECT_TRUE(r.sim->IsReady("rv"));
             EXPECT_FALSE(r.sim->IsShowingFullScreen());
         }},
        {"DisplayFailure", [](NetworkProfile& p) { p.displayFailureRate = 1.0; },
         [](Rig& r) {
             ASSERT_EQ(r.Events(), std::vector<E>{E::DisplayFailed});
             EXPECT_EQ(r.got[0].callback.error.code, SdkErrorCode::DisplayFailed);
             // A show that fails on the way to the screen uses up the ad, whereas one refused
             // because another ad is showing keeps it.
             EXPECT_FALSE(r.sim->IsReady("rv"));
         }},
        {"RevenueAbsent", [](NetworkProfile& p) { p.networks[0].revenueAbsentRate = 1.0; },
         [](Rig& r) {
             // The callback still arrives; only the amount is missing, so readers must test the
             // optional before using it.
             ASSERT_NE(r.First(E::Revenue), nullptr);
             EXPECT_FALSE(r.First(E::Revenue)->callback.info.revenue.has_value());
         }},
        {"BackgroundedDuringShow", [](NetworkProfile& p) { p.backgroundDuringShowRate = 1.0; p.backgroundSeconds = 2.0; },
         [](Rig& r) {
             auto* watcher = r.world.engine().FindFirst<AppWatcher>();
             // Focus is lost before the pause and regained after the resume, so the two pairs
             // nest.
             EXPECT_EQ(watcher->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
             ASSERT_NE(r.First(E::Hidden), nullptr);
             // The watch clock stands still for the 2.0 s in the background, which moves the close
             // from 5.0 s to 7.0 s.
             EXPECT_NEAR(r.First(E::Hidden)->time - r.First(E::Displayed)->time, 7.0, 0.05);
         }},
    };
}

// Crosses the two SDKs with the ten faults, giving twenty tests. The name is the two parts joined,
// as in "MaxRewardNever"; GoogleTest requires such names to be unique and free of spaces.
class InjectedFault : public ::testing::TestWithParam<std::tuple<SdkFlavour, FaultCase>> {};
INSTANTIATE_TEST_SUITE_P(Sdk, InjectedFault,
                         ::testing::Combine(::testing::Values(SdkFlavour::Max, SdkFlavour::LevelPlay),
                                            ::testing::ValuesIn(FaultCases())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == SdkFlavour::Max ? "Max" : "LevelPlay") +
                                    std::get<1>(info.param).name;
                         });

TEST_P(InjectedFault, RewardedShowShowsTheFault) {
    const auto& [flavour, fault] = GetParam();
    NetworkProfile p = Certain();
    fault.set(p);
    Rig rig(flavour, p);
    // SceneObject::Create takes no engine and so works on the current one, the rig's. The scene
    // and the watcher are set up before the show so that its notifications have a receiver.
    rig.world.engine().CreateScene("Test");
    SceneObject::Create("Watcher").AddComponent<AppWatcher>();
    rig.Init();
    rig.Load(AdFormat::Rewarded, "rv");
    // Drops the Loaded event, so that "ShowDoesNothing" can expect an empty record.
    rig.got.clear();
    rig.sim->ShowAd("rv");
    // Longer than the slowest row, the delayed Hidden at 8 s, so an event still absent now counts
    // as never sent.
    rig.world.Seconds(12.0);
    fault.check(rig);
}

TEST_P(BothSdks, ANoFillRunFailsTheNextLoadsWhateverTheFillRate) {
    NetworkProfile p = Certain();
    p.fillRate = 0.5;
    // With the chance at 1.0, each ordinary no-fill starts a run that fails the next three loads
    // as well. The fill rate of 0.5 leaves room for successes between runs.
    p.noFillRunChance = 1.0;
    p.noFillRunLength = 3;
    Rig rig(GetParam(), p, 11);
    rig.Init();
    // Showing uses up a loaded ad and the wait lets it close, so each round starts empty and gives
    // exactly one load outcome. After a failed load the show only adds a DisplayFailed, which is
    // filtered out below.
    for (int i = 0; i < 30; ++i) rig.Load(AdFormat::Interstitial, "inter"), rig.sim->ShowAd("inter"), rig.world.Seconds(5.2);
    // Points into the rig's record, which stays put because the world is not advanced again.
    std::vector<const Got*> loads;
    for (const auto& g : rig.got)
        if (g.event == E::Loaded || g.event == E::LoadFailed) loads.push_back(&g);
    ASSERT_EQ(loads.size(), 30u);
    int runs = 0;
    // A failure among the last three loads is skipped, since its run would not fit in the record.
    for (std::size_t i = 0; i + 3 < loads.size(); ++i) {
        if (loads[i]->event != E::LoadFailed) continue;
        ++runs;
        for (std::size_t k = 1; k <= 3; ++k) {
            EXPECT_EQ(loads[i + k]->event, E::LoadFailed) << "load " << i + k;
            EXPECT_EQ(loads[i + k]->callback.error.code, SdkErrorCode::NoFill);
        }
        // Jumps over the run just checked, so its failures are not taken for new starts. With a
        // failure at 4, loads 5 to 7 are checked and the loop goes on at 8.
        i += 3;
    }
    // Without at least one run the loop would have checked nothing and still passed.
    EXPECT_GT(runs, 0);
}

TEST_P(BothSdks, LatencyFollowsItsDistributionIncludingTheSlowTail) {
    NetworkProfile p = Certain();
    p.loadLatency = {1.0, 2.0, 1.0, 6.0};  // every load is a slow one
    Rig rig(GetParam(), p);
    rig.Init();
    for (int i = 0; i < 5; ++i) {
        if (auto* lp = dynamic_cast<LevelPlaySdkSim*>(rig.sim.get())) lp->CreateAd(AdFormat::Interstitial, "inter");
        const double start = rig.world.engine().UnscaledTime();
        // The Load helper is not used because it waits only 1.2 s. The 6.1 s below cover the
        // longest possible latency.
        rig.sim->LoadAd(AdFormat::Interstitial, "inter");
        rig.world.Seconds(6.1);
        ASSERT_EQ(rig.got.size(), 1u);
        const double latency = rig.got[0].time - start;
        // Slow loads fall between the top of the normal range, 2.0 s, and the slow limit, 6.0 s.
        // The margin of 0.03 allows for frame steps.
        EXPECT_GE(latency, 2.0 - 0.03);
        EXPECT_LE(latency, 6.0 + 0.03);
        rig.got.clear();
        // Uses up the ad and waits out its 5.0 s, so the next round's load starts with an empty
        // unit and a free screen.
        rig.sim->ShowAd("inter");
        rig.world.Seconds(5.1);
        rig.got.clear();
    }
}

TEST(LevelPlaySdkSim, InfoChangesOfALoadedAdAreReported) {
    NetworkProfile p = Certain();
    p.infoChangeRate = 1.0;
    // Two networks, so that a loaded ad has another one to change to.
    p.networks = {{"NetD Bidding", 1.0, 0.01, 0.01, 0.0, "BID"}, {"NetE Mediation", 1.0, 0.02, 0.02, 0.0, "RATE"}};
    Rig rig(SdkFlavour::LevelPlay, p);
    rig.Init();
    rig.Load(AdFormat::Rewarded, "rv");
    rig.world.Seconds(1.1);
    ASSERT_EQ(rig.Events(), (std::vector<E>{E::Loaded, E::InfoChanged}));
    // Only checked for being present, because which network is drawn depends on the seed.
    EXPECT_FALSE(rig.got[1].callback.info.network.empty());
    EXPECT_TRUE(rig.sim->IsReady("rv"));
}

TEST(LevelPlaySdkSim, PauseSwitchAndAppPauseShowInTheTimeline) {
    testsupport::TempDir dir;
    Rig rig(SdkFlavour::LevelPlay);
    const std::string file = dir.path() + "/events.jsonl";
    ASSERT_TRUE(rig.world.engine().Service<AnalyticsSink>().SetEventsFile(file));
    auto& lp = static_cast<LevelPlaySdkSim&>(*rig.sim);
    // With this on, a full-screen ad writes a pause when it opens and a resume when it closes.
    // These make up the first pair expected below.
    lp.SetPauseGame(true);
    rig.Init();
    rig.Load(AdFormat::Interstitial, "inter");
    lp.ShowAd("inter");
    rig.world.Seconds(5.5);
    // These two calls write the second pair themselves; no frame has to pass between them.
    lp.SetAppPaused(true);
    lp.SetAppPaused(false);
    rig.world.engine().Service<AnalyticsSink>().CloseEventsFile();
    std::ifstream in(file);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line)["event"]);
    std::vector<std::string> pauses;
    for (const auto& e : events)
        if (e == "pause" || e == "resume") pauses.push_back(e);
    EXPECT_EQ(pauses, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
}

TEST(MediationSdkSim, EveryCallAndCallbackIsATimelineLine) {
    testsupport::TempDir dir;
    Rig rig(SdkFlavour::Max);
    AnalyticsCapture capture(rig.world.engine().Service<AnalyticsSink>());
    const std::string file = dir.path() + "/events.jsonl";
    // Opened before Init so that the timeline starts with the initialise call. Clearing the rig's
    // record later does not touch the file.
    ASSERT_TRUE(rig.world.engine().Service<AnalyticsSink>().SetEventsFile(file));
    rig.Init();
    rig.Load(AdFormat::Interstitial, "inter");
    rig.sim->IsReady("inter");
    rig.sim->IsReady("inter");  // the same answer again: no second line
    rig.sim->ShowAd("inter", "Menu");
    rig.world.Seconds(6.0);
    rig.world.engine().Service<AnalyticsSink>().CloseEventsFile();

    std::ifstream in(file);
    std::vector<std::string> entries;
    double last = 0.0;
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j["kind"], "sdk");
        EXPECT_EQ(j["service"], "max");
        // Times may repeat, since several entries can share a frame, but they must never go back.
        EXPECT_GE(j["t"].get<double>(), last);
        last = j["t"].get<double>();
        entries.push_back(j["entry"].get<std::string>() + " " + j["event"].get<std::string>());
    }
    // The ad closing on screen and the Hidden callback are separate entries, in that order. A
    // fault that delays or loses the callback can thus be told from an ad that stayed open.
    EXPECT_EQ(entries, (std::vector<std::string>{"call initialise", "callback init completed", "call load",
                                                 "callback loaded", "call is ready", "call show",
                                                 "callback displayed", "callback revenue paid",
                                                 "note ad closed on screen", "callback hidden"}));
    // The timeline goes to the file only, not to analytics captures; the paid
    // impression reaches the attribution client only once it subscribed.
    EXPECT_TRUE(capture.Events().empty());
}

TEST(MediationSdkSim, PaidImpressionsReachTheSubscribedAttributionClient) {
    Rig rig(SdkFlavour::LevelPlay);
    TenjinSim& tenjin = rig.world.engine().Service<TenjinSim>();
    // Tenjin passes on impressions only after this call, so it comes before the ad is shown.
    tenjin.SubscribeIronSourceImpressions();
    std::vector<ImpressionRevenue> seen;
    tenjin.AddImpressionListener([&](MediationSdk sdk, const ImpressionRevenue& i) {
        EXPECT_EQ(sdk, MediationSdk::IronSource);
        seen.push_back(i);
    });
    rig.Init();
    rig.Load(AdFormat::Interstitial, "inter");
    rig.sim->ShowAd("inter");
    // Revenue comes soon after the ad is displayed, so there is no need to wait for it to close.
    rig.world.Seconds(1.0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].network, "NetA Bidding");
    EXPECT_EQ(seen[0].adUnit, "inter");
    EXPECT_DOUBLE_EQ(seen[0].revenue, 0.01);
}

// A busy scripted session on the hostile profile, as (event, unit, time) lines.
std::vector<std::string> Session(SdkFlavour flavour, std::uint32_t seed) {
    std::vector<std::string> problems;
    auto profiles = LoadNetworkProfiles(std::string(TAVREL_SOURCE_DIR) + "/assets/config/networks/hostile.json", problems);
    EXPECT_TRUE(profiles.has_value());
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded above and an empty session is returned.
    if (!profiles) return {};
    Rig rig(flavour, flavour == SdkFlavour::Max ? profiles->max : profiles->levelPlay, seed);
    // Initialises directly and waits longer than Init does, because this profile has its own
    // latencies. Nothing is cleared, so initialisation is part of the compared session.
    rig.sim->Initialise("app-key");
    rig.world.Seconds(8.0);
    rig.sim->CreateBanner("banner", BannerSize::Phone, BannerPosition::TopCenter);
    rig.sim->ShowBanner("banner");
    for (int round = 0; round < 12; ++round) {
        rig.Load(AdFormat::Interstitial, "inter");
        rig.Load(AdFormat::Rewarded, "rv");
        rig.world.Seconds(4.0);
        // Even rounds show the rewarded ad and odd rounds the interstitial, six times each. Both
        // are requested in each round, so an unshown ad may still be there when its unit is loaded
        // again.
        rig.sim->ShowAd(round % 2 ? "inter" : "rv");
        rig.world.Seconds(40.0);
    }
    std::vector<std::string> out;
    for (const auto& g : rig.got)
        out.push_back(std::string(SdkEventName(flavour, g.event)) + " " + g.unit + " " + std::to_string(g.time));
    return out;
}

TEST_P(BothSdks, ASeedGivesTheSameSessionEveryTime) {
    const auto first = Session(GetParam(), 42);
    // Guards against comparing two empty sessions, which is what a profile that fails to load
    // would give.
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(first, Session(GetParam(), 42));
    // A different seed must change the session; otherwise the equality above could hold simply
    // because the seed was ignored.
    EXPECT_NE(first, Session(GetParam(), 43));
}

}  // namespace
}  // namespace platform
