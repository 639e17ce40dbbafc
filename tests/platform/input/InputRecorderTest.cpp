// Input recording: a session fed through the input service, recorded and
// played back from the written timeline on a fresh engine, reads the same
// input in every frame, down to the bits of the frame times.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputTimeline.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Writes down in Update everything game code can read of the input and the frame's time.
class InputTranscript : public Component {
public:
    // One line per frame, so the index of a line is the frame number and two runs can be compared
    // line by line.
    std::vector<std::string> lines;
    void Update() override {
        std::ostringstream o;
        // Times are written as their bit patterns. Printed as decimals they would be rounded, and
        // two slightly different values could look equal.
        o << "dt " << std::bit_cast<std::uint32_t>(Time::UnscaledDeltaTime()) << " t "
          << std::bit_cast<std::uint64_t>(Time::UnscaledTime());
        // Each name is followed by three digits: down, held and up. Reading all three catches an
        // event that arrives in the right frame with the wrong edge.
        for (const char* b : {"Jump", "Fire1", "Run"})
            o << " " << b << Input::GetButtonDown(b) << Input::GetButton(b) << Input::GetButtonUp(b);
        for (const char* a : {"Vertical", "Horizontal", "Mouse X", "Mouse Y"}) o << " " << a << "=" << Input::GetAxis(a);
        o << " mouse " << Input::mousePosition().x << "," << Input::mousePosition().y;
        for (int b = 0; b < 3; ++b) o << " m" << b << Input::GetMouseButtonDown(b) << Input::GetMouseButton(b) << Input::GetMouseButtonUp(b);
        // Touches are written in index order, so a replay listing the same fingers in another
        // order would differ as well.
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            o << " touch " << t.fingerId << ":" << static_cast<int>(t.phase) << "@" << t.position.x << "," << t.position.y << "d"
              << t.deltaPosition.x << "," << t.deltaPosition.y;
        }
        lines.push_back(o.str());
    }
};

// A session: what a front end does before frame i, and the frame times it runs at.
struct Session {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    // Called before the Step of the same number, so what it feeds is there for that frame's
    // Update.
    std::function<void(int frame)> feed;
    std::vector<double> frameTimes;  // cycled
    const char* timeline = nullptr;  // another timeline feeding the recorded run
};

// GoogleTest finds this overload by the argument's type. Without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

// Must reach past the last thing a session does. At 1/60 s, 40 frames cover about 0.67 s, and the
// last timeline event is at 0.5 s, around frame 30.
constexpr int kFrames = 40;

const Session kSessions[] = {
    {"buttons_and_axes",
     [](int f) {
         if (f == 1) Input::PressButton("Jump");
         if (f == 3) Input::HoldButton("Fire1"), Input::SetAxis("Vertical", 0.75f);
         // -1/3 has no exact decimal form, so the recording must write enough digits for the axis
         // to read the same.
         if (f == 7) Input::ReleaseButton("Fire1"), Input::SetAxis("Horizontal", -1.0f / 3.0f);
         if (f == 9) Input::PressButton("Run"), Input::ReleaseButton("Run");  // tap and lift between two frames
         // Three changes to one button in one frame. Their order matters: the button ends up held,
         // and stays so until frame 15.
         if (f == 12) Input::HoldButton("Jump"), Input::ReleaseButton("Jump"), Input::HoldButton("Jump");
         if (f == 15) Input::ReleaseButton("Jump"), Input::SetAxis("Vertical", 0.0f);
     },
     {1.0 / 60.0}},
    {"mouse",
     [](int f) {
         if (f == 2) Input::SetMousePosition({100.25f, 40.5f});
         if (f == 4) Input::PressMouseButton(0), Input::SetMousePosition({130.0f, 20.0f});
         // Held until frame 11 with no event for it in between, so the replay has to carry the
         // state across frames.
         if (f == 6) Input::HoldMouseButton(1);
         if (f == 11) Input::ReleaseMouseButton(1), Input::SetMousePosition({1.0f / 7.0f, 3.0f});
     },
     {1.0 / 30.0}},
    {"touches",
     [](int f) {
         // Finger ids 0 and 4 leave a hole, so an id cannot pass for a touch's index.
         if (f == 1) Input::AddTouch(0, {10, 10}), Input::AddTouch(4, {300, 200});
         // One touch moves and another ends in the same frame, so each must keep its own phase.
         if (f == 3) Input::MoveTouch(0, {15.5f, 12}), Input::EndTouch(4);
         // Finger 4 was lifted in frame 3, and its id is used again here for a new touch.
         if (f == 5) Input::AddTouch(4, {1, 2}), Input::CancelTouch(4);  // lifted in the frame it began
         if (f == 8) Input::EndTouch(0);
     },
     {1.0 / 60.0}},
    // A window's frames are uneven; one is longer than the engine's cap.
    {"uneven_frames", [](int f) { if (f == 5) Input::PressButton("Jump"); }, {0.013, 0.0211, 0.5, 1e-4, 0.0166}},
    {"driven_by_another_timeline", [](int f) { if (f == 20) Input::PressButton("Run"); },
     {1.0 / 60.0},
     R"({"events": [
        {"time": 0.1, "axes": {"Vertical": 1}, "press": ["Jump"]},
        {"time": 0.2, "touch": {"finger": 2, "points": [[0, 0], [90, 30], [90, 90]], "duration": 0.25}},
        {"time": 0.3, "mouse": {"position": [5, 5], "press": [0]}},
        {"time": 0.4, "hold": ["Fire1"]}, {"time": 0.5, "release": ["Fire1"]}]})"},
};

class InputRecorderReplay : public ::testing::TestWithParam<Session> {};

// The recording is played back by a fresh engine on a manual clock with the
// recorded frame times, as `tavrel run --input` does.
TEST_P(InputRecorderReplay, TheReplayReadsTheSameInputInEveryFrame) {
    const Session& s = GetParam();
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/session.json";
    std::vector<std::string> recorded;
    {
        // The recorded world lives in this block and is gone before the replay's world is made, so
        // no state can pass between them except through the file.
        testsupport::TestWorld world;
        world.engine().CreateScene("Test");
        auto& transcript = SceneObject::Create("Transcript").AddComponent<InputTranscript>();
        std::unique_ptr<InputTimeline> driver;
        // For this session input comes from two sides, the installed timeline and the press in
        // feed, and the recording has to hold both.
        if (s.timeline) {
            std::string error;
            driver = InputTimeline::FromText(s.timeline, error);
            ASSERT_NE(driver, nullptr) << error;
            driver->Install(world.engine());
        }
        InputRecorder recorder(world.engine());
        std::string error;
        ASSERT_TRUE(recorder.Start(path, error)) << error;
        for (int f = 0; f < kFrames; ++f) {
            s.feed(f);
            // The frame times repeat. With the five uneven ones, frame 7 takes index 2, which is
            // 0.5 s.
            world.engine().Step(s.frameTimes[static_cast<std::size_t>(f) % s.frameTimes.size()]);
        }
        ASSERT_TRUE(recorder.Stop(error)) << error;
        EXPECT_EQ(recorder.FramesRecorded(), kFrames);
        // Copied out, because the transcript component goes with its world at the end of the
        // block.
        recorded = transcript.lines;
    }

    std::string error;
    auto replay = InputTimeline::LoadFile(path, error);
    ASSERT_NE(replay, nullptr) << error;
    // Every frame needs its recorded length, including those without any input, or the replay
    // would run short.
    ASSERT_EQ(replay->FrameSeconds().size(), static_cast<std::size_t>(kFrames));
    testsupport::TestWorld world;
    world.engine().CreateScene("Test");
    auto& transcript = SceneObject::Create("Transcript").AddComponent<InputTranscript>();
    // Installed before the first step, so that input belonging to frame 0 is not missed.
    replay->Install(world.engine());
    // The frame lengths come from the file, not from the session, so an error in recording them
    // shows in the transcript.
    for (double seconds : replay->FrameSeconds()) world.engine().StepExactly(seconds);
    // Equal counts are required first, because the loop uses one index for both vectors.
    ASSERT_EQ(transcript.lines.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) EXPECT_EQ(transcript.lines[i], recorded[i]) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Sessions, InputRecorderReplay, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

// The comparison above can fail: the same frames without the recorded input read otherwise.
TEST(InputRecorder, AReplayWithoutTheRecordedInputReadsOtherwise) {
    std::vector<std::string> recorded, bare;
    // Both runs are built the same way and differ in the single press, so a difference in the
    // transcripts can come only from input.
    for (bool feed : {true, false}) {
        testsupport::TestWorld world;
        world.engine().CreateScene("Test");
        auto& transcript = SceneObject::Create("Transcript").AddComponent<InputTranscript>();
        if (feed) Input::PressButton("Jump");
        world.Frames(3);
        (feed ? recorded : bare) = transcript.lines;
    }
    EXPECT_NE(recorded, bare);
}

TEST(InputRecorder, WritesTheSeedAndSceneAndAcceptsOnlyOneRecordingAtATime) {
    testsupport::TempDir dir;
    testsupport::TestWorld world;
    world.engine().CreateScene("Test");
    InputRecorder recorder(world.engine());
    // Set before Start; the name is checked below in the file that was written.
    recorder.SetScene("Yard");
    std::string error;
    ASSERT_TRUE(recorder.Start(dir.path() + "/a.json", error)) << error;
    // The same recorder refuses to start twice. A different recorder on the same engine is refused
    // too, with its own message, so both cases are told apart by their texts.
    EXPECT_FALSE(recorder.Start(dir.path() + "/b.json", error));
    EXPECT_NE(error.find("already recording"), std::string::npos) << error;
    InputRecorder second(world.engine());
    EXPECT_FALSE(second.Start(dir.path() + "/c.json", error));
    EXPECT_NE(error.find("already being recorded"), std::string::npos) << error;

    Input::PressMouseButton(2);
    // Runs frames 0 and 1. The click recorded next belongs to the coming frame and is stored with
    // number 2.
    world.Frames(2);
    recorder.RecordClick("Canvas/Play");
    // Stopping must still work after the refused starts, and the file must hold the first
    // recording.
    ASSERT_TRUE(recorder.Stop(error)) << error;
    auto t = InputTimeline::LoadFile(dir.path() + "/a.json", error);
    ASSERT_NE(t, nullptr) << error;
    // Asserted before the value is read. A seed of 0 is a real seed and differs from having none.
    ASSERT_TRUE(t->Seed().has_value());
    EXPECT_EQ(*t->Seed(), 0u) << "the test world's seed";
    EXPECT_EQ(t->Scene(), "Yard");
    // An assertion, since the next lines read the first click.
    ASSERT_EQ(t->Clicks().size(), 1u);
    EXPECT_EQ(t->Clicks()[0].path, "Canvas/Play");
    EXPECT_EQ(t->Clicks()[0].frame, 2) << "pressed before the third frame";
    EXPECT_TRUE(t->CountsFrames());
}

TEST(InputRecorder, APathThatCannotBeWrittenIsRefusedAtStart) {
    testsupport::TempDir dir;
    testsupport::TestWorld world;
    InputRecorder recorder(world.engine());
    std::string error;
    // The parent folders do not exist, so the file cannot be created. The error must come now and
    // not after a whole session was played.
    EXPECT_FALSE(recorder.Start(dir.path() + "/no/such/folder/rec.json", error));
    EXPECT_NE(error.find("cannot write the recording"), std::string::npos) << error;
    EXPECT_FALSE(recorder.Recording());
    // A failed start must leave the engine's observer empty, or the engine would keep calling a
    // recorder that is not recording.
    EXPECT_EQ(InputSystem::Of(world.engine()).Observer(), nullptr) << "nothing stays attached";
}

// Destroying the engine first leaves the recorder with what it had.
TEST(InputRecorder, OutlivingTheEngineKeepsTheFramesAndStopsCleanly) {
    testsupport::TempDir dir;
    // Declared outside the block so that it outlives the world, and held by pointer because it
    // needs an engine to be constructed.
    std::unique_ptr<InputRecorder> recorder;
    std::string error;
    {
        testsupport::TestWorld world;
        recorder = std::make_unique<InputRecorder>(world.engine());
        ASSERT_TRUE(recorder->Start(dir.path() + "/r.json", error)) << error;
        world.Frames(4);
    }
    // The engine is already gone, so stopping must work from what the recorder itself holds.
    ASSERT_TRUE(recorder->Stop(error)) << error;
    auto t = InputTimeline::LoadFile(dir.path() + "/r.json", error);
    ASSERT_NE(t, nullptr) << error;
    // The four frames run before the engine went are all in the file.
    EXPECT_EQ(t->FrameSeconds().size(), 4u);
}

}  // namespace

TAVREL_REGISTER_COMPONENT(InputTranscript)
