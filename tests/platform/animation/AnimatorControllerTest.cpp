// Controller asset files: the loader, the scene field, and error reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {
// Loads a text that must be refused and returns each problem as "path: message", the form the
// tables below use. The file name is only a label for the reports; nothing is read from disk, and
// every problem has to carry that name.
std::vector<std::string> Problems(const std::string& text) {
    std::vector<LoadProblem> problems;
    auto c = AnimatorController::FromText(text, "bad.controller.json", problems);
    EXPECT_EQ(c, nullptr) << text;
    std::vector<std::string> out;
    for (const auto& p : problems) {
        EXPECT_EQ(p.file, "bad.controller.json");
        out.push_back(p.path + ": " + p.message);
    }
    return out;
}
}  // namespace

// Paths start at "$" for the whole document, and list positions count from 0, so
// "$.parameters[1].name" is the name of the second parameter.
TEST(AnimatorController, BrokenFilesAreRefusedWithTheJsonPathOfEachProblem) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // The rows are small controllers with a fault in one place, so the expected path points
    // exactly there. For example, an event at time 1.5 in a clip of length 1 is reported at the
    // event's "time", with the clip's length as the limit. Some rows depend on another entry: mode
    // "If" is a valid mode, yet it is refused for a Float parameter.
    const Case cases[] = {
        {R"([])", "$: a controller file holds an object"},
        {R"({"layers": []})", "$.layers: expected at least one layer"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}]}], "extra": 1})", "$.extra: unknown key 'extra'"},
        {R"({"parameters": [{"name": "X", "type": "Double"}], "layers": [{"name": "B", "states": [{"name": "A"}]}]})",
         "$.parameters[0].type: expected \"Float\", \"Int\", \"Bool\" or \"Trigger\""},
        {R"({"parameters": [{"name": "X", "type": "Bool"}, {"name": "X", "type": "Float"}], "layers": [{"name": "B", "states": [{"name": "A"}]}]})",
         "$.parameters[1].name: duplicate parameter 'X'"},
        {R"({"clips": [{"name": "C", "length": 0}], "layers": [{"name": "B", "states": [{"name": "A"}]}]})",
         "$.clips[0].length: must be greater than 0"},
        {R"({"clips": [{"name": "C", "length": 1, "events": [{"time": 1.5, "function": "F"}]}], "layers": [{"name": "B", "states": [{"name": "A"}]}]})",
         "$.clips[0].events[0].time: must be at most 1"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A", "clip": "Nope"}]}]})", "$.layers[0].states[0].clip: unknown clip 'Nope'"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A", "transitions": [{"to": "Z", "exitTime": 1}]}]}]})",
         "$.layers[0].states[0].transitions[0].to: unknown state 'Z' in layer 'B'"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
         "$.layers[0].states[0].transitions[0]: a transition needs an exit time or at least one condition"},
        {R"({"parameters": [{"name": "F", "type": "Float"}], "layers": [{"name": "B", "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "F", "mode": "If"}]}]}]}]})",
         "$.layers[0].states[0].transitions[0].conditions[0].mode: mode 'If' does not apply to parameter 'F' (use Greater or Less)"},
        {R"({"parameters": [{"name": "I", "type": "Int"}], "layers": [{"name": "B", "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "I", "mode": "Equals", "threshold": 1.5}]}]}]}]})",
         "$.layers[0].states[0].transitions[0].conditions[0].threshold: expected a whole number"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A", "behaviours": [{"type": "NoSuchBehaviour"}]}]}]})",
         "$.layers[0].states[0].behaviours[0].type: unknown state behaviour 'NoSuchBehaviour'"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A", "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": 3}}]}]}]})",
         "$.layers[0].states[0].behaviours[0].fields.label: expected a text, found number"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A", "behaviours": [{"type": "RecordingBehaviour", "fields": {"lable": "x"}}]}]}]})",
         "$.layers[0].states[0].behaviours[0].fields.lable: unknown field 'lable' of RecordingBehaviour"},
        {R"({"parameters": [{"name": "B", "type": "Bool"}], "clips": [{"name": "C", "length": 1}], "layers": [{"name": "L", "states": [{"name": "A", "blendTree": {"type": "1D", "parameter": "B", "children": [{"clip": "C", "threshold": 0}]}}]}]})",
         "$.layers[0].states[0].blendTree.parameter: parameter 'B' is not a Float"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A"}, {"name": "A"}]}]})", "$.layers[0].states[1].name: duplicate state 'A'"},
        {R"({"layers": [{"name": "B", "defaultState": "Q", "states": [{"name": "A"}]}]})", "$.layers[0].defaultState: unknown state 'Q' in layer 'B'"},
        // Doubles a float cannot hold: they would come out infinite.
        {R"({"clips": [{"name": "C", "length": 1e300}], "layers": [{"name": "B", "states": [{"name": "A", "clip": "C"}]}]})",
         "$.clips[0].length: 1e+300 is out of range for a float"},
        {R"({"clips": [{"name": "C", "length": 1, "rootMotion": {"velocity": [0, 0, -1e39]}}], "layers": [{"name": "B", "states": [{"name": "A"}]}]})",
         "$.clips[0].rootMotion.velocity: expected a list of 3 numbers"},
        {R"({"parameters": [{"name": "F", "type": "Float", "default": 1e300}], "layers": [{"name": "B", "states": [{"name": "A"}]}]})",
         "$.parameters[0].default: expected a number"},
        {R"({"parameters": [{"name": "I", "type": "Int", "default": 18446744073709551615}], "layers": [{"name": "B", "states": [{"name": "A"}]}]})",
         "$.parameters[0].default: expected a whole number"},
    };
    for (const auto& c : cases) {
        const auto problems = Problems(c.json);
        bool found = false;
        // find() == 0 means that the problem begins with the expected text, so a message may go on
        // after it. One match among the problems is enough; further problems for the same row are
        // allowed.
        for (const auto& p : problems) found = found || p.find(c.expected) == 0;
        EXPECT_TRUE(found) << "expected '" << c.expected << "' for " << c.json << "\ngot:\n"
                           << ::testing::PrintToString(problems);
    }
}

// The three faults are the negative length, the text given for "loop" and the text given for
// "speed". They lie in the clip and in a state, so the loader has to go on both within an entry
// and from one section to the next.
TEST(AnimatorController, EveryProblemOfAFileIsReportedNotJustTheFirst) {
    const auto problems = Problems(R"({"clips": [{"name": "C", "length": -1, "loop": "yes"}],
        "layers": [{"name": "B", "states": [{"name": "A", "speed": "fast"}]}]})");
    EXPECT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
}

// A text that cannot be parsed has no inner paths to report, so the single problem sits at "$".
TEST(AnimatorController, NotJsonIsOneProblemAtTheDocument) {
    const auto problems = Problems("{ not json");
    ASSERT_EQ(problems.size(), 1u);
    // rfind with start position 0 can only match at the beginning, so this checks the prefix. What
    // follows it is the detail of the parse error, which the test leaves open.
    EXPECT_EQ(problems[0].rfind("$: not valid JSON", 0), 0u);
}

TEST(AnimatorController, NumbersBeyondADoubleAndDeepNestingAreOneProblemAtTheDocument) {
    // Behaviour fields are copied recursively, so nesting this deep would
    // overflow the stack if it got past the parser.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The first number is far beyond the largest double, about 1.8e308. The same text also has an
    // empty "layers" list, which would be a problem of its own, so exactly one problem shows that
    // checking stops when parsing fails.
    const std::string cases[] = {
        R"({"clips": [{"name": "C", "length": 1E881}], "layers": []})",
        R"({"layers": [{"name": "L", "states": [{"name": "S", "behaviours": [{"type": "T", "fields": {"x": )" + deep +
            "}}]}]}]}",
    };
    for (const auto& text : cases) {
        const auto problems = Problems(text);
        // The second text is over 200000 characters long, so the failure message shows only the
        // first 80.
        ASSERT_EQ(problems.size(), 1u) << text.substr(0, 80);
        EXPECT_EQ(problems[0].rfind("$: not valid JSON", 0), 0u) << problems[0];
    }
}

// Goes through the scene loader instead of the controller loader: first a controller that loads
// and drives the object, then a name that is refused.
TEST(AnimatorController, SceneFilesNameControllersAndSeeTheirProblems) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [{"name": "Hero", "components": [
        {"type": "Animator", "controller": "TestLocomotion", "applyRootMotion": true}]}]})");
    auto* a = world.engine().FindSceneObject("Hero")->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->runtimeAnimatorController, nullptr);
    // The flag comes from the same scene component as the controller, and the distance checked
    // below depends on it.
    EXPECT_TRUE(a->applyRootMotion);
    // Set before the first frame, so the whole second runs with full forward motion. At 1.5 units
    // per second the object ends at z = 1.5.
    a->SetFloat("Forward", 1.0f);
    world.Seconds(1.0);
    EXPECT_TRUE(a->CurrentStateInfo(0).IsTag("Locomotion"));
    EXPECT_NEAR(a->GetTransform().GetPosition().z, 1.5f, 1e-3f);

    // A name that climbs out of its folder with ".." is refused, and the report points to the
    // "controller" field of the component in the scene.
    const auto problems = world.LoadProblems(R"({"objects": [{"name": "Hero", "components": [
        {"type": "Animator", "controller": "../escape"}]}]})");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("$.objects[0].components[0].controller"), std::string::npos) << problems[0];
}

// Writes a controller whose state names a clip that the file does not define, then loads it by
// name. The error must lead with the file on disk, followed by the same path and message that the
// text loader gives.
TEST(AnimatorController, ABrokenControllerFileIsReportedWithItsFileAndPath) {
    testsupport::TempDir dir;
    // The asset root is shared by the whole process. It is kept here so that it can be put back
    // for the tests that run later.
    const std::string oldRoot = Assets::Root();
    std::filesystem::create_directories(dir.path() + "/animators");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the load. The name "Broken" is looked up as animators/Broken.controller.json below the root,
    // so folder and ending have to match.
    std::ofstream(dir.path() + "/animators/Broken.controller.json") << R"({"layers": [{"name": "B", "states": [{"name": "A", "clip": "X"}]}]})";
    Assets::SetRoot(dir.path());
    // Entries cached under the old root must not answer for the new one. The second clearing below
    // does the same in the other direction.
    Assets::ClearCache();
    std::string error;
    auto c = Assets::Load<AnimatorController>("Broken", error);
    // Restored before the checks, so the root is already back whatever they find.
    Assets::SetRoot(oldRoot);
    Assets::ClearCache();
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(error, dir.path() + "/animators/Broken.controller.json: $.layers[0].states[0].clip: unknown clip 'X'");
}
