// The HUD: focus and the group fades, the objective panel, the complete
// panel's buttons, the fade overlay, the sound buttons, haptics, the button
// pulse and the letter keyboard.
#include <gtest/gtest.h>

#include "platform/localization/Localization.h"

#include <cctype>

#include "FlowScenes.h"
#include "ads/engagement/ZebHaptics.h"
#include "game/core/AudioHandler.h"
#include "game/core/ButtonLoopScale.h"
#include "game/core/DataManager.h"
#include "game/core/Fading.h"
#include "game/core/GameManager.h"
#include "game/core/Haptics.h"
#include "game/core/KeyBoardScript.h"
#include "game/core/SaveLoadData.h"
#include "game/core/UIManager.h"
#include "game/player/ControllerInputManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/sdk/Vibration.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;
using flowtest::FlowProbe;
using game::FadingMode;
using game::UIManager;

namespace {

class Hud : public ::testing::Test {
protected:
    // Labels are static and would otherwise carry over from the test before.
    void SetUp() override { FlowProbe::Calls().clear(); }
    UIManager& LoadHud(const std::string& hudFields = "") {
        // The frame after the load lets the root run and initialise the HUD, so callers get it
        // ready for use, with the controls' fade-in already under way.
        world.Load(flowtest::Scene(flowtest::HudObjects(hudFields)));
        world.Frame();
        return *UIManager::Instance();
    }
    UiGroup& Controls() { return *UIManager::Instance()->ControlsGroup; }
    UiGroup& Overlay() { return *game::Fading::Instance()->Fader; }
    // Valid after the first frame, since the root looks up the controller in its Start.
    bool CanControl() { return game::GameManager::Instance()->GetController()->CanControl; }
    testsupport::TestWorld world;
};

}  // namespace

TEST_F(Hud, TheControlsFadeInOverTheFirstSecondAfterInit) {
    LoadHud();
    // One frame into the fade the alpha is about 1/60. The half-way tolerance of 0.05 further down
    // equals three frames.
    EXPECT_LT(Controls().GetAlpha(), 0.05f);
    world.Seconds(0.5);
    EXPECT_NEAR(Controls().GetAlpha(), 0.5f, 0.05f);
    // 0.5 + 0.6 = 1.1 s is past the end, where the alpha must be exactly 1 and not merely close to
    // it.
    world.Seconds(0.6);
    EXPECT_EQ(Controls().GetAlpha(), 1.0f);
}

TEST_F(Hud, FocusTakesControlAtOnceAndTheAlphaFollowsInOneSecondOfScaledTime) {
    UIManager& hud = LoadHud();
    // Lets the fade-in from Init finish, so the fade measured next starts from exactly 1.
    world.Seconds(1.1);
    hud.Focus(true);
    EXPECT_FALSE(CanControl());
    EXPECT_FALSE(Controls().interactable);
    // ByPath returns an empty text when the press went through and a non-empty one when it did
    // not. The button is a child of the controls group, so the group's flag blocks it.
    EXPECT_NE(UiPress::ByPath("Canvas/Controls/Attack"), "") << "control buttons stop responding at once";
    // No frame has run since Focus, so the alpha is untouched while control and interaction are
    // already off.
    EXPECT_EQ(Controls().GetAlpha(), 1.0f);
    world.Seconds(0.5);
    EXPECT_NEAR(Controls().GetAlpha(), 0.5f, 0.05f);
    EXPECT_NEAR(hud.HUDIndicatorGroup->GetAlpha(), 0.5f, 0.05f);
    world.Seconds(0.6);
    EXPECT_EQ(Controls().GetAlpha(), 0.0f);

    hud.Focus(false);
    EXPECT_TRUE(CanControl());
    EXPECT_TRUE(Controls().interactable);
    // Stops part-way, near an alpha of 0.3, so that a value which kept moving would be noticed.
    world.Seconds(0.3);
    Time::SetTimeScale(0.0f);
    const float frozen = Controls().GetAlpha();
    world.Seconds(2.0);
    EXPECT_EQ(Controls().GetAlpha(), frozen) << "the alpha does not move while time is frozen";
    // Shows that the fade had really begun; a value stuck at 0 would pass the equality check as
    // well.
    EXPECT_GT(frozen, 0.2f);
}

TEST_F(Hud, TheTickIsRegisteredWhileEnabledOnly) {
    UIManager& hud = LoadHud();
    world.Seconds(1.1);
    auto root = game::GameManager::Instance();
    // Compared relative to this count, because other components may have ticks in the same list.
    const std::size_t ticks = root->m_TickUpdate.Count();
    hud.SetEnabled(false);
    EXPECT_EQ(root->m_TickUpdate.Count(), ticks - 1);
    // Focus still records what is wanted while the HUD is disabled, but the alpha moves in the
    // tick, which is no longer registered.
    hud.Focus(true);
    world.Seconds(1.5);
    EXPECT_EQ(Controls().GetAlpha(), 1.0f) << "a disabled HUD is not ticked";
    hud.SetEnabled(true);
    EXPECT_EQ(root->m_TickUpdate.Count(), ticks);
    // Once enabled, the HUD carries on with the earlier Focus request and fades to 0 without a
    // second call.
    world.Seconds(1.1);
    EXPECT_EQ(Controls().GetAlpha(), 0.0f);
}

TEST_F(Hud, ShowinfoRevealsTheTextInRealTimeButClosesOnlyAfterThreeScaledSeconds) {
    UIManager& hud = LoadHud();
    // Frozen from the start, to separate the two clocks: the reveal uses real time and the close
    // wait uses scaled time.
    Time::SetTimeScale(0.0f);
    hud.Showinfo("Escape the cell block");
    EXPECT_TRUE(hud.Info_Panel->ActiveSelf());
    EXPECT_FALSE(hud.Info_Btn->GetInteractable());
    world.Seconds(0.5);
    const std::string mid = hud.Info_txt->GetText();
    EXPECT_NE(mid, "Escape the cell block");
    bool digits = false;
    // The objective has no digits of its own, so a digit must be filler. The cast matters because
    // isdigit is undefined for negative char values.
    for (char ch : mid) digits = digits || std::isdigit(static_cast<unsigned char>(ch));
    EXPECT_TRUE(digits) << "unrevealed characters show as digits: " << mid;
    // 0.5 + 0.6 = 1.1 real seconds, just past the one-second reveal.
    world.Seconds(0.6);
    EXPECT_EQ(hud.Info_txt->GetText(), "Escape the cell block");
    world.Seconds(5.0);
    EXPECT_TRUE(hud.Info_Panel->ActiveSelf()) << "the close wait is frozen with time";
    Time::SetTimeScale(1.0f);
    // The five frozen seconds count for nothing: 2.9 scaled seconds is still too early, and 2.9 +
    // 0.2 = 3.1 is past the limit of three.
    world.Seconds(2.9);
    EXPECT_TRUE(hud.Info_Panel->ActiveSelf());
    world.Seconds(0.2);
    EXPECT_FALSE(hud.Info_Panel->ActiveSelf());
    EXPECT_TRUE(hud.Info_Btn->GetInteractable());
}

// An Arabic objective reaches Showinfo shaped for display; once revealed the
// element keeps the reading order too, which the font path shapes from (it
// would draw the display string backwards). Left-to-right text has no second form.
TEST_F(Hud, ARevealedRightToLeftObjectiveKeepsItsReadingOrderForTheFonts) {
    UIManager& hud = LoadHud();
    ASSERT_TRUE(Localization::SetLanguage("Arabic"));
    std::string reading;
    // With false as the last argument the text comes back in reading order; the plain call below
    // gives the display form.
    ASSERT_TRUE(Localization::TryGetTranslation("Get out of your cell", reading, false));
    const std::string display = Localization::GetTranslation("Get out of your cell");
    // If the two forms were equal, the checks below could not tell which one the element holds.
    ASSERT_NE(display, reading);
    hud.Showinfo(display);
    world.Seconds(1.1);
    EXPECT_EQ(hud.Info_txt->GetText(), display) << "what logs and tests read";
    EXPECT_EQ(hud.Info_txt->LayoutText(), reading) << "what the fonts shape";

    // A left-to-right text on the same element shows that the reading-order form of the earlier
    // objective is dropped and not kept for layout.
    ASSERT_TRUE(Localization::SetLanguage("English"));
    hud.Showinfo("Escape the cell block");
    world.Seconds(1.1);
    EXPECT_EQ(hud.Info_txt->LayoutText(), "Escape the cell block");
}

TEST_F(Hud, TheInfoButtonReopensThePanelWithoutChangingTheText) {
    UIManager& hud = LoadHud();
    // Set by hand, so the test can see that reopening the panel does not rewrite or reveal the
    // text again.
    hud.Info_txt->SetText("Objective");
    // The press goes through the button's onClick entry in the scene text, so this covers the
    // wiring as well as the method.
    EXPECT_EQ(UiPress::ByPath("Canvas/InfoButton"), "");
    EXPECT_TRUE(hud.Info_Panel->ActiveSelf());
    EXPECT_FALSE(hud.Info_Btn->GetInteractable());
    EXPECT_NE(UiPress::ByPath("Canvas/InfoButton"), "") << "not pressable while open";
    // Just past the three-second wait that closes the panel.
    world.Seconds(3.1);
    EXPECT_FALSE(hud.Info_Panel->ActiveSelf());
    EXPECT_EQ(hud.Info_txt->GetText(), "Objective");
}

TEST_F(Hud, NextAdvancesAndSavesTheActivityWithoutLoading) {
    UIManager& hud = LoadHud();
    hud.Next();
    EXPECT_EQ(game::DataManager::Instance()->Data->Activity, 1);
    // Read back from the save as well as from memory, since Next has to do both.
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, 1);
    world.Frames(3);
    // The scene from the test is still loaded after three frames. Loading is done by the next
    // button's second listener, not by Next itself.
    EXPECT_NE(SceneLoading::FindByName("Test"), nullptr);
}

TEST_F(Hud, TheCompletePanelCreditsTheRewardItShowsOnceAndNextOnlyMovesOn) {
    UIManager& hud = LoadHud();
    game::DataManager::Instance()->SetCoins(40, nullptr);
    // Runs the same steps for an ordinary mission and for the last one, because the payment must
    // not depend on that flag.
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "the last mission" : "a mission");
        // Read anew in each pass, since the first pass has already raised the saved coins by 250
        // and the activity by one.
        const int before = game::SaveLoadData::LoadData()->m_PlayerData->PlayerCoins;
        const int activity = game::SaveLoadData::LoadData()->Activity;
        hud.MissionComplete(250, last);
        auto saved = game::SaveLoadData::LoadData();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->m_PlayerData->PlayerCoins, before + 250) << "saved as the panel opens";
        // Showing the panel pays but does not advance; the activity changes in Next.
        EXPECT_EQ(saved->Activity, activity);
        hud.Next();
        saved = game::SaveLoadData::LoadData();
        EXPECT_EQ(saved->Activity, activity + 1);
        // Compared with the same baseline as before, so a second payment would show as 500 instead
        // of 250.
        EXPECT_EQ(saved->m_PlayerData->PlayerCoins, before + 250) << "the next button pays nothing more";
    }
}

TEST_F(Hud, LoadSceneWithoutALoadingScreenStillLoadsAndSetsTimeScaleFirst) {
    UIManager& hud = LoadHud();
    // Starts frozen, as in a paused game, so that the reset to 1 can be observed.
    Time::SetTimeScale(0.0f);
    hud.Restart();
    // Checked before any frame runs: the time scale is restored within the call and not when the
    // new scene arrives.
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    // The HUD scene has no loading screen, so this takes the fallback, which logs and then loads
    // directly.
    EXPECT_TRUE(world.log().HasContaining("No loading screen"));
    world.Frames(3);
    EXPECT_NE(SceneLoading::FindByName("Main"), nullptr);
}

TEST_F(Hud, AFadeOutHoldsTheScreenForTheWaitInRealTimeThenClearsAndReportsOnce) {
    LoadHud();
    Time::SetTimeScale(0.0f);
    // The last argument is the wait in seconds. Time is frozen throughout, so progress can come
    // from real time alone.
    game::Fading::Instance()->DoFading(FadingMode::FadeOut, 1.0f, 3.0f);
    EXPECT_TRUE(Overlay().GetSceneObject().ActiveSelf());
    EXPECT_EQ(Overlay().GetAlpha(), 1.0f);
    EXPECT_TRUE(Overlay().blocksPointer);
    world.Seconds(2.9);
    EXPECT_EQ(Overlay().GetAlpha(), 1.0f);
    // 2.9 + 0.6 = 3.5 s: the wait took 3.0 and the fade is half-way through its one second.
    world.Seconds(0.6);
    EXPECT_NEAR(Overlay().GetAlpha(), 0.5f, 0.05f);
    EXPECT_EQ(FlowProbe::Count("fadeEnd"), 0);
    // At 4.1 s the fade is complete. The event, still at 0 half-way, is now reported once.
    world.Seconds(0.6);
    EXPECT_EQ(Overlay().GetAlpha(), 0.0f);
    EXPECT_FALSE(Overlay().blocksPointer);
    EXPECT_EQ(FlowProbe::Count("fadeEnd"), 1);
    EXPECT_TRUE(Overlay().GetSceneObject().ActiveSelf()) << "the overlay stays active";
}

TEST_F(Hud, ASecondFadeRestartsFromItsOwnStartAlpha) {
    LoadHud();
    game::Fading& fading = *game::Fading::Instance();
    fading.DoFading(FadingMode::FadeOut, 1.0f, 0.0f);
    world.Seconds(0.5);
    ASSERT_NEAR(Overlay().GetAlpha(), 0.5f, 0.05f);
    // The middle argument is a speed in alpha per second: at 2.0 the fade takes 0.5 s, so 0.25 s
    // later the alpha is about 0.5.
    fading.DoFading(FadingMode::FadeIn, 2.0f, 0.0f);
    // The new fade jumps to its own start value of 0 instead of continuing from the 0.5 the first
    // one had reached.
    EXPECT_EQ(Overlay().GetAlpha(), 0.0f);
    world.Seconds(0.25);
    EXPECT_NEAR(Overlay().GetAlpha(), 0.5f, 0.05f);
    world.Seconds(0.3);
    EXPECT_EQ(Overlay().GetAlpha(), 1.0f);
    // Both fades would have been finished by now, so a first fade left running would have made
    // this 2.
    EXPECT_EQ(FlowProbe::Count("fadeEnd"), 1) << "the stopped fade never reports";
}

TEST_F(Hud, TheFadeEntryForSceneEventsIsAOneSecondFadeOutAfterOneSecond) {
    LoadHud();
    game::Fading::Instance()->DoFadingDo();
    // Same timing as a fade out at speed 1 with a wait of 1: covered at 0.9 s, clear at 2.1 s.
    world.Seconds(0.9);
    EXPECT_EQ(Overlay().GetAlpha(), 1.0f);
    world.Seconds(1.2);
    EXPECT_EQ(Overlay().GetAlpha(), 0.0f);
}

struct SoundCase {
    // The volume before the scene loads, which decides the button shown first.
    float volume;
    bool callOn;  // SoundOn, else SoundOff
    float expectedVolume;
};

class SoundButtons : public Hud, public ::testing::WithParamInterface<SoundCase> {};

// SoundOff acts only at exactly 1 and SoundOn only at exactly 0. At 0.5 neither does anything,
// although the "On" button is showing.
TEST_P(SoundButtons, SwitchOnlyFromTheExactEndVolumes) {
    const SoundCase c = GetParam();
    // Set before the load, because the handler chooses its visible button from the current volume
    // when it starts.
    AudioListener::SetVolume(c.volume);
    world.Load(flowtest::Scene(R"({"name": "On", "active": false, "components": [{"type": "Button"}]},
        {"name": "Off", "active": false, "components": [{"type": "Button"}]},
        {"name": "Settings", "components": [{"type": "AudioHandler", "On": "On", "Off": "Off"}]})"));
    world.Frame();
    auto* handler = world.engine().FindSceneObject("Settings")->GetComponent<game::AudioHandler>();
    // Exactly one of the two buttons is visible: "Off" at full volume, "On" at any other,
    // including 0.5.
    EXPECT_EQ(handler->On->GetSceneObject().ActiveSelf(), c.volume != 1.0f);
    EXPECT_EQ(handler->Off->GetSceneObject().ActiveSelf(), c.volume == 1.0f);
    if (c.callOn) handler->SoundOn();
    else handler->SoundOff();
    EXPECT_EQ(AudioListener::GetVolume(), c.expectedVolume);
    // Unchanged volumes are skipped because the conditions inside fit the two end values: at 0.5
    // the "On" button stays visible, while a comparison with 0 would expect it hidden.
    if (c.expectedVolume != c.volume) {
        EXPECT_EQ(handler->On->GetSceneObject().ActiveSelf(), c.expectedVolume == 0.0f);
        EXPECT_EQ(handler->Off->GetSceneObject().ActiveSelf(), c.expectedVolume == 1.0f);
    }
}

// Two of the six cases change the volume, 1 to 0 and 0 to 1. The other four must leave it as it
// was.
INSTANTIATE_TEST_SUITE_P(Volumes, SoundButtons,
                         ::testing::Values(SoundCase{0.5f, false, 0.5f}, SoundCase{0.5f, true, 0.5f},
                                           SoundCase{1.0f, false, 0.0f}, SoundCase{0.0f, true, 1.0f},
                                           SoundCase{1.0f, true, 1.0f}, SoundCase{0.0f, false, 0.0f}));

TEST_F(Hud, HapticsWithoutTheServiceAreDroppedWithALogLine) {
    // A scene without the haptics object, so each of the two calls finds no service and adds one
    // log line instead of failing.
    world.Load(flowtest::Scene(R"({"name": "Empty"})"));
    game::Haptics::ButtonHaptic();
    game::Haptics::StrongHaptics();
    EXPECT_EQ(world.log().Count("Haptics Not Found"), 2u);
}

struct HapticCase {
    void (*call)();
    VibrationKind kind;
    // Compared for pulses alone; the other kinds leave it at 0.
    long durationMs;
    // Compared for patterns alone, and empty otherwise.
    std::vector<long> pattern;
};

class HapticShortcuts : public Hud, public ::testing::WithParamInterface<HapticCase> {};

TEST_P(HapticShortcuts, EachShortcutVibratesOnceAfterTheSpacingWithItsKind) {
    const HapticCase c = GetParam();
    Vibration& vibration = world.engine().Service<Vibration>();
    // Switched on before the scene loads, so that the haptics service already sees a mobile
    // platform when it starts.
    Application::SetMobilePlatform(true);
    LoadHud();  // the service initialises the vibrator when it first runs
    // Taken after the load and its first frame, so the delay measured below is that of the
    // shortcut and not of the start-up.
    const double start = Time::UnscaledTime();
    c.call();
    world.Seconds(1.0);
    // Reset before the assertions, because a failing ASSERT leaves the test at once and would skip
    // it.
    Application::SetMobilePlatform(false);
    ASSERT_EQ(vibration.Records().size(), 1u);
    const VibrationRecord& r = vibration.Records().front();
    EXPECT_EQ(r.kind, c.kind);
    // The vibration comes 0.1 s after the call. It can fall only on a frame, so one and a half
    // frames of tolerance are allowed, 25 ms at 60 frames per second.
    EXPECT_NEAR(r.timeSeconds - start, 0.1, 1.5 * world.frameTime());
    if (c.kind == VibrationKind::Pulse) {
        EXPECT_EQ(r.durationMs, c.durationMs);
    }
    if (c.kind == VibrationKind::Pattern) {
        EXPECT_EQ(r.pattern, c.pattern);
        EXPECT_EQ(r.repeat, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, HapticShortcuts,
    ::testing::Values(HapticCase{&game::Haptics::ButtonHaptic, VibrationKind::Pulse, 50, {}},
                      HapticCase{&game::Haptics::NormalHaptic, VibrationKind::Pulse, 100, {}},
                      HapticCase{&game::Haptics::RewardHaptic, VibrationKind::Pattern, 0, {0, 50, 50, 50}},
                      HapticCase{&game::Haptics::StrongHaptics, VibrationKind::Default, 0, {}}));

TEST_F(Hud, RepeatUntilStoppedVibratesEveryHalfSecondUntilStopped) {
    Vibration& vibration = world.engine().Service<Vibration>();
    Application::SetMobilePlatform(true);
    LoadHud();
    ads::ZebHaptics& haptics = *ads::ZebHaptics::Instance();
    // With the last argument true the loop count is ignored: it is 1 here, yet three vibrations
    // follow.
    haptics.PlayHaptics(ads::VibrationTypes::Normal, 1, true);
    world.Seconds(1.6);
    EXPECT_EQ(vibration.Records().size(), 3u);
    haptics.StopHaptics();
    // Long enough for four more vibrations at half a second each, so an unchanged count shows that
    // the loop has ended.
    world.Seconds(2.0);
    EXPECT_EQ(vibration.Records().size(), 3u);
    EXPECT_FALSE(haptics.IsRoutineRunning());

    // Counted: Loops vibrations VibrateDelay apart; none for Loops <= 0.
    vibration.ClearRecords();
    haptics.PlayHaptics(ads::VibrationTypes::ButtonClick, 3, false);
    world.Seconds(1.0);
    EXPECT_EQ(vibration.Records().size(), 3u);
    // A count of 0 adds nothing, so the total stays at the 3 from the call before.
    haptics.PlayHaptics(ads::VibrationTypes::ButtonClick, 0, false);
    world.Seconds(1.0);
    EXPECT_EQ(vibration.Records().size(), 3u);

    // A new vibration stops the running one.
    vibration.ClearRecords();
    haptics.PlayHaptics(ads::VibrationTypes::Normal, 1, true);
    // Replaces the repeating vibration in the same frame, before it has vibrated at all. That
    // leaves a single record after two seconds, where a loop still running would have added more.
    haptics.PlayHaptics(ads::VibrationTypes::ButtonClick, 1, false);
    world.Seconds(2.0);
    EXPECT_EQ(vibration.Records().size(), 1u);
    Application::SetMobilePlatform(false);
}

TEST_F(Hud, TheButtonPulseLoopsBackAndForthAndStopsWhereItIsWhenDisabled) {
    world.Load(flowtest::Scene(R"({"name": "Button", "components": [{"type": "ButtonLoopScale"}]})"));
    SceneObject& button = *world.engine().FindSceneObject("Button");
    // Half a second takes the scale from 1.0 up to 1.1, and the next half second brings it back to
    // 1.0.
    world.Seconds(0.5);
    EXPECT_NEAR(button.GetTransform().GetLocalScale().x, 1.1f, 0.01f);
    world.Seconds(0.5);
    EXPECT_NEAR(button.GetTransform().GetLocalScale().x, 1.0f, 0.01f);
    // A quarter second into the next rise, away from both ends, so the held value cannot be
    // mistaken for a reset to 1.0 or a jump to 1.1.
    world.Seconds(0.25);
    button.GetComponent<game::ButtonLoopScale>()->SetEnabled(false);
    const Vector3 held = button.GetTransform().GetLocalScale();
    EXPECT_GT(held.x, 1.01f);
    EXPECT_LT(held.x, 1.09f);
    world.Seconds(1.0);
    // Compared exactly, since a stopped pulse must not move the scale by even a small step.
    EXPECT_EQ(button.GetTransform().GetLocalScale(), held);
}

TEST_F(Hud, TheKeyboardAppendsEachLetterToTheWord) {
    world.Load(flowtest::Scene(R"({"name": "Name", "components": [{"type": "Text"}]},
        {"name": "Keys", "components": [{"type": "KeyBoardScript", "myName": "Name"}]})"));
    auto* keys = world.engine().FindSceneObject("Keys")->GetComponent<game::KeyBoardScript>();
    // The text element is authored without a text and so starts empty; each call adds its letter
    // at the end, giving "T" and then "TA".
    keys->alphabetFunction("T");
    keys->alphabetFunction("A");
    EXPECT_EQ(keys->myName->GetText(), "TA");
}
