// The rating dialog's start rule across runs, the rate link, the one-time
// no-internet notice, the logged answers, and the store and consent pieces.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/core/AddIds.h"
#include "ads/engagement/ConsentAndStore.h"
#include "ads/engagement/PopupView.h"
#include "ads/engagement/StoreLinks.h"
#include "platform/core/Time.h"
#include "platform/sdk/NativeDialogs.h"

using namespace platform;
using ads::PopupView;

namespace {

// One start of the app: a world on the shared preference file, the popup in
// it, run for `seconds`. Returns the rate dialogs shown.
std::size_t RunStart(const std::string& prefsFile, double seconds) {
    // A new world on each call stands for a new process, so only the preference file carries over
    // from one run to the next.
    adstest::AdsWorld w;
    // Opened before the popup exists, so its start rule reads and writes the shared file.
    Prefs::Open(prefsFile);
    SceneObject::Create("Popup").AddComponent<PopupView>();
    w.world.Seconds(seconds);
    std::size_t rate = 0;
    // Counts rating dialogs only; a notice of another kind does not change the result.
    for (const auto& d : w.world.engine().Service<NativeDialogs>().Shown()) rate += d.kind == NativeDialogKind::Rate;
    return rate;
}

TEST(PopupViewTest, NoRatingOnTheFirstStartThenOneThreeSecondsAfterEachLaterStart) {
    // Outlives all four runs, which is what makes them starts of the same installed app.
    testsupport::TempDir dir;
    const std::string prefs = dir.path() + "/prefs.db";
    // Five seconds is past the three-second delay, so the zero comes from this being the first
    // start and not from a short run.
    EXPECT_EQ(RunStart(prefs, 5.0), 0u) << "first start";
    EXPECT_EQ(RunStart(prefs, 2.9), 0u) << "second start, before 3 s";
    // The delay starts afresh in each run: the 2.9 s of the run before do not count, and 3.2 s are
    // needed here in one go.
    EXPECT_EQ(RunStart(prefs, 3.2), 1u) << "second start";
    EXPECT_EQ(RunStart(prefs, 10.0), 1u) << "once per start";
}

TEST(PopupViewTest, ThePausedGameDelaysTheRatingDialog) {
    adstest::AdsWorld w;
    // Makes this world look like a later start, since a first start would show no dialog with or
    // without the pause.
    Prefs::SetInt("CanShowRate", 1);
    SceneObject::Create("Popup").AddComponent<PopupView>();
    w.world.Frame();
    // Stops scaled time while frames go on, which is how a paused game looks to the popup.
    Time::SetTimeScale(0.0f);
    w.world.Seconds(5.0);
    auto& dialogs = w.world.engine().Service<NativeDialogs>();
    EXPECT_TRUE(dialogs.Shown().empty());
    Time::SetTimeScale(1.0f);
    // The full three seconds are still due after the pause; the five paused seconds counted for
    // nothing.
    w.world.Seconds(3.1);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const ShownDialog& d = dialogs.Shown()[0];
    EXPECT_EQ(d.title, "Like this game?");
    EXPECT_EQ(d.message, "Please take a moment to rate it. Thanks for your support!");
    EXPECT_EQ(d.buttons, (std::vector<std::string>{"Rate Now", "Later", ""}));
}

TEST(PopupViewTest, TheRateButtonOpensGooglePlayOrTheAmazonAppstore) {
    // Runs once per store in a fresh world, so the single opened address must come from that
    // round.
    for (int amazon : {0, 1}) {
        adstest::AdsWorld w;
        Prefs::SetInt("AmazonAds", amazon);
        auto& popup = SceneObject::Create("Popup").AddComponent<PopupView>();
        auto& dialogs = w.world.engine().Service<NativeDialogs>();
        // Queued before the dialog opens, so the answer is waiting when the dialog asks for it.
        dialogs.QueueAnswer(NativeDialogKind::Rate, MessageState::RATED);
        popup.ShowNativeRating();
        // Frames are needed for the answer to travel back to the popup, which then opens the link.
        w.world.Frames(2);
        const std::string package = ads::AddIds::Package.Get();
        const std::string expected = amazon ? "amzn://apps/android?p=" + package
                                            : "https://play.google.com/store/apps/details?id=" + package;
        ASSERT_EQ(w.device.OpenedUrls().size(), 1u);
        EXPECT_EQ(w.device.OpenedUrls()[0], expected);
        EXPECT_TRUE(w.world.log().Has("Rate Button pressed"));
    }
}

TEST(PopupViewTest, AnswersAreLogged) {
    struct Case {
        NativeDialogKind kind;
        MessageState state;
        const char* line;
    };
    const Case cases[] = {
        {NativeDialogKind::Rate, MessageState::REMIND, "Remind Button pressed"},
        {NativeDialogKind::Rate, MessageState::DECLINED, "Declined Button pressed"},
        {NativeDialogKind::YesNo, MessageState::YES, "Yes button pressed"},
        {NativeDialogKind::YesNo, MessageState::NO, "No button pressed"},
        {NativeDialogKind::Message, MessageState::OK, "Ok button Clicked"},
    };
    // A new world for each case also means a new log, so a line from an earlier case cannot
    // satisfy a later check.
    for (const Case& c : cases) {
        adstest::AdsWorld w;
        SceneObject::Create("Popup").AddComponent<PopupView>();
        auto& dialogs = w.world.engine().Service<NativeDialogs>();
        dialogs.QueueAnswer(c.kind, c.state);
        // The rating and message dialogs go through PopupView. The yes/no dialog is opened on the
        // service itself, yet its answer must be logged all the same.
        if (c.kind == NativeDialogKind::Rate) PopupView::Instance()->ShowNativeRating();
        else if (c.kind == NativeDialogKind::YesNo) dialogs.ShowYesNo("t", "m", "Yes", "No");
        else PopupView::Instance()->OnMessagePopUp();
        w.world.Frames(2);
        EXPECT_TRUE(w.world.log().Has(c.line)) << c.line;
    }
}

TEST(PopupViewTest, LosingTheNetworkShowsTheNoticeOnlyOncePerRun) {
    adstest::AdsWorld w;
    SceneObject::Create("Popup").AddComponent<PopupView>();
    auto& dialogs = w.world.engine().Service<NativeDialogs>();
    // With the network up there must be no notice, so the one counted later comes from losing it.
    w.world.Frames(3);
    EXPECT_TRUE(dialogs.Shown().empty());
    // The network is lost and regained twice; the second loss must add nothing to the single
    // notice. Three frames after each change give the popup time to notice it.
    for (int round = 0; round < 2; ++round) {
        w.device.SetReachability(NetworkAccess::NotReachable);
        w.world.Frames(3);
        w.device.SetReachability(NetworkAccess::ReachableViaLocalAreaNetwork);
        w.world.Frames(3);
    }
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].title, "No Internet!");
    EXPECT_EQ(dialogs.Shown()[0].message, "Please connect to internet and try again.");
    EXPECT_EQ(dialogs.Shown()[0].buttons, std::vector<std::string>{"Retry"});
    // Still false although the network is back, so the flag is no measure of the current
    // connection.
    EXPECT_FALSE(PopupView::internet);
}

TEST(ConsentAndStoreTest, StoreHandlerIsCreatedOnFirstUseAndTurnsTheScreenToLandscape) {
    adstest::AdsWorld w;
    // Starts from portrait so that the later turn can be seen.
    w.device.SetOrientation(ScreenOrientation::Portrait);
    ads::AppstoreHandler& handler = ads::AppstoreHandler::Instance();
    // No scene object was set up for the handler; the first call makes it, and the second must
    // return the same one.
    EXPECT_EQ(&ads::AppstoreHandler::Instance(), &handler) << "one instance";
    EXPECT_EQ(handler.CurrentTime, 1.0f);
    handler.ResetTheBanner();
    EXPECT_EQ(w.device.Orientation(), ScreenOrientation::Portrait) << "the banner reset waits a frame";
    w.world.Frames(2);
    EXPECT_EQ(w.device.Orientation(), ScreenOrientation::LandscapeLeft);
    handler.appstoreClosed();
    EXPECT_TRUE(w.world.log().Has("AppstoreHandler:: Appstore closed."));
    // Unlike the store handler, this one has to be added to the scene; Instance() then returns a
    // pointer to that component.
    auto& tracking = SceneObject::Create("Tracking").AddComponent<ads::AppTracking>();
    EXPECT_EQ(ads::AppTracking::Instance(), &tracking);
    EXPECT_EQ(tracking.DelayInTracking, 9.0f);
}

}  // namespace
