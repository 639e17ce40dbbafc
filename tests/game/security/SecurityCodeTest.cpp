// The keypad: typing and entering codes, the wrong-code marks and texts, the
// countdown, success and failure, and the option list.
#include <gtest/gtest.h>

#include "../story/StoryTestSupport.h"
#include "game/security/SecurityCode.h"
#include "platform/audio/AudioLog.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/UiRect.h"
#include "support/TestWorld.h"

using namespace platform;
using storytest::ProbeCall;
using storytest::StoryProbe;

namespace {

// Builds the keypad's scene as JSON around the given option list. The panel starts inactive, as it
// does before a player opens it, and its events call the probe, so tests can read which ones fired
// and in what order. `extraFields` is pasted directly behind the last field of SecurityCode and
// must therefore begin with a comma.
std::string KeypadScene(const std::string& options, const std::string& extraFields = "") {
    // Prefix of the object paths in the component's references. It has to match the names of the
    // tree built below, so renaming a child means changing its path too.
    const std::string kp = "Canvas/Keypad";
    // The tween named "Finish" doesn't play by itself. Its start event calls the probe with
    // "finish", which lets the tests time the closing of the panel without measuring its scale.
    return storytest::Scene(storytest::ProbeObject() + R"(,
    {"name": "Canvas", "components": [{"type": "UiRect"}, {"type": "Canvas"}], "children": [
      {"name": "Keypad", "active": false, "components": [{"type": "UiRect"}, {"type": "AudioSource", "playOnAwake": false},
        {"type": "SecurityCode", "SecurityCodeOptions": )" + options + R"(,
         "Lives": [")" + kp + R"(/Life0", ")" + kp + R"(/Life1", ")" + kp + R"(/Life2"],
         "CodeOptionsTxt": "CodeOption", "AreaToPrintOptions": ")" + kp + R"(/Options",
         "TimerTxt": ")" + kp + R"(/Timer", "TextField": ")" + kp + R"(/Field", "EnterBtn": ")" + kp + R"(/Enter",
         "Total_Attempts": ")" + kp + R"(/Total", "Attempted_txt": ")" + kp + R"(/Attempted",
         "BtnClick": "keyTap", "audioSource": ")" + kp + R"(",
         "OnComplete": [)" + ProbeCall("complete") + R"(], "OnFailed": [)" + ProbeCall("failed") + R"(],
         "OnWrong": [)" + ProbeCall("wrong") + "]" + extraFields + R"(},
        {"type": "TweenAnimation", "animationType": "Scale", "optionalBool0": true, "endValueFloat": 0, "duration": 0.2,
         "autoPlay": false, "tweenId": "Finish", "onStart": [)" + ProbeCall("finish") + R"(]}], "children": [
        {"name": "Options", "components": [{"type": "UiRect"}]},
        {"name": "Timer", "components": [{"type": "UiRect"}, {"type": "Text"}]},
        {"name": "Field", "components": [{"type": "UiRect"}, {"type": "Text"}]},
        {"name": "Attempted", "components": [{"type": "UiRect"}, {"type": "Text", "text": "0"}]},
        {"name": "Total", "components": [{"type": "UiRect"}, {"type": "Text"}]},
        {"name": "Enter", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Life0", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}]},
        {"name": "Life1", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}]},
        {"name": "Life2", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}]}]}]})");
}

// "4071" is the one code that opens. The other two are listed but false, so the tests can enter a
// wrong code that is on the list as well as one that isn't.
constexpr const char* kOptions =
    R"([{"Code": "1942", "IsTrue": false}, {"Code": "4071", "IsTrue": true}, {"Code": "7714", "IsTrue": false}])";

// `Open` gives a keypad that is already counting down, `Type` and `EnterCode` play the user, and
// `Marks`, `ListedOptions` and the probe read the outcome. The tests call the component directly
// instead of pressing its buttons.
class Keypad : public ::testing::Test {
protected:
    // The probe's list is shared by the tests and outlives the fixture, so calls left by an
    // earlier test would be counted here.
    void SetUp() override { StoryProbe::Calls().clear(); }
    game::SecurityCode& Open(const std::string& options = kOptions, const std::string& extraFields = "") {
        world.Load(KeypadScene(options, extraFields));
        world.Frame();
        // `true` includes inactive objects in the search; the panel is still switched off until
        // the next line opens it.
        auto* code = FindFirst<game::SecurityCode>(true);
        code->OpenCodePanel();
        world.Frame();
        return *code;
    }
    void Type(game::SecurityCode& code, const std::string& digits) {
        // One call for each character, the way single keys arrive: "1942" becomes four calls.
        for (char c : digits) code.alphabetFunction(std::string(1, c));
    }
    std::vector<bool> Marks(game::SecurityCode& code) {
        std::vector<bool> out;
        // Reads each mark's own active flag in the order of `Lives`, so the vector shows which
        // marks are lit and not just how many.
        for (auto& life : code.Lives) out.push_back(life->GetSceneObject().ActiveSelf());
        return out;
    }
    // Returns the texts in child order, which is also the order on screen. Each child needs a Text
    // on itself or below it, since the result is used unchecked.
    std::vector<std::string> ListedOptions(game::SecurityCode& code) {
        std::vector<std::string> out;
        for (Transform* child : code.AreaToPrintOptions->Children())
            out.push_back(child->GetSceneObject().GetInChildren<Text>()->GetText());
        return out;
    }
    testsupport::TestWorld world;
};

}  // namespace

TEST_F(Keypad, StartingShowsTheNumberOfMarksAndAnEmptyField) {
    game::SecurityCode& code = Open();
    // The 3 matches the three entries in `Lives`. The number of attempts used stands in a separate
    // text, so this one ends after the slash.
    EXPECT_EQ(code.Total_Attempts->GetText(), "3 / ");
    EXPECT_EQ(code.TextField->GetText(), "");
    EXPECT_TRUE(code.GetSceneObject().ActiveSelf());
    // The flag reads the other way round from its name: false while the countdown runs, true once
    // it has stopped.
    EXPECT_FALSE(code.StartTimer) << "opening starts the countdown";
}

// Follows one keypad through two wrong entries to the right one, checking after each that marks,
// count and events agree.
TEST_F(Keypad, WrongWrongRightShowsTwoMarksAndSucceeds) {
    game::SecurityCode& code = Open();
    Type(code, "1942");
    EXPECT_EQ(code.TextField->GetText(), "1942");
    code.EnterCode();
    EXPECT_TRUE(world.log().Has("Wrong"));
    EXPECT_EQ(code.TextField->GetText(), "");
    EXPECT_EQ(code.word, "");
    // The mark lights with the entry, but the count is revealed with a delay, so the test waits
    // 1.1 s before reading it.
    world.Seconds(1.1);
    EXPECT_EQ(code.Attempted_txt->GetText(), "1");
    EXPECT_EQ(Marks(code), (std::vector<bool>{true, false, false}));

    Type(code, "7714");
    code.EnterCode();
    world.Seconds(1.1);
    EXPECT_EQ(code.Attempted_txt->GetText(), "2");
    EXPECT_EQ(Marks(code), (std::vector<bool>{true, true, false}));

    Type(code, "4071");
    code.EnterCode();
    EXPECT_TRUE(world.log().Has("Correct"));
    EXPECT_TRUE(code.Correct);
    EXPECT_EQ(code.TextField->GetText(), "Success");
    EXPECT_EQ(code.TextField->GetColor(), (Color{0, 1, 0, 1}));
    EXPECT_FALSE(code.EnterBtn->GetInteractable());
    EXPECT_TRUE(code.StartTimer);
    // The right code adds no mark: the two from the wrong entries stay as they were.
    EXPECT_EQ(Marks(code), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(StoryProbe::Calls(), (std::vector<std::string>{"wrong", "wrong", "complete"}));

    // 0.9 s and then 0.2 s more enclose the one-second delay: nothing at 0.9 s, started by 1.1 s.
    world.Seconds(0.9);
    EXPECT_EQ(StoryProbe::Count("finish"), 0);
    world.Seconds(0.2);
    EXPECT_EQ(StoryProbe::Count("finish"), 1) << "the closing tween restarts 1 s after success";
}

TEST_F(Keypad, ThreeWrongCodesFailThePuzzle) {
    game::SecurityCode& code = Open();
    // Three kinds of wrong code: one not on the list, one listed as false, and the right one with
    // an extra digit, which shows that a matching beginning is not enough.
    for (const char* typed : {"1111", "1942", "40710"}) {
        Type(code, typed);
        code.EnterCode();
    }
    EXPECT_EQ(Marks(code), (std::vector<bool>{true, true, true}));
    // The third wrong code fires both events, "failed" before "wrong". Listeners that depend on
    // this order would notice a swap.
    EXPECT_EQ(StoryProbe::Calls(), (std::vector<std::string>{"wrong", "wrong", "failed", "wrong"}));
    EXPECT_EQ(world.log().Count("Wrong"), 3u);
    // The text is matched letter for letter with what the component logs, so the two must change
    // together.
    EXPECT_EQ(world.log().Count("Feailf"), 1u);
    EXPECT_EQ(code.WrongCount, 3);
    EXPECT_EQ(code.TextField->GetText(), "Failed");
    EXPECT_EQ(code.TextField->GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(code.EnterBtn->GetInteractable());
    EXPECT_TRUE(code.StartTimer);
    world.Seconds(1.1);
    EXPECT_EQ(code.Attempted_txt->GetText(), "3");
    // By now 1.1 s have passed since the failure; the next second brings it to 2.1 s, so the tween
    // has to start between the two, later than after a success.
    EXPECT_EQ(StoryProbe::Count("finish"), 0);
    world.Seconds(1.0);
    EXPECT_EQ(StoryProbe::Count("finish"), 1) << "the closing tween restarts 2 s after failure";

    // Enter no longer reacts; the keys still type.
    Type(code, "4071");
    // The typed digits replace "Failed", so the field shows what was typed since the last entry.
    EXPECT_EQ(code.TextField->GetText(), "4071");
    // Called directly, past the disabled button: the method itself must ignore entries after a
    // failure.
    code.EnterCode();
    EXPECT_EQ(world.log().Count("Correct"), 0u);
    EXPECT_EQ(StoryProbe::Count("wrong"), 3);
}

// In the second case the same code is listed first as false and then as true, and it opens. The
// search must not stop at the first entry whose text matches.
TEST_F(Keypad, OnlyAnExactMatchOfATrueOptionOpens) {
    struct Case {
        const char* options;
        const char* typed;
        bool opens;
    };
    const Case cases[] = {
        {R"([{"Code": "1234", "IsTrue": false}])", "1234", false},  // matches, but the option is false
        {R"([{"Code": "1234", "IsTrue": false}, {"Code": "1234", "IsTrue": true}])", "1234", true},
        {R"([{"Code": "1234", "IsTrue": true}])", "12345", false},
        {R"([{"Code": "AB", "IsTrue": true}])", "ab", false},  // case-sensitive
        {R"([{"Code": "", "IsTrue": true}])", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " typed '" + c.typed + "'");
        // Several keypads run within one test, so the calls of the previous case have to be
        // dropped by hand; `SetUp` runs just once for all of them.
        StoryProbe::Calls().clear();
        game::SecurityCode& code = Open(c.options);
        Type(code, c.typed);
        code.EnterCode();
        EXPECT_EQ(StoryProbe::Count("complete"), c.opens ? 1 : 0);
        EXPECT_EQ(StoryProbe::Count("wrong"), c.opens ? 0 : 1);
    }
}

TEST_F(Keypad, TheCountdownShowsMinutesAndSecondsWithoutLeadingZeros) {
    game::SecurityCode& code = Open();
    EXPECT_EQ(code.TimerTxt->GetText(), "4:0") << "the default is four minutes, shown before the first step";
    world.Frame();
    EXPECT_EQ(code.TimerTxt->GetText(), "3:59");
    struct Case {
        float left;
        const char* shown;
    };
    // Minutes are whole sixties and the rest is cut down to whole seconds: 125 gives 2 and 5,
    // 59.99 gives 0 and 59. That 60.0 still shows "1:0" means a frame displays the time before it
    // takes its own length off.
    const Case cases[] = {{239.5f, "3:59"}, {125.0f, "2:5"}, {60.0f, "1:0"}, {59.99f, "0:59"}, {7.9f, "0:7"}};
    for (const Case& c : cases) {
        // Setting the time left directly spares the test minutes of simulated frames.
        code.TimeToComplete = c.left;
        world.Frame();
        EXPECT_EQ(code.TimerTxt->GetText(), c.shown) << c.left << " s left";
    }
    EXPECT_EQ(StoryProbe::Count("failed"), 0);
}

TEST_F(Keypad, ATextWrittenOverTheRunningCountdownIsReplacedInTheNextFrame) {
    game::SecurityCode& code = Open();
    // The half second keeps both frames in the same displayed second: 100.5 and then about 100.48
    // both give "1:40". The text must be restored even though the number to show hasn't changed.
    code.TimeToComplete = 100.5f;
    world.Frame();
    ASSERT_EQ(code.TimerTxt->GetText(), "1:40");
    code.TimerTxt->SetText("hint: 1234");
    world.Frame();
    EXPECT_EQ(code.TimerTxt->GetText(), "1:40") << "the same second is shown again at once";
    code.StartTimer = true;  // stopped: the display is left alone
    code.TimerTxt->SetText("stopped");
    world.Frame();
    EXPECT_EQ(code.TimerTxt->GetText(), "stopped");
}

// The failure is tied to the displayed zero and not to the time running out: "0:0" appears as soon
// as less than one second is left.
TEST_F(Keypad, TheLastSecondShowsZeroAndFailsInThatFrame) {
    game::SecurityCode& code = Open();
    code.TimeToComplete = 1.05f;
    world.Frame();
    EXPECT_EQ(code.TimerTxt->GetText(), "0:1");
    int frames = 0;
    // The limit of 10 ends the loop if "0:0" never appears; the assertion behind it then reports
    // the text.
    while (code.TimerTxt->GetText() != "0:0" && frames < 10) {
        EXPECT_EQ(StoryProbe::Count("failed"), 0) << "still " << code.TimerTxt->GetText();
        world.Frame();
        ++frames;
    }
    ASSERT_EQ(code.TimerTxt->GetText(), "0:0");
    // The frame before the loop shows 1.05. The loop's frames then show about 1.033, 1.017, 1.0
    // and 0.983, and the fourth of these is the first below one second.
    EXPECT_EQ(frames, 4) << "1.05 s at 1/60 s a frame: 0:1 for four more frames";
    EXPECT_EQ(StoryProbe::Count("failed"), 1) << "failed in the frame that shows 0:0";
    EXPECT_EQ(code.TextField->GetText(), "Failed");
    EXPECT_TRUE(code.StartTimer);
    const float left = code.TimeToComplete;
    // Nearly a whole second remains at the failure, and the lines below check that it is no longer
    // used up.
    EXPECT_GT(left, 0.0f);
    world.Seconds(1.0);
    EXPECT_EQ(code.TimeToComplete, left) << "the countdown stops at the failure";
    EXPECT_EQ(StoryProbe::Count("failed"), 1);
}

TEST_F(Keypad, WhileTimeStandsTheCountdownStandsButTheWrongCountRevealPlays) {
    game::SecurityCode& code = Open();
    // A paused game sets the scale to zero. From here on, whatever counts in scaled time stands
    // still while real time goes on with the frames.
    Time::SetTimeScale(0.0f);
    const float left = code.TimeToComplete;
    Type(code, "9");
    code.EnterCode();
    world.Seconds(1.1);
    EXPECT_EQ(code.Attempted_txt->GetText(), "1") << "the reveal runs in real time";
    // Compared exactly, since not even a rounding-sized step may be taken off.
    EXPECT_EQ(code.TimeToComplete, left);
}

TEST_F(Keypad, OpeningAgainListsEachOptionOnce) {
    game::SecurityCode& code = Open();
    EXPECT_EQ(ListedOptions(code), (std::vector<std::string>{"1942", "4071", "7714"}));
    // The list is read straight after reopening and once more a frame later. Old lines must be
    // gone at once, and no second set may appear afterwards.
    code.OpenCodePanel();
    EXPECT_EQ(ListedOptions(code), (std::vector<std::string>{"1942", "4071", "7714"}));
    world.Frame();
    EXPECT_EQ(ListedOptions(code), (std::vector<std::string>{"1942", "4071", "7714"}));
    EXPECT_EQ(code.Txt->GetText(), "7714") << "Txt is the line created last";
}

TEST_F(Keypad, TheOptionLinesStandOneBelowTheOther) {
    game::SecurityCode& code = Open();
    const auto lines = code.AreaToPrintOptions->Children();
    // Without three lines the loop below could pass with nothing compared.
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const UiRect* above = lines[i - 1]->GetSceneObject().GetComponent<UiRect>();
        const UiRect* line = lines[i]->GetSceneObject().GetComponent<UiRect>();
        ASSERT_TRUE(above && line);
        // y grows upwards, so each line lies lower by exactly the height of the one above it: with
        // a height of 30, the offsets would run 0, -30, -60 from the first line.
        EXPECT_FLOAT_EQ(above->offsetFromAnchor.y - line->offsetFromAnchor.y, above->sizeAdjust.y) << "line " << i;
    }
}

TEST_F(Keypad, AKeyTapPlaysTheClickOnce) {
    game::SecurityCode& code = Open();
    // Cleared after opening, so that the count covers the tap alone.
    AudioLog::Clear();
    code.BtnTapSound();
    // Has to stop the test on failure, because the next line uses the last log entry.
    ASSERT_EQ(AudioLog::CountPlays("keyTap"), 1u);
    EXPECT_TRUE(AudioLog::Last()->oneShot());
}
