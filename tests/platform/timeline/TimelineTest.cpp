// Timeline files (every problem with its JSON path) and the director: play,
// pause, resume, stop, skip, end actions, events, bindings and each track kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TimelineCueReceiver.h"
#include "platform/timeline/TimelineDirector.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Text handed straight to FromText has no file behind it, so this name goes along as the label
// that each reported problem must carry; the tests compare the problem's file field with it.
const char* kFile = "assets/timelines/Test.timeline.json";

// For tests that need a valid timeline. Each problem becomes a non-fatal failure, so the calling
// test runs on with whatever FromText returned, which is null for a refused text; a test that
// dereferences the result asserts it first.
std::shared_ptr<TimelineAsset> Parse(const std::string& text) {
    std::vector<LoadProblem> problems;
    auto t = TimelineAsset::FromText(text, kFile, problems);
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    return t;
}

// One broken timeline text and the problem it must cause. The path has to match exactly, while the
// message only has to occur somewhere in the reported one, so wording around it can change freely.
struct ProblemCase {
    const char* name;
    const char* json;
    const char* path;
    const char* message;  // part of the message
};

class TimelineProblems : public ::testing::TestWithParam<ProblemCase> {};

}  // namespace

// Runs once per row of the table below. One problem must match both path and message; further
// problems in the same text are tolerated, and all of them are collected so that a failure shows
// what was reported instead.
TEST_P(TimelineProblems, AreReportedWithFileAndJsonPathAndRefuseTheTimeline) {
    std::vector<LoadProblem> problems;
    auto t = TimelineAsset::FromText(GetParam().json, kFile, problems);
    // A single problem refuses the whole timeline: there is no partly loaded result.
    EXPECT_EQ(t, nullptr);
    bool found = false;
    std::string all;
    for (const auto& p : problems) {
        all += p.ToString() + "\n";
        EXPECT_EQ(p.file, kFile);
        // Both conditions must hold for the same problem; a right path with another message does
        // not count.
        if (p.path == GetParam().path && p.message.find(GetParam().message) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << "wanted " << GetParam().path << ": ..." << GetParam().message << "...\ngot:\n" << all;
}

// Each row breaks one rule, and paths count from 0. In "Overlap" the first clip covers 0 to 2 and
// the second starts at 1, so the later one, clips[1], is blamed; "KeysOutOfOrder" likewise blames
// position[1], as 0.5 follows 1. In "VanishingClip" the duration is above 0, but 4 + 1e-45 rounds
// to 4, so the clip would end where it starts. The lambda at the end makes the row's name the
// test's name, so names must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Files, TimelineProblems,
    ::testing::Values(
        ProblemCase{"NotJson", "{\"tracks\": [", "$", "line"},
        ProblemCase{"NotAnObject", "[1, 2]", "$", "JSON object"},
        ProblemCase{"NoTracks", "{}", "$.tracks", "list of tracks"},
        ProblemCase{"UnknownRootKey", R"({"tracks": [], "lenght": 3})", "$.lenght", "unknown key"},
        ProblemCase{"NegativeDuration", R"({"tracks": [], "duration": -1})", "$.duration", "0 or more"},
        ProblemCase{"UnknownTrackType", R"({"tracks": [{"type": "video", "target": "A"}]})", "$.tracks[0].type",
                    "unknown track type 'video'"},
        ProblemCase{"MissingTarget", R"({"tracks": [{"type": "activation", "clips": []}]})", "$.tracks[0].target",
                    "missing \"target\""},
        ProblemCase{"ClipWithoutStart",
                    R"({"tracks": [{"type": "activation", "target": "A", "clips": [{"duration": 1}]}]})",
                    "$.tracks[0].clips[0].start", "missing \"start\""},
        ProblemCase{"ZeroLengthClip",
                    R"({"tracks": [{"type": "activation", "target": "A", "clips": [{"start": 0, "duration": 0}]}]})",
                    "$.tracks[0].clips[0].duration", "above 0"},
        ProblemCase{"VanishingClip",
                    R"({"tracks": [{"type": "activation", "target": "A", "clips": [{"start": 4, "duration": 1e-45}]}]})",
                    "$.tracks[0].clips[0].duration", "too short"},
        ProblemCase{"TextForANumber",
                    R"({"tracks": [{"type": "activation", "target": "A", "clips": [{"start": "1", "duration": 1}]}]})",
                    "$.tracks[0].clips[0].start", "number of seconds"},
        ProblemCase{"Overlap",
                    R"({"tracks": [{"type": "activation", "target": "A",
                        "clips": [{"start": 0, "duration": 2}, {"start": 1, "duration": 2}]}]})",
                    "$.tracks[0].clips[1]", "overlaps"},
        ProblemCase{"AnimationWithoutState",
                    R"({"tracks": [{"type": "animation", "target": "A", "clips": [{"start": 0, "duration": 1}]}]})",
                    "$.tracks[0].clips[0].state", "missing"},
        ProblemCase{"UnsafeAudioName",
                    R"({"tracks": [{"type": "audio", "target": "A", "clips": [{"start": 0, "duration": 1, "clip": "../x"}]}]})",
                    "$.tracks[0].clips[0].clip", "cannot load audio clip"},
        ProblemCase{"LoudVolume",
                    R"({"tracks": [{"type": "audio", "target": "A",
                        "clips": [{"start": 0, "duration": 1, "clip": "door", "volume": 3}]}]})",
                    "$.tracks[0].clips[0].volume", "0 to 1"},
        ProblemCase{"CueWithoutName", R"({"tracks": [{"type": "event", "target": "A", "cues": [{"time": 1}]}]})",
                    "$.tracks[0].cues[0].cue", "missing"},
        ProblemCase{"CameraClipWithoutCamera",
                    R"({"tracks": [{"type": "camera", "clips": [{"start": 0, "duration": 1}]}]})",
                    "$.tracks[0].clips[0].camera", "missing"},
        ProblemCase{"KeysOutOfOrder",
                    R"({"tracks": [{"type": "animation", "target": "A", "curves": {"position":
                        [{"time": 1, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 0, 0]}]}}]})",
                    "$.tracks[0].curves.position[1].time", "increasing"},
        ProblemCase{"ShortVector",
                    R"({"tracks": [{"type": "animation", "target": "A", "curves": {"rotation": [{"time": 0, "value": [0, 90]}]}}]})",
                    "$.tracks[0].curves.rotation[0].value", "[x, y, z]"},
        ProblemCase{"BadAfterStop",
                    R"({"tracks": [{"type": "activation", "target": "A", "clips": [], "afterStop": "later"}]})",
                    "$.tracks[0].afterStop", "revert"}),
    [](const auto& info) { return std::string(info.param.name); });

// Parsing has to carry on after a bad track, inside the next track's clips and over the root keys,
// so that an author can correct a file in one go.
TEST(TimelineFiles, EveryProblemOfAFileIsReportedNotJustTheFirst) {
    std::vector<LoadProblem> problems;
    TimelineAsset::FromText(R"({"tracks": [{"type": "video"}, {"type": "activation", "target": "A",
        "clips": [{"start": -1, "duration": 1}]}], "extra": 1})",
                            kFile, problems);
    // The unknown type, the negative start and the unknown root key. The "video" track also lacks
    // a target, but that adds no fourth problem.
    ASSERT_EQ(problems.size(), 3u);
}

TEST(TimelineFiles, DurationDefaultsToTheEndOfTheContent) {
    auto t = Parse(R"({"tracks": [
        {"type": "activation", "target": "A", "clips": [{"start": 1, "duration": 2.5}]},
        {"type": "event", "target": "A", "cues": [{"time": 4, "cue": "x"}]}]})");
    ASSERT_TRUE(t);
    // The clip ends at 1 + 2.5 = 3.5 and the cue sits at 4, so the later of the two, the cue, sets
    // the duration.
    EXPECT_DOUBLE_EQ(t->Duration(), 4.0);
    auto explicitly = Parse(R"({"duration": 12, "tracks": []})");
    ASSERT_TRUE(explicitly);
    // A written duration stands by itself, even with no tracks to fill it.
    EXPECT_DOUBLE_EQ(explicitly->Duration(), 12.0);
}

namespace {

// A scene with a director, an object an activation track switches, and a
// cue receiver; records the director's events.
struct Cutscene {
    // Before the world: its teardown stops the director, which records "stopped".
    std::vector<std::string> log;
    // Counted by a listener that captures this, so like the log it is declared ahead of the world
    // and outlives it.
    int doorCues = 0;
    // Members are built in declaration order, and the objects below need a running world. At 50
    // frames a second one frame is 0.02 s, which the frame counts in the tests rely on.
    testsupport::TestWorld world{50.0};
    // Created at the root; the constructor moves it under "Stage", which is what makes the track's
    // target path "Stage/Events" resolve.
    SceneObject& events = SceneObject::Create("Events");
    SceneObject& stage = SceneObject::Create("Stage");
    TimelineCueReceiver& receiver = stage.AddComponent<TimelineCueReceiver>();
    TimelineDirector& director = SceneObject::Create("Director").AddComponent<TimelineDirector>();

    // The listeners capture this, so a Cutscene has to stay where it was built; a copy would leave
    // them writing to the original.
    Cutscene() {
        events.GetTransform().SetParent(&stage.GetTransform());
        // Inactive before Play, so that both effects can be seen: the clip turns it on, and Stop
        // has to bring it back to off.
        events.SetActive(false);
        // The cue must exist under this name before Play, because names are matched when the
        // timeline is bound.
        receiver.cues.resize(1);
        receiver.cues[0].name = "Door";
        receiver.cues[0].action.AddListener([this] { ++doorCues; });
        // Raised by Resume as well as by Play, so a paused and resumed run logs "played" twice.
        director.onPlayed.AddListener([this] { log.push_back("played"); });
        director.onPaused.AddListener([this] { log.push_back("paused"); });
        director.onStopped.AddListener([this] { log.push_back("stopped"); });
    }
    // Starts a 4 s timeline: the object is on from 1 to 3 and the cue falls at 2. The duration is
    // written out because the content ends at 3; the empty last second lets tests tell the end of
    // the clip from the end of the timeline.
    void Play(TimelineEndAction end) {
        director.endAction = end;
        director.Play(Parse(R"({"duration": 4, "tracks": [
            {"type": "activation", "target": "Stage/Events", "clips": [{"start": 1, "duration": 2}]},
            {"type": "event", "target": "Stage", "cues": [{"time": 2, "cue": "Door"}]}]})"));
    }
};

}  // namespace

// The span includes its start and excludes its end: active at 1.00 and 2.98, inactive at 0.98 and
// 3.00. Each pair of checks lies one frame apart around an edge.
TEST(TimelineDirectors, AnActivationTrackHoldsItsObjectActiveForTheClipSpanOnly) {
    Cutscene c;
    c.Play(TimelineEndAction::Stop);
    EXPECT_FALSE(c.events.ActiveSelf());
    c.world.Frames(49);  // 0.98 s
    EXPECT_FALSE(c.events.ActiveSelf()) << "before the clip";
    c.world.Frame();  // 1.00 s
    EXPECT_TRUE(c.events.ActiveSelf()) << "from the clip's start";
    // 50 + 99 = 149 frames, the last one inside the span.
    c.world.Frames(99);  // 2.98 s
    EXPECT_TRUE(c.events.ActiveSelf());
    c.world.Frame();  // 3.00 s
    EXPECT_FALSE(c.events.ActiveSelf()) << "not at its end time";
}

TEST(TimelineDirectors, PlayPauseResumeStopAndTheirEvents) {
    Cutscene c;
    c.Play(TimelineEndAction::Hold);
    EXPECT_EQ(c.director.State(), DirectorState::Playing);
    // 25 frames of 0.02 s make 0.5 s; the tolerance absorbs the rounding of the summed steps.
    c.world.Frames(25);
    EXPECT_NEAR(c.director.GetTime(), 0.5, 1e-5);
    c.director.Pause();
    // The world keeps running for another 0.5 s while the director stands still.
    c.world.Frames(25);
    EXPECT_NEAR(c.director.GetTime(), 0.5, 1e-5) << "paused: time stands";
    c.director.Resume();
    // 0.5 + 40 × 0.02 = 1.3, which is inside the clip, so the Stop below has a switched-on object
    // to revert.
    c.world.Frames(40);  // 1.3 s
    EXPECT_NEAR(c.director.GetTime(), 1.3, 1e-5);
    EXPECT_TRUE(c.events.ActiveSelf());
    c.director.Stop();
    EXPECT_EQ(c.director.State(), DirectorState::Stopped);
    // Stop also rewinds, whereas Pause keeps the time.
    EXPECT_DOUBLE_EQ(c.director.GetTime(), 0.0);
    EXPECT_FALSE(c.events.ActiveSelf()) << "reverted to its state before Play";
    c.director.Stop();
    EXPECT_EQ(c.log, (std::vector<std::string>{"played", "paused", "played", "stopped"}))
        << "a second Stop raises nothing";
}

// Each end action gets its own block, so the director, log and cue count start afresh and the
// previous world is gone before the next is made.
TEST(TimelineDirectors, EndActions) {
    {
        Cutscene c;
        c.Play(TimelineEndAction::Hold);
        // 2 s beyond the duration: time must stick at 4 without running on, and the cue must not
        // fire again while it waits there.
        c.world.Seconds(6.0);
        EXPECT_EQ(c.director.State(), DirectorState::Playing) << "hold keeps playing";
        EXPECT_DOUBLE_EQ(c.director.GetTime(), 4.0) << "at the last frame";
        EXPECT_EQ(c.doorCues, 1);
    }
    {
        Cutscene c;
        c.Play(TimelineEndAction::Stop);
        // Just past the 4 s duration, so the director has to stop by itself; "stopped" is then the
        // last entry in the log.
        c.world.Seconds(4.1);
        EXPECT_EQ(c.director.State(), DirectorState::Stopped);
        EXPECT_EQ(c.log.back(), "stopped");
    }
    {
        Cutscene c;
        c.Play(TimelineEndAction::Loop);
        c.world.Seconds(9.0);  // two loops and a bit: 9 s = 2 × 4 + 1
        EXPECT_EQ(c.director.State(), DirectorState::Playing);
        // The time left over at the end of a pass carries into the next one; the tolerance is a
        // little more than one 0.02 s frame.
        EXPECT_NEAR(c.director.GetTime(), 1.0, 0.03);
        // The third pass has only reached about 1 s, short of the cue at 2, hence two and not
        // three.
        EXPECT_EQ(c.doorCues, 2) << "each loop re-arms the cue";
        EXPECT_TRUE(c.events.ActiveSelf()) << "inside the span again";
    }
}

TEST(TimelineDirectors, SkippingNearTheEndPlaysTheRestAndTheEndStillHappens) {
    Cutscene c;
    c.Play(TimelineEndAction::Stop);
    // 60 × 0.02 = 1.2 s: the object is on, and the cue at 2 is still ahead.
    c.world.Frames(60);  // 1.2 s: inside the span
    ASSERT_TRUE(c.events.ActiveSelf());
    // 4 - 0.1 = 3.9. The jump passes both the end of the span at 3 and the cue at 2; the checks
    // below run before another frame, so SetTime itself must apply the new time.
    c.director.SetTime(c.director.Duration() - 0.1);
    EXPECT_NEAR(c.director.GetTime(), 3.9, 1e-9);
    EXPECT_FALSE(c.events.ActiveSelf()) << "applied at once: past the span";
    EXPECT_EQ(c.doorCues, 1) << "the cue the skip jumped over fires once";
    EXPECT_EQ(c.director.State(), DirectorState::Playing);
    // 5 × 0.02 = 0.1 s, exactly what is left; a skip close to the end must not swallow the end
    // action.
    c.world.Frames(5);
    EXPECT_EQ(c.director.State(), DirectorState::Stopped) << "the last tenth played, then the end";
    // Setting the time also works on a stopped director, and a value beyond the end is cut to the
    // duration.
    c.director.SetTime(99.0);
    EXPECT_DOUBLE_EQ(c.director.GetTime(), 4.0) << "clamped to the duration";
}

TEST(TimelineDirectors, ACueFiresOnceWhenAFrameSkipsOverItAndNotAgainAfterASkipBack) {
    Cutscene c;
    c.Play(TimelineEndAction::Hold);
    // 90 × 0.02 = 1.8 s, the last stretch before the cue at 2.
    c.world.Frames(90);  // 1.8 s
    EXPECT_EQ(c.doorCues, 0);
    // Drives the director directly, without world frames: 1.8 goes to 2.3 in one step and no frame
    // lands on 2.0, so firing must depend on the time crossed, not on an exact match.
    c.director.Advance(0.5);  // one long frame over 2.0
    EXPECT_EQ(c.doorCues, 1);
    c.director.SetTime(0.5);
    // 0.5 + 2.0 = 2.5, so playback crosses the cue's time a second time.
    c.world.Seconds(2.0);
    EXPECT_EQ(c.doorCues, 1) << "a skip backwards does not re-arm";
    // Play without a timeline restarts the current one from 0, even though it is still playing,
    // and re-arms its cues; a skip back does only the first of these.
    c.director.Play();
    c.world.Seconds(2.5);
    EXPECT_EQ(c.doorCues, 2) << "replayed from the start";
}

// A timeline can be valid as a file and still not fit the scene. Five of the six tracks here hold
// one mismatch each, and the sixth shows that the others do not stop playback.
TEST(TimelineDirectors, BindingProblemsNameTheFileAndPathAndTheRestStillPlays) {
    testsupport::TestWorld world;
    SceneObject& a = SceneObject::Create("A");
    SceneObject::Create("NoReceiver");
    auto& receiver = a.AddComponent<TimelineCueReceiver>();
    receiver.cues.resize(1);
    receiver.cues[0].name = "Known";
    auto& director = SceneObject::Create("Director").AddComponent<TimelineDirector>();
    // Targets are looked up within Play, so the problems can be read right after it, before any
    // frame has run. The fourth track mixes an unknown and a known cue, and only the unknown one
    // is reported.
    director.Play(Parse(R"({"duration": 2, "tracks": [
        {"type": "activation", "target": "Missing/Child", "clips": [{"start": 0, "duration": 1}]},
        {"type": "audio", "target": "A", "clips": [{"start": 0, "duration": 1, "clip": "door"}]},
        {"type": "event", "target": "NoReceiver", "cues": [{"time": 1, "cue": "Known"}]},
        {"type": "event", "target": "A", "cues": [{"time": 1, "cue": "Unknown"}, {"time": 1.5, "cue": "Known"}]},
        {"type": "camera", "clips": [{"start": 0, "duration": 1, "camera": "A"}]},
        {"type": "activation", "target": "A", "clips": [{"start": 0.5, "duration": 1}]}]})"));
    std::vector<std::string> got;
    for (const auto& p : director.BindingProblems()) {
        EXPECT_EQ(p.file, kFile);
        got.push_back(p.path + ": " + p.message);
    }
    // The whole list is compared, so the order counts too: problems follow the order of the
    // tracks. A missing component is blamed on the target, a missing cue or camera on the cue or
    // clip that names it.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "$.tracks[0].target: no object 'Missing/Child'",
                       "$.tracks[1].target: object 'A' has no AudioSource",
                       "$.tracks[2].target: object 'NoReceiver' has no TimelineCueReceiver",
                       "$.tracks[3].cues[0].cue: object 'A' has no cue 'Unknown'",
                       "$.tracks[4].clips[0].camera: object 'A' has no VirtualCamera",
                   }));
    // Each problem must also reach the log, with the file name in front, for those who never ask
    // the director.
    EXPECT_TRUE(world.log().Has(std::string(kFile) + ": $.tracks[0].target: no object 'Missing/Child'"));
    // The clip covers 0.5 to 1.5, so these thirty frames have to end inside that span.
    world.Frames(30);
    EXPECT_TRUE(a.ActiveSelf()) << "the good activation track plays";
}

TEST(TimelineDirectors, CameraTrackMakesItsCameraLiveAndAnimationCurvesMoveTheObject) {
    testsupport::TestWorld world(50.0);
    SceneObject& rig = SceneObject::Create("Rig");
    auto& brain = rig.AddComponent<CameraBrain>();
    // A cut of zero length makes the new camera live within the frame; with a longer blend the
    // checks would depend on how far it had got.
    brain.defaultBlend = CameraBlend(BlendStyle::Cut, 0.0f);
    SceneObject& shots = SceneObject::Create("Shots");
    SceneObject& shotA = SceneObject::Create("A");
    SceneObject& shotB = SceneObject::Create("B");
    // The parent gives the cameras the paths "Shots/A" and "Shots/B" that the clips use.
    shotA.GetTransform().SetParent(&shots.GetTransform());
    shotB.GetTransform().SetParent(&shots.GetTransform());
    shotA.GetTransform().SetPosition(Vector3(1, 0, 0));
    shotB.GetTransform().SetPosition(Vector3(2, 0, 0));
    auto& gameplay = SceneObject::Create("Gameplay").AddComponent<VirtualCamera>();
    // Far above the two shots at 0, so by priority alone this camera would win; a shot can go live
    // only through the track.
    gameplay.priority = 50;
    shotA.AddComponent<VirtualCamera>().priority = 0;
    shotB.AddComponent<VirtualCamera>().priority = 0;
    SceneObject& walker = SceneObject::Create("Walker");
    // The animation track needs this on its target; the curves then move the object's transform.
    walker.AddComponent<Animator>();

    auto& director = SceneObject::Create("Director").AddComponent<TimelineDirector>();
    director.Play(Parse(R"({"duration": 2, "tracks": [
        {"type": "camera", "clips": [{"start": 0, "duration": 1, "camera": "Shots/A"},
                                     {"start": 1, "duration": 0.5, "camera": "Shots/B"}]},
        {"type": "animation", "target": "Walker", "clips": [{"start": 0, "duration": 2, "state": "Walk"}],
         "curves": {"position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 0, 4]}],
                    "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}]}}]})"));
    EXPECT_TRUE(director.BindingProblems().empty());
    world.Frame();
    EXPECT_EQ(brain.LiveCamera(), shotA.GetComponent<VirtualCamera>()) << "over a higher priority";
    // One frame plus 49 makes 1.0 s, where the clip of A ends and that of B starts; the boundary
    // belongs to the later clip.
    world.Frames(49);  // 1.0 s
    EXPECT_EQ(brain.LiveCamera(), shotB.GetComponent<VirtualCamera>());
    // z runs from 0 to 4 over 2 s, so 1 s gives 2; the yaw runs from 0 to 90 and gives 45.
    EXPECT_NEAR(walker.GetTransform().GetPosition().z, 2.0f, 1e-4f) << "half way along the curve";
    EXPECT_NEAR(walker.GetTransform().GetEulerAngles().y, 45.0f, 1e-2f);
    // 1.5 s is the end of B's clip with the timeline still running to 2, so the track has to let
    // go of the camera between clips, not just at the end.
    world.Frames(25);  // 1.5 s
    EXPECT_EQ(brain.LiveCamera(), &gameplay) << "after the camera clips, priorities again";
}

TEST(TimelineDirectors, AudioClipsPlayOnTheirSourceAndPauseWithTheDirector) {
    testsupport::TestWorld world(50.0);
    // The log is shared by all tests in the process, so plays from earlier ones would spoil the
    // counts.
    AudioLog::Clear();
    SceneObject& speaker = SceneObject::Create("Speaker");
    auto& source = speaker.AddComponent<AudioSource>();
    // Otherwise the source could start on its own, and a play would not prove that the track
    // caused it.
    source.playOnAwake = false;
    auto& director = SceneObject::Create("Director").AddComponent<TimelineDirector>();
    director.Play(Parse(R"({"duration": 3, "tracks": [
        {"type": "audio", "target": "Speaker", "clips": [{"start": 0.5, "duration": 1, "clip": "alarm", "volume": 0.5}]}]})"));
    // 20 × 0.02 = 0.4 s, before the clip's start at 0.5.
    world.Frames(20);
    EXPECT_FALSE(AudioLog::HasPlayed("alarm"));
    world.Frames(10);  // 0.6 s
    EXPECT_EQ(AudioLog::CountPlays("alarm"), 1u);
    // The clip's volume is written to the source itself.
    EXPECT_FLOAT_EQ(source.volume, 0.5f);
    director.Pause();
    EXPECT_TRUE(source.IsPaused());
    director.Resume();
    EXPECT_FALSE(source.IsPaused());
    // 0.6 + 1.0 = 1.6, beyond the clip's end at 0.5 + 1 = 1.5. The count below stays at one
    // because Resume continues the sound and does not start it again.
    world.Frames(50);  // 1.6 s: past the clip
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(AudioLog::CountPlays("alarm"), 1u);
}

TEST(TimelineDirectors, UnloadingTheSceneMidPlayLeavesItsObjectsAlone) {
    testsupport::TestWorld world;
    // A scene of its own can be unloaded while the world and engine stay up.
    Scene& level = world.engine().CreateScene("Level");
    // First in the scene: it is torn down while the objects it drives still exist.
    auto& director = SceneObject::Create("Director", &level).AddComponent<TimelineDirector>();
    SceneObject& shown = SceneObject::Create("Shown", &level);
    shown.SetActive(true);
    int enables = 0;
    // Counts how often its object is switched on. The pointer starts null and is set after
    // AddComponent, so an enable during creation would not be counted.
    struct Counter : Component {
        int* count = nullptr;
        void OnEnable() override {
            if (count) ++*count;
        }
    };
    SceneObject& hidden = SceneObject::Create("Hidden", &level);
    hidden.SetActive(false);
    hidden.AddComponent<Counter>().count = &enables;
    // "Hidden" was inactive before Play; a stop would normally turn it off again,
    // and "Shown" (switched off by its track) back on.
    director.Play(Parse(R"({"duration": 5, "tracks": [
        {"type": "activation", "target": "Shown", "clips": [{"start": 3, "duration": 1}]},
        {"type": "activation", "target": "Hidden", "clips": [{"start": 0, "duration": 5}], "afterStop": "active"}]})"));
    // The clip of "Hidden" starts at 0, so its one expected enable has happened by now, while the
    // track of "Shown" keeps that object off until 3.
    world.Frame();
    EXPECT_EQ(enables, 1);
    hidden.SetActive(false);  // so that an "active" revert would show up as an enable
    // The director is still playing here. If its teardown reverted the tracks as Stop does,
    // "Hidden" with "afterStop" set to "active" would be enabled and the count would reach 2.
    world.engine().UnloadScene(level);
    EXPECT_EQ(enables, 1) << "nothing was switched on while the scene went away";
}

TEST(TimelineFiles, LoadByNameReadsTheTimelinesFolderAndNamesTheFileInItsErrors) {
    testsupport::TempDir dir;
    // The asset root is global state: it is kept here and put back at the end so that later tests
    // find their files.
    const std::string oldRoot = Assets::Root();
    Assets::SetRoot(dir.path());
    const std::string folder = dir.path() + "/timelines";
    // The quotes keep a path with spaces together as one shell argument.
    std::string mk = "mkdir -p '" + folder + "'";
    ASSERT_EQ(std::system(mk.c_str()), 0);
    {
        std::FILE* f = std::fopen((folder + "/Good.timeline.json").c_str(), "w");
        std::fputs(R"({"duration": 3, "tracks": []})", f);
        std::fclose(f);
        f = std::fopen((folder + "/Bad.timeline.json").c_str(), "w");
        // The target is a number where a text is needed: the file opens and parses, then fails on
        // its content.
        std::fputs(R"({"tracks": [{"type": "activation", "target": 5, "clips": []}]})", f);
        std::fclose(f);
    }
    std::string error;
    // The bare name is enough: the loader adds the timelines folder under the root and the
    // ".timeline.json" ending.
    auto good = TimelineAsset::LoadByName("Good", error);
    ASSERT_TRUE(good) << error;
    EXPECT_DOUBLE_EQ(good->Duration(), 3.0);
    EXPECT_EQ(good->GetName(), "Good");
    EXPECT_FALSE(TimelineAsset::LoadByName("Bad", error));
    // The single error text joins file, JSON path and message, as the parser's problems do.
    EXPECT_NE(error.find("Bad.timeline.json: $.tracks[0].target: expected a non-empty text"), std::string::npos) << error;
    EXPECT_FALSE(TimelineAsset::LoadByName("../Good", error)) << "names cannot leave the asset folder";
    EXPECT_FALSE(TimelineAsset::LoadByName("Missing", error));
    // The cache goes together with the root, so that nothing loaded from the temporary folder
    // lingers.
    Assets::SetRoot(oldRoot);
    Assets::ClearCache();
}

TEST(TimelineDirectors, PlayOnAwakeStartsWhenTheDirectorFirstRuns) {
    testsupport::TestWorld world;
    SceneObject::Create("Target");
    auto& director = SceneObject::Create("Director").AddComponent<TimelineDirector>();
    // Set on the component, not passed to Play, as a director configured in a scene would have it.
    director.timeline = Parse(R"({"duration": 1, "tracks": [
        {"type": "activation", "target": "Target", "clips": [{"start": 0, "duration": 1}]}]})");
    // Setting the fields starts nothing by itself. Because the start waits for the first frame,
    // both can be filled in after AddComponent, in either order.
    director.playOnStart = true;
    EXPECT_EQ(director.State(), DirectorState::Stopped);
    // One frame is far shorter than the 1 s timeline, so the director must still be playing after
    // it.
    world.Frame();
    EXPECT_EQ(director.State(), DirectorState::Playing);
}
