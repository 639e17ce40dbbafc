// The cutscene overlay (time text, skip buttons, the first cutscene's hint,
// the interstitial on later skips), the playable wrapper that reports
// cutscenes to it, and the screen that pauses the game while shown.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "AdsTestSupport.h"
#include "ads/core/TimelineAdsController.h"
#include "ads/engagement/PauseOnShow.h"
#include "ads/engagement/ZebPlayable.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;
using ads::TimelineAdsController;
using ads::ZebPlayable;
using adstest::AdsWorld;
using adstest::Framework;
using adstest::TraceCount;

namespace {

// Builds a new asset on each call, so the directors do not share one. Its single clip keeps Marker
// active from 0 to 12 seconds, so a scene that plays it needs an object of that name. Both scenes
// here declare Marker inactive, so finding it active shows the timeline at work.
std::shared_ptr<TimelineAsset> TwelveSeconds() {
    std::vector<LoadProblem> problems;
    auto asset = TimelineAsset::FromText(R"({"duration": 12, "tracks": [
        {"type": "activation", "target": "Marker", "clips": [{"start": 0, "duration": 12}]}]})",
                                         "assets/timelines/Overlay.timeline.json", problems);
    EXPECT_TRUE(problems.empty());
    return asset;
}

// The overlay and two cutscene directors with their playables, loaded beside
// the framework's object.
std::string OverlayScene(bool playOnAwake = false) {
    const std::string awake = playOnAwake ? "true" : "false";
    // Panel and Hint start inactive and the Bg image disabled, so a test that finds them on knows
    // the overlay did it. Intro sets playOnStart, which the playable is expected to switch off.
    return R"({"objects": [
      {"name": "Marker", "active": false},
      {"name": "Overlay", "components": [{"type": "UiRect"}, {"type": "Canvas"},
        {"type": "TimelineAdsController", "timelinePanel": "Overlay/Panel", "DurationTxt": "Overlay/Panel/Time",
         "SkipBtn": "Overlay/Panel/Skip", "SkipBigBtn": "Overlay/Panel/SkipBig", "Toturial": "Overlay/Panel/Hint",
         "BgImage": "Overlay/Panel/Hint/Bg"}], "children": [
        {"name": "Panel", "active": false, "components": [{"type": "UiRect"}], "children": [
          {"name": "Time", "components": [{"type": "UiRect"}, {"type": "Text"}]},
          {"name": "Skip", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]},
          {"name": "SkipBig", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]},
          {"name": "Hint", "active": false, "components": [{"type": "UiRect"}], "children": [
            {"name": "Bg", "components": [{"type": "UiRect"}, {"type": "Image", "enabled": false}]}]}]}]},
      {"name": "Intro", "components": [{"type": "TimelineDirector", "playOnStart": true},
                                       {"type": "ZebPlayable", "PlayOnAwake": )" + awake + R"(}]},
      {"name": "NoAdScene", "components": [{"type": "TimelineDirector"},
                                           {"type": "ZebPlayable", "CanPlayAd": false}]}]})";
}

// The order in a test is stored values first, then LoadOverlay, then the directors. Loading stays
// out of SetUp so that a stored hint flag can already be there when the overlay comes up.
class CutsceneOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        w.world.Frame();
        f.timer->StopTimer();
        Prefs::SetInt("Show_Ads", 1);  // past the first-run miss count
        // With an ad ready, a count of zero interstitials means that none was asked for, not that
        // the network had none.
        f.levelPlay->interstitialReady = true;
    }
    void LoadOverlay(bool playOnAwake = false) {
        w.world.Load(OverlayScene(playOnAwake), "Overlay", LoadMode::Additive);
        overlay = TimelineAdsController::Instance();
        ASSERT_NE(overlay, nullptr);
        // The scene text names no timeline, so the directors get their assets here, before another
        // frame runs; a cutscene started by PlayOnAwake depends on that.
        for (const char* name : {"Intro", "NoAdScene"})
            w.world.engine().FindSceneObject(name)->GetComponent<TimelineDirector>()->timeline = TwelveSeconds();
    }
    TimelineDirector& Director(const char* name) {
        return *w.world.engine().FindSceneObject(name)->GetComponent<TimelineDirector>();
    }
    // By path from an active root; the rest of the path may be inactive.
    SceneObject& Object(const std::string& path) {
        // For "Overlay/Panel/Time" the root is Overlay and the rest, Panel/Time, is looked up
        // through its transform. A path without a slash is the root itself.
        const auto slash = path.find('/');
        SceneObject* root = w.world.engine().FindSceneObject(path.substr(0, slash));
        // The function returns a reference, so a fatal gtest assertion cannot be used here; the
        // exception ends the test and names the bad path.
        if (!root) throw std::runtime_error("no root for " + path);
        if (slash == std::string::npos) return *root;
        Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        if (!t) throw std::runtime_error("no object " + path);
        return t->GetSceneObject();
    }
    void Click(const char* path) { Object(path).GetComponent<Button>()->onClick.Invoke(); }
    int Interstitials() { return TraceCount("lp.ShowInterstitial"); }
    std::size_t SkipEvents() { return w.capture.Count("firebase", "Timeline_Skipped"); }
    // Plays `name` to its end (a full watch, no skip).
    void Watch(const char* name) {
        Director(name).Play();
        w.world.Seconds(12.2);
        ASSERT_EQ(Director(name).State(), DirectorState::Stopped);
    }

    AdsWorld w;
    Framework f;
    TimelineAdsController* overlay = nullptr;
};

}  // namespace

// Seconds are cut, not rounded: 61.9 is 61 whole seconds, hence 01:01, and 59.999 stays at 00:59.
// Minutes do not roll over into hours, so 6000 seconds read 100:00, and a negative time reads as
// zero.
TEST(CutsceneOverlayTime, ElapsedAndTotalAreWholeMinutesAndSecondsRoundedDown) {
    struct Case {
        double elapsed, total;
        const char* text;
    };
    const Case cases[] = {
        {61.9, 75.4, "01:01 / 01:15"},
        {0.0, 12.0, "00:00 / 00:12"},
        {59.999, 60.0, "00:59 / 01:00"},
        {3599.5, 6000.0, "59:59 / 100:00"},
        {-1.0, 0.0, "00:00 / 00:00"},
    };
    char buffer[TimelineAdsController::kTimeTextSize];
    for (const Case& c : cases)
        EXPECT_STREQ(TimelineAdsController::FormatTimes(c.elapsed, c.total, buffer), c.text)
            << c.elapsed << " of " << c.total;
}

TEST_F(CutsceneOverlay, WhilePlayingThePanelShowsTheTimeAndItGoesOffWhenTheCutsceneStops) {
    LoadOverlay();
    EXPECT_FALSE(Director("Intro").IsPlaying()) << "the playable switched the director's own start off";
    Director("Intro").Play();
    EXPECT_TRUE(overlay->IsTimelinePlaying);
    EXPECT_EQ(overlay->playableDirector.Get(), &Director("Intro"));
    EXPECT_TRUE(Object("Overlay/Panel").ActiveSelf());
    // Half a second past the whole keeps the expected 00:03 clear of frame rounding.
    w.world.Seconds(3.5);
    EXPECT_EQ(Object("Overlay/Panel/Time").GetComponent<Text>()->GetText(), "00:03 / 00:12");
    EXPECT_TRUE(w.world.log().Has("Cutscene started!"));
    w.world.Seconds(9.0);
    EXPECT_FALSE(overlay->IsTimelinePlaying);
    EXPECT_FALSE(Object("Overlay/Panel").ActiveSelf());
    EXPECT_TRUE(w.world.log().Has("Cutscene ended!"));
}

TEST_F(CutsceneOverlay, TheFirstCutsceneShowsTheHintOnceAndItsSkipShowsNoAd) {
    LoadOverlay();
    ASSERT_EQ(Prefs::GetInt("T_Toturial"), 0);
    Director("Intro").Play();
    EXPECT_TRUE(Object("Overlay/Panel/Hint").ActiveSelf());
    EXPECT_TRUE(Object("Overlay/Panel/Hint/Bg").GetComponent<Image>()->IsEnabled());
    // MissCount is 0 while the hint is up, and the skip below shows no ad; once the count is 1, a
    // skip may.
    EXPECT_EQ(overlay->MissCount, 0);
    EXPECT_EQ(Prefs::GetInt("T_Toturial"), 1) << "stored at once";
    w.world.Seconds(2.0);
    Click("Overlay/Panel/SkipBig");
    // A skip does not stop the director but moves it to a tenth of a second before the end, so the
    // normal stop still follows. The expected value widens 0.1f because that float lies about
    // 1.5e-9 above 0.1, far more than EXPECT_DOUBLE_EQ tolerates near 12.
    EXPECT_DOUBLE_EQ(Director("Intro").GetTime(), 12.0 - static_cast<double>(0.1f));
    EXPECT_FALSE(Object("Overlay/Panel").ActiveSelf());
    EXPECT_EQ(Interstitials(), 0);
    EXPECT_EQ(SkipEvents(), 0u);
    w.world.Seconds(0.3);
    EXPECT_EQ(Director("Intro").State(), DirectorState::Stopped) << "the rest played, then the end";
    EXPECT_FALSE(Object("Overlay/Panel/Hint").ActiveSelf());
    EXPECT_EQ(overlay->MissCount, 1) << "the stop report finds the hint shown";

    // The next cutscene: no hint, and its skip asks for an interstitial.
    Director("Intro").Play();
    EXPECT_FALSE(Object("Overlay/Panel/Hint").ActiveSelf());
    EXPECT_FALSE(Object("Overlay/Panel/Hint/Bg").GetComponent<Image>()->IsEnabled());
    Click("Overlay/Panel/Skip");
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(SkipEvents(), 1u);
}

TEST_F(CutsceneOverlay, ALaterSkipShowsAnAdOnlyInFullModeForACutsceneThatAllowsIt) {
    struct Case {
        const char* name;
        const char* director;
        ads::Adds::AdsPercentage mode;
        int ads;
    };
    const Case cases[] = {
        {"full mode", "Intro", ads::Adds::AdsPercentage::P100, 1},
        {"half mode", "Intro", ads::Adds::AdsPercentage::P50, 0},
        {"cutscene without ad", "NoAdScene", ads::Adds::AdsPercentage::P100, 0},
    };
    // Stored before the overlay loads, so the overlay finds it however early it reads it.
    Prefs::SetInt("T_Toturial", 1);  // the hint was shown on an earlier run
    LoadOverlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.adds->Ads = c.mode;
        // Both counters keep the skips of earlier cases, so a case is judged by the difference:
        // the second one starts at 1 and has to stay there.
        const int before = Interstitials();
        const std::size_t eventsBefore = SkipEvents();
        Director(c.director).Play();
        // The stored hint flag alone gives a MissCount of 1, so no cutscene has to be watched
        // first; what varies is the mode and the cutscene's permission.
        EXPECT_EQ(overlay->MissCount, 1);
        w.world.Seconds(1.0);
        Click("Overlay/Panel/Skip");
        EXPECT_EQ(Interstitials() - before, c.ads);
        EXPECT_EQ(SkipEvents() - eventsBefore, static_cast<std::size_t>(c.ads));
        w.world.Seconds(0.3);
        ASSERT_EQ(Director(c.director).State(), DirectorState::Stopped);
    }
}

TEST_F(CutsceneOverlay, PlayOnAwakeAloneStartsTheCutsceneWhenItFirstRuns) {
    for (bool playOnAwake : {false, true}) {
        SCOPED_TRACE(playOnAwake ? "play on awake" : "no play on awake");
        LoadOverlay(playOnAwake);
        EXPECT_FALSE(Director("Intro").playOnStart) << "only the playable starts its director";
        // The timelines were assigned after the load, so the start has to come with this frame and
        // not during loading.
        w.world.Frame();
        EXPECT_EQ(Director("Intro").IsPlaying(), playOnAwake);
        EXPECT_EQ(overlay->IsTimelinePlaying, playOnAwake);
        EXPECT_FALSE(Director("NoAdScene").IsPlaying());
        // Without the unload the second pass would put another Intro and overlay beside the first,
        // and a lookup by name could find the old ones.
        w.world.engine().UnloadScene(*SceneLoading::FindByName("Overlay"));
        w.world.Frame();
    }
}

TEST_F(CutsceneOverlay, EachCutsceneHandsItsAdPermissionToTheOverlay) {
    LoadOverlay();
    Director("NoAdScene").Play();
    EXPECT_FALSE(overlay->CanPlayAd);
    Director("NoAdScene").Stop();
    Director("Intro").Play();
    EXPECT_TRUE(overlay->CanPlayAd);
}

TEST(ZebPlayableAlone, WithoutADirectorItIsInertAndWithoutAnOverlayTheCutsceneStillPlays) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [
        {"name": "Marker", "active": false},
        {"name": "Bare", "components": [{"type": "ZebPlayable", "PlayOnAwake": true}]},
        {"name": "Intro", "components": [{"type": "TimelineDirector"}, {"type": "ZebPlayable"}]}]})");
    auto& bare = *world.engine().FindSceneObject("Bare")->GetComponent<ZebPlayable>();
    EXPECT_FALSE(bare.playableDirector);
    // The frame covers the start through PlayOnAwake and the next line the direct call; both have
    // to cope with the empty director reference.
    world.Frame();
    EXPECT_NO_THROW(bare.playCutscene());

    SceneObject& intro = *world.engine().FindSceneObject("Intro");
    intro.GetComponent<TimelineDirector>()->timeline = TwelveSeconds();
    intro.GetComponent<ZebPlayable>()->playCutscene();
    EXPECT_TRUE(intro.GetComponent<TimelineDirector>()->IsPlaying());
    // No frame has run since playCutscene, so an active Marker shows that the timeline is applied
    // at time 0 as soon as it starts.
    EXPECT_TRUE(world.engine().FindSceneObject("Marker")->ActiveSelf());
    EXPECT_TRUE(world.log().Has("Cutscene started!"));
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}

TEST(PauseOnShowScreen, WhileShownGameTimeCrawlsAndSoundPausesThenTheSavedScaleReturns) {
    // Zero covers a game that was already stopped: closing the screen has to give back 0, not 1.
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        testsupport::TestWorld world;
        world.Load(R"({"objects": [{"name": "UI", "children": [
            {"name": "Screen", "active": false, "components": [{"type": "PauseOnShow"}]}]}]})");
        SceneObject& screen = world.engine().FindSceneObject("UI")->GetTransform().Find("Screen")->GetSceneObject();
        Time::SetTimeScale(scale);
        screen.SetActive(true);
        EXPECT_FLOAT_EQ(Time::GetTimeScale(), 0.0001f);
        EXPECT_TRUE(AudioListener::GetPause());
        const double before = Time::ScaledTime();
        world.Seconds(1.0);
        // One second at a scale of 0.0001 is 0.0001 scaled seconds; the tolerance allows a fifth
        // of that either way.
        EXPECT_NEAR(Time::ScaledTime() - before, 0.0001, 0.00002) << "not frozen: a ten-thousandth of real time";
        screen.SetActive(false);
        EXPECT_FLOAT_EQ(Time::GetTimeScale(), scale);
        EXPECT_FALSE(AudioListener::GetPause());
    }
}

TEST(PauseOnShowScreen, PauseAppSavesTheScaleOfTheMomentItPauses) {
    testsupport::TestWorld world;
    // The component is disabled, so loading the scene pauses nothing and the PauseApp calls below
    // are what changes the scale.
    world.Load(R"({"objects": [{"name": "Screen", "components": [{"type": "PauseOnShow", "enabled": false}]}]})");
    auto& pause = *world.engine().FindSceneObject("Screen")->GetComponent<ads::PauseOnShow>();
    // Changed after the load, so a scale saved at load time would be caught: it would not be the
    // 0.25 expected below.
    Time::SetTimeScale(0.25f);
    pause.PauseApp(true);
    EXPECT_FLOAT_EQ(Time::GetTimeScale(), ads::PauseOnShow::kPausedTimeScale);
    EXPECT_FLOAT_EQ(pause.SavedTimeScale(), 0.25f);
    pause.PauseApp(false);
    EXPECT_FLOAT_EQ(Time::GetTimeScale(), 0.25f);
    EXPECT_FALSE(AudioListener::GetPause());
}
