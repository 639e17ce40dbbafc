// Input facade: frame semantics of buttons, axes and touches, and the
// scripted input timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Reflection.h"
#include "platform/input/Input.h"
#include "platform/input/InputTimeline.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {
// Samples the input in Update, as game code does.
class InputProbe : public Component {
public:
    // Each Update appends one entry to every vector, so index i is the i-th frame stepped since
    // the probe was added. Comparing whole vectors therefore checks both the values and the number
    // of frames.
    std::vector<bool> jumpDown, jumpHeld, jumpUp;
    std::vector<float> vertical;
    std::vector<std::vector<Touch>> touches;
    void Update() override {
        jumpDown.push_back(Input::GetButtonDown("Jump"));
        jumpHeld.push_back(Input::GetButton("Jump"));
        jumpUp.push_back(Input::GetButtonUp("Jump"));
        vertical.push_back(Input::GetAxis("Vertical"));
        std::vector<Touch> t;
        // The touches are copied out because the facade shows the current frame only; the tests
        // compare phases across several frames afterwards.
        for (int i = 0; i < Input::touchCount(); ++i) t.push_back(Input::GetTouch(i));
        touches.push_back(t);
    }
};

// The probe is created once per test and only borrowed here: the raw pointer is good as long as
// the scene in `world` keeps the object.
class InputTest : public ::testing::Test {
protected:
    // Runs before any frame is stepped, so the probe sees the first frame a test runs and entry 0
    // of its vectors belongs to that frame.
    void SetUp() override {
        world.engine().CreateScene("Test");
        probe = &SceneObject::Create("Probe").AddComponent<InputProbe>();
    }
    testsupport::TestWorld world;
    InputProbe* probe = nullptr;
};

// Parses a timeline that is meant to be valid and puts the parser's message in the failure. It
// uses EXPECT because gtest's ASSERT macros can only be used in functions returning void.
std::unique_ptr<InputTimeline> Timeline(const std::string& json) {
    std::string error;
    auto t = InputTimeline::FromText(json, error);
    EXPECT_NE(t, nullptr) << error;
    return t;
}
}  // namespace

TAVREL_REGISTER_COMPONENT(InputProbe)

TEST_F(InputTest, APressedButtonIsDownForExactlyTheNextFrameAndUpInTheOneAfter) {
    // An idle frame first, so the leading false in each list shows that nothing is reported before
    // the press.
    world.Frame();
    // The press is made between frames 0 and 1. Down and held are both true in frame 1 alone, and
    // up follows in frame 2 without a release call.
    Input::PressButton("Jump");
    world.Frames(3);
    EXPECT_EQ(probe->jumpDown, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(probe->jumpHeld, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(probe->jumpUp, (std::vector<bool>{false, false, true, false}));
}

TEST_F(InputTest, AHeldButtonStaysDownUntilReleased) {
    // Held before the first frame, so down is true in frame 0 only while held stays true for
    // frames 0 to 2. The release then gives one up in frame 3, and frame 4 is quiet again.
    Input::HoldButton("Jump");
    world.Frames(3);
    Input::ReleaseButton("Jump");
    world.Frames(2);
    EXPECT_EQ(probe->jumpDown, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(probe->jumpHeld, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(probe->jumpUp, (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(InputTest, AxesHoldTheirValueAndUnknownNamesReadZero) {
    // Set once and read in three frames: an axis keeps its value until it is set again, unlike a
    // press, which expires by itself.
    Input::SetAxis("Vertical", 0.5f);
    world.Frames(3);
    EXPECT_EQ(probe->vertical, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    // Names nobody has set read as neutral values, so game code may ask for an axis or button
    // before any input source has supplied it.
    EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0.0f);
    EXPECT_FALSE(Input::GetButton("NoSuchButton"));
    // An id obtained from the name reads the same stored value as the string lookup.
    EXPECT_EQ(Input::GetAxis(Input::AxisId("Vertical")), 0.5f);
}

TEST_F(InputTest, MouseMovementDrivesTheMouseAxes) {
    // This frame only establishes the starting position; the axes are checked from the next move
    // on.
    Input::SetMousePosition({100, 100});
    world.Frame();
    Input::SetMousePosition({120, 90});
    world.Frame();
    // The axes report a tenth of the movement since the last frame: x goes from 100 to 120, so 20
    // * 0.1 = 2, and y from 100 to 90, so -10 * 0.1 = -1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    // With no new position the movement is 0, so the mouse axes fall back to zero by themselves,
    // where an axis set through SetAxis would keep its value.
    world.Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    Input::PressMouseButton(0);
    world.Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

// One change is made before each frame, except frame 1, which gets none and must report
// Stationary. The ended touch is still listed for one frame and is gone in frame 4.
TEST_F(InputTest, TouchesGoThroughTheirPhasesOneFrameAtATime) {
    Input::AddTouch(3, {10, 10});
    world.Frame();
    world.Frame();
    Input::MoveTouch(3, {15, 12});
    world.Frame();
    Input::EndTouch(3);
    world.Frames(2);
    // Stops the test here if a frame is missing, as the code below indexes the list directly.
    ASSERT_EQ(probe->touches.size(), 5u);
    const std::vector<TouchStage> phases = {TouchStage::Began, TouchStage::Stationary, TouchStage::Moved, TouchStage::Ended};
    for (std::size_t i = 0; i < phases.size(); ++i) {
        ASSERT_EQ(probe->touches[i].size(), 1u) << "frame " << i;
        EXPECT_EQ(probe->touches[i][0].phase, phases[i]) << "frame " << i;
        EXPECT_EQ(probe->touches[i][0].fingerId, 3);
    }
    // The delta is measured against the previous frame: (15, 12) - (10, 10) = (5, 2).
    EXPECT_EQ(probe->touches[2][0].deltaPosition, Vector2(5, 2));
    // EndTouch takes no position, so the Ended entry repeats the last place the finger was moved
    // to.
    EXPECT_EQ(probe->touches[3][0].position, Vector2(15, 12));
    EXPECT_TRUE(probe->touches[4].empty());
}

TEST_F(InputTest, ATouchEndedInTheFrameItBeganStillShowsBeganFirst) {
    Input::AddTouch(0, {1, 1});
    // Both calls come before the first frame. The cancel has to wait for frame 1, otherwise code
    // that reacts to Began would never learn of the touch.
    Input::CancelTouch(0);
    world.Frames(3);
    ASSERT_EQ(probe->touches[0].size(), 1u);
    EXPECT_EQ(probe->touches[0][0].phase, TouchStage::Began);
    ASSERT_EQ(probe->touches[1].size(), 1u);
    EXPECT_EQ(probe->touches[1][0].phase, TouchStage::Canceled);
    EXPECT_TRUE(probe->touches[2].empty());
}

TEST_F(InputTest, TimelinePressesAButtonInExactlyOneFrameAndHoldsAxes) {
    // The event at time 0 must already apply in the first frame, which is why the expected axis
    // list starts with 1 and not with 0.
    auto t = Timeline(R"({"events": [
        {"time": 0, "axes": {"Vertical": 1}},
        {"time": 0.05, "press": ["Jump"]},
        {"time": 0.1, "axes": {"Vertical": -0.25}}]})");
    t->Install(world.engine());
    world.Frames(8);
    // Frame i starts at i/60 s: the press (0.05 s) lands in frame 3, the axis change (0.1 s) in frame 6.
    EXPECT_EQ(probe->jumpDown, (std::vector<bool>{false, false, false, true, false, false, false, false}));
    // 1 and -0.25 have exact float values, so the lists can be compared without a tolerance.
    EXPECT_EQ(probe->vertical, (std::vector<float>{1, 1, 1, 1, 1, 1, -0.25f, -0.25f}));
    EXPECT_TRUE(t->Finished());
}

TEST_F(InputTest, TimelineStrokesMoveAlongTheirPointsAndEndAtTheLast) {
    // The path is 60 + 60 = 120 px long and takes 0.1 s, which is 6 frames at 60 per second, so
    // the finger travels 20 px a frame at constant speed, whatever the number of points.
    auto t = Timeline(R"({"events": [
        {"time": 0, "touch": {"finger": 1, "points": [[0, 0], [60, 0], [60, 60]], "duration": 0.1}}]})");
    t->Install(world.engine());
    world.Frames(8);
    ASSERT_EQ(probe->touches[0].size(), 1u);
    EXPECT_EQ(probe->touches[0][0].phase, TouchStage::Began);
    EXPECT_EQ(probe->touches[0][0].position, Vector2(0, 0));
    // Frame 3 is at 0.05 s, half the duration, so the finger has covered 60 px and stands on the
    // corner (60, 0). Frame 2 had it at 40 px, hence the delta of 20 below.
    EXPECT_EQ(probe->touches[3][0].phase, TouchStage::Moved);
    EXPECT_NEAR(probe->touches[3][0].position.x, 60.0f, 1e-3f);  // half way along 120 px
    EXPECT_NEAR(probe->touches[3][0].position.y, 0.0f, 1e-3f);
    EXPECT_NEAR(probe->touches[3][0].deltaPosition.x, 20.0f, 1e-3f);
    // Frame 6 is at 0.1 s: the stroke ends exactly on its last point, and frame 7 no longer lists
    // the touch.
    EXPECT_EQ(probe->touches[6][0].phase, TouchStage::Ended);
    EXPECT_EQ(probe->touches[6][0].position, Vector2(60, 60));
    EXPECT_TRUE(probe->touches[7].empty());
    EXPECT_TRUE(t->Finished());
}

TEST_F(InputTest, TimelineStrokesWithHugeStepsStayFinite) {
    // A step of 2e19 px squares past the float range; the stroke length must
    // still be finite, or every position along it comes out NaN.
    auto t = Timeline(R"({"events":[{"time":0,"touch":{"finger":0,"points":[[1,20077777777777777777],[3,5]],"duration":0.1}}]})");
    ASSERT_NE(t, nullptr);
    const auto& stroke = t->Events()[0].stroke;
    ASSERT_EQ(stroke.distance.size(), 2u);
    // `distance` holds the length of the path up to each point. The y step is about 2.0077777e19,
    // whose square of about 4.03e38 exceeds the float maximum of about 3.4e38; the x step of 2 is
    // too small to show.
    EXPECT_FLOAT_EQ(stroke.distance[1], 2.0077777e19f);
    t->Install(world.engine());
    world.Frames(8);
    ASSERT_EQ(probe->touches[3].size(), 1u);
    EXPECT_EQ(probe->touches[3][0].phase, TouchStage::Moved);
    EXPECT_TRUE(std::isfinite(probe->touches[3][0].position.x) && std::isfinite(probe->touches[3][0].position.y));
    // Half of 2.0077777e19 is about 1.0039e19, which is 3.9e16 away from the round figure and
    // within the tolerance of 1e17.
    EXPECT_NEAR(probe->touches[3][0].position.y, 1.0e19f, 1.0e17f);  // half way down
    EXPECT_TRUE(t->Finished());
}

TEST_F(InputTest, UninstallingATimelineStopsItsInput) {
    // The press would be due in frame 2, the first to start at or after 0.02 s. Four frames run
    // past that point, so a timeline still attached would be noticed.
    auto t = Timeline(R"({"events": [{"time": 0.02, "press": ["Jump"]}]})");
    t->Install(world.engine());
    t->Uninstall();
    world.Frames(4);
    for (bool down : probe->jumpDown) EXPECT_FALSE(down);
}

TEST(InputTimeline, BadFilesAreRefusedWithTheJsonPathOfEachProblem) {
    // Pairs a refused document with the start of its message: the JSON path of the fault and then
    // the reason.
    struct Case {
        const char* json;
        const char* expected;
    };
    // Several values sit just past a limit. -3e38 and 3e38 each fit a float, but the 6e38 between
    // them does not; 4294967296 is 2^32, one more than 32 unsigned bits hold; finger 10 follows
    // the last valid 9. The two strokes of finger 0 clash because the first lasts from 0 to 1 s
    // and the second starts at 0.5 s.
    const Case cases[] = {
        {"{", "$: not valid JSON"},
        {"1E881", "$: not valid JSON"},  // beyond a double: the parser throws out_of_range, not parse_error
        // Doubles a float cannot hold: they would come out infinite.
        {R"({"events": [{"time": 0, "axes": {"Vertical": 1e300}}]})", "$.events[0].axes.Vertical: expected a number"},
        {R"({"events": [{"time": 0, "touch": {"finger": 0, "points": [[1e300, 0]]}}]})", "$.events[0].touch.points[0]: expected a point"},
        {R"({"events": [{"time": 0, "touch": {"finger": 0, "points": [[-3e38, 0], [3e38, 0]]}}]})",
         "$.events[0].touch.points[1]: the stroke is too long"},
        {R"({"events": [{"time": 0, "time": 2, "press": ["Jump"]}]})",
         "$.events[0].time: not valid JSON: the key 'time' appears twice in one object"},
        {"[]", "$: an input timeline holds an object"},
        {R"({"events": {}})", "$.events: expected a list of events"},
        {R"({"events": [], "speed": 2})", "$.speed: unknown key 'speed'"},
        {R"({"events": [{"axes": {"Vertical": 1}}]})", "$.events[0].time: expected seconds"},
        {R"({"events": [{"time": -1, "press": ["Jump"]}]})", "$.events[0].time: expected seconds"},
        {R"({"events": [{"time": 0}]})", "$.events[0]: an event needs at least one of"},
        {R"({"events": [{"time": 0, "axes": {"Vertical": "up"}}]})", "$.events[0].axes.Vertical: expected a number"},
        {R"({"events": [{"time": 0, "press": "Jump"}]})", "$.events[0].press: expected a list of button names"},
        {R"({"events": [{"time": 0, "press": [3]}]})", "$.events[0].press[0]: expected a button name"},
        {R"({"events": [{"time": 0, "touch": {"finger": 12, "points": [[0, 0]]}}]})", "$.events[0].touch.finger: expected a finger number 0..9"},
        {R"({"events": [{"time": 0, "touch": {"finger": 0, "points": []}}]})", "$.events[0].touch.points: expected a list of points"},
        {R"({"events": [{"time": 0, "touch": {"finger": 0, "points": [[0]]}}]})", "$.events[0].touch.points[0]: expected a point"},
        {R"({"events": [{"time": 0, "mouse": {"press": [5]}}]})", "$.events[0].mouse.press[0]: expected a mouse button 0, 1 or 2"},
        {R"({"events": [{"time": 0, "touch": {"finger": 0, "points": [[0, 0]], "duration": 1}},
                        {"time": 0.5, "touch": {"finger": 0, "points": [[5, 5]]}}]})",
         "$.events[1].touch: finger 0 is still down from the stroke at $.events[0]"},
        // Recorded sessions: frame-counted events, raw finger changes, clicks, seed and frame times.
        {R"({"events": [{"time": 0, "press": ["Jump"]}, {"frame": 2, "press": ["Jump"]}]})",
         "$.events: the events mix \"time\" and \"frame\""},
        {R"({"events": [{"time": 0, "frame": 2, "press": ["Jump"]}]})", "$.events[0]: an event has \"time\" or \"frame\", not both"},
        {R"({"events": [{"frame": -1, "press": ["Jump"]}]})", "$.events[0].frame: expected a frame number"},
        {R"({"events": [{"frame": 1.5, "press": ["Jump"]}]})", "$.events[0].frame: expected a frame number"},
        {R"({"events": [{"frame": 1, "click": ""}]})", "$.events[0].click: expected the path of an interface object"},
        {R"({"events": [{"frame": 1, "touches": [{"finger": 0, "phase": "Lifted", "position": [0, 0]}]}]})",
         "$.events[0].touches[0].phase: expected one of"},
        {R"({"events": [{"frame": 1, "touches": [{"finger": 0, "phase": "Moved"}]}]})",
         "$.events[0].touches[0].position: expected a point"},
        {R"({"events": [{"frame": 1, "touches": [{"finger": 10, "phase": "Ended"}]}]})",
         "$.events[0].touches[0].finger: expected a finger number 0..9"},
        {R"({"events": [{"frame": 1, "touches": {}}]})", "$.events[0].touches: expected a list of finger changes"},
        {R"({"events": [], "seed": 4294967296})", "$.seed: expected a seed"},
        {R"({"events": [], "seed": -1})", "$.seed: expected a seed"},
        {R"({"events": [], "scene": 3})", "$.scene: expected a scene name"},
        {R"({"events": [], "frames": [0.016, -0.01]})", "$.frames[1]: expected seconds"},
        {R"({"events": [], "frames": [1e300]})", "$.frames[0]: expected seconds"},
        {R"({"events": [], "frames": 60})", "$.frames: expected a list of frame times"},
    };
    // Each document must give no timeline at all, even if only one value is bad. Failures print
    // the JSON, since the loop gives no other hint which case failed.
    for (const auto& c : cases) {
        std::string error;
        auto t = InputTimeline::FromText(c.json, error);
        EXPECT_EQ(t, nullptr) << c.json;
        // A substring is enough, because messages may go on with an explanation, as "expected
        // seconds (a number of at least 0)" does.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "expected '" << c.expected << "', got: " << error;
    }
}

// Frame-counted events apply in the frame of their number whatever the frame times.
TEST_F(InputTest, FrameCountedEventsApplyInTheirFrame) {
    // The events carry frame numbers counted from 0, which match the indexes of the probe's
    // vectors directly.
    auto t = Timeline(R"({"events": [{"frame": 2, "press": ["Jump"], "axes": {"Vertical": 0.5}},
                                     {"frame": 4, "touches": [{"finger": 1, "phase": "Began", "position": [7, 8]}]},
                                     {"frame": 5, "touches": [{"finger": 1, "phase": "Ended"}]}]})");
    t->Install(world.engine());
    // The engine is stepped directly so that every frame can have its own length. The first step
    // alone is 0.5 s; a schedule based on 60 frames per second would put the events elsewhere.
    for (double dt : {0.5, 0.001, 0.2, 0.01, 0.03, 0.04}) world.engine().Step(dt);
    EXPECT_EQ(probe->jumpDown, (std::vector<bool>{false, false, true, false, false, false}));
    // The frame before the event is checked too, so an axis applied one frame early fails.
    EXPECT_EQ(probe->vertical[1], 0.0f);
    EXPECT_EQ(probe->vertical[2], 0.5f);
    ASSERT_EQ(probe->touches[4].size(), 1u);
    EXPECT_EQ(probe->touches[4][0].phase, TouchStage::Began);
    ASSERT_EQ(probe->touches[5].size(), 1u);
    EXPECT_EQ(probe->touches[5][0].phase, TouchStage::Ended);
    // The Ended change in the JSON has no position, so the touch keeps the (7, 8) from its Began.
    EXPECT_EQ(probe->touches[5][0].position, Vector2(7, 8)) << "lifted where the finger was";
}

TEST(InputTimeline, ANulByteIsRefusedAndLongListsOfProblemsAreCounted) {
    std::string error;
    // The length is given explicitly, as a string built from the bare literal would stop at the
    // NUL. The object takes 14 bytes, the NUL is byte 14 counted from 0 and so column 15, and
    // "junk" plus the literal's own terminator make 20.
    EXPECT_EQ(InputTimeline::FromText(std::string("{\"events\": []}\0junk", 20), error), nullptr);
    EXPECT_EQ(error, "$: not valid JSON: a NUL byte at line 1, column 15 (byte 14 of 20); a JSON file holds text only");
    std::string events;
    // Every event has the same single fault, a negative time, so 1000 events give exactly 1000
    // problems.
    for (int i = 0; i < 1000; ++i) events += std::string(i ? "," : "") + R"({"time": -1, "press": ["Jump"]})";
    error.clear();
    EXPECT_EQ(InputTimeline::FromText(R"({"events": [)" + events + "]}", error), nullptr);
    // Fifty line breaks separate 51 lines: the first 50 problems and a last line for the other
    // 1000 - 50 = 950.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 50) << "50 problems and the count of the rest";
    EXPECT_EQ(error.substr(error.rfind('\n') + 1), "\xE2\x80\xA6 and 950 more problems");
}

TEST(InputTimeline, LoadFileNamesTheFileInEveryProblem) {
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/run.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile reads it.
    std::ofstream(path) << R"({"events": [{"time": "soon", "press": ["Jump"]}, {"time": 1, "hold": {}}]})";
    std::string error;
    EXPECT_EQ(InputTimeline::LoadFile(path, error), nullptr);
    // Both events are reported in one pass, one problem per line, and the file name is repeated on
    // each line so that a line makes sense by itself.
    EXPECT_EQ(error, path + ": $.events[0].time: expected seconds (a number of at least 0)\n" + path +
                         ": $.events[1].hold: expected a list of button names");
    error.clear();
    EXPECT_EQ(InputTimeline::LoadFile(dir.path() + "/missing.json", error), nullptr);
    EXPECT_NE(error.find("missing.json: cannot read the input timeline"), std::string::npos) << error;
}

TEST(InputTimeline, AHandWrittenClickPressesItsButtonAtItsTimeAndReportsAMissingOne) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [{"name": "HUD", "children": [{"name": "Next", "components": [{"type": "Button"}]}]}]})");
    auto* button = world.engine().FindSceneObject("HUD/Next")->GetComponent<Button>();
    std::vector<std::int64_t> clickedIn;
    // The listener captures this counter by reference and reads it when the click arrives, so it
    // records the frame being run.
    std::int64_t frame = 0;
    button->onClick.AddListener([&] { clickedIn.push_back(frame); });
    // The missing button comes before a valid click at the same time, so the second click shows
    // that a failure does not drop the rest of that moment's events.
    auto t = Timeline(R"({"events": [{"time": 0.05, "click": "HUD/Next"}, {"time": 0.1, "click": "HUD/Gone"},
                                     {"time": 0.1, "click": "HUD/Next"}]})");
    t->Install(world.engine());
    // The counter goes up only after Frame returns, so during the frame it still holds that
    // frame's index.
    for (; frame < 8; ++frame) world.Frame();
    // Frame i starts at i/60 s: 0.05 s is frame 3, 0.1 s frame 6; the missing button does not stop the next click.
    EXPECT_EQ(clickedIn, (std::vector<std::int64_t>{3, 6}));
    EXPECT_EQ(t->FailedClicks(), 1);
    EXPECT_EQ(world.log().CountContaining("input timeline: cannot press 'HUD/Gone': "), 1u);
    EXPECT_TRUE(t->Finished());

    // With a handler, the owner presses (and may refuse) instead.
    std::vector<std::string> handled;
    // The handler gets the path as written in the timeline, without a lookup first, and its false
    // return counts as a failed click.
    t->SetClickHandler([&](const std::string& path) {
        handled.push_back(path);
        return path != "HUD/Gone";
    });
    // Installing again plays the timeline from the start, so all three clicks come once more
    // within 8 frames.
    t->Install(world.engine());
    world.Frames(8);
    EXPECT_EQ(handled, (std::vector<std::string>{"HUD/Next", "HUD/Gone", "HUD/Next"}));
    EXPECT_EQ(clickedIn.size(), 2u) << "the handler, not the timeline, presses";
    // One failure from the first run and one refused by the handler: the count carries on across
    // installs.
    EXPECT_EQ(t->FailedClicks(), 2);
}
