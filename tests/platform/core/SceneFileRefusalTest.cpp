// Scene files that look fine to their author but do not say what the author
// sees (a number a float cannot hold, a key written twice, bytes hidden after
// a NUL), and the messages that report them: clipped, escaped, bounded.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/animation/AnimatorController.h"
#include "platform/core/MessageText.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Feeds the loaders scene, template and controller texts that must be refused, plus near misses
// that must be accepted, and compares the problem reports word for word. Texts go in through a
// world, through a file written to a temporary folder when raw bytes matter, or straight to a
// parser. Each report carries a JSON path to the offending value, and the later tests pin how such
// reports are escaped, clipped, ordered and counted. The two reflected types give the loader a
// float in several settings: plain, in a list, in a colour, in a rotation and inside a nested
// record.
struct Waypoint2 {
    Vector3 at{0.0f};
    float wait = 0.0f;
    static void Describe(TypeBuilder<Waypoint2>& t) { t.Field("at", &Waypoint2::at).Field("wait", &Waypoint2::wait); }
};

// span is the contrast to the float fields: it must accept a value such as 1e308 that they refuse.
class FloatKinds : public Component {
public:
    float duration = 0.0f;
    double span = 0.0;
    Color tint;
    Quaternion turn{1, 0, 0, 0};
    std::vector<float> steps;
    Waypoint2 stop;
    static void Describe(TypeBuilder<FloatKinds>& t) {
        t.Field("duration", &FloatKinds::duration)
            .Field("span", &FloatKinds::span)
            .Field("tint", &FloatKinds::tint)
            .Field("turn", &FloatKinds::turn)
            .Field("steps", &FloatKinds::steps)
            .Field("stop", &FloatKinds::stop);
    }
};

// Writes `text` (NUL bytes included) as a scene file and loads it.
std::vector<LoadProblem> LoadSceneFile(const std::string& dir, const std::string& text) {
    const std::string path = dir + "/Probe.scene.json";
    // Binary mode and an explicit length keep NUL bytes and line ends as given. The temporary
    // stream is closed at the end of the statement, so the file is complete before it is loaded.
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    std::vector<LoadProblem> problems;
    // Expects the load to fail, so this helper suits only texts that must be refused. The failure
    // note is cut to 80 bytes because some texts are very long.
    EXPECT_EQ(SceneLoading::LoadFile(path, "Probe", -1, LoadMode::Replace, &problems), nullptr) << text.substr(0, 80);
    return problems;
}

// Repeats whole strings, which a character of several bytes needs; the fill constructor of
// std::string repeats a single byte.
std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

}  // namespace

TAVREL_REGISTER_RECORD(Waypoint2)
TAVREL_REGISTER_COMPONENT(FloatKinds)

TEST(SceneFileRefusal, ANumberBeyondAFloatIsRefusedWhereverAFloatIsRead) {
    struct Case {
        const char* object;  // the one entry of "objects"
        const char* expected;
    };
    // A float ends near 3.4e38, so 3.5e38 and -4e38 are just outside while still being ordinary
    // doubles. In the last case "wait" stands first in the text, yet the problem in "at" is the
    // one expected first.
    const Case cases[] = {
        {R"({"name": "A", "position": [0, 1e308, 0]})", "$.objects[0].position[1]: 1e+308 is out of range for a float"},
        {R"({"name": "A", "scale": [1, 1, -4e38]})", "$.objects[0].scale[2]: -4e+38 is out of range for a float"},
        {R"({"name": "A", "rotation": [1e39, 0, 0]})", "$.objects[0].rotation[0]: 1e+39 is out of range for a float"},
        {R"({"name": "A", "components": [{"type": "FloatKinds", "duration": 1e39}]})",
         "$.objects[0].components[0].duration: 1e+39 is out of range for a float"},
        {R"({"name": "A", "components": [{"type": "FloatKinds", "tint": [1, 1e300, 0]}]})",
         "$.objects[0].components[0].tint[1]: 1e+300 is out of range for a float"},
        {R"({"name": "A", "components": [{"type": "FloatKinds", "turn": [0, 0, 3.5e38]}]})",
         "$.objects[0].components[0].turn[2]: 3.5e+38 is out of range for a float"},
        {R"({"name": "A", "components": [{"type": "FloatKinds", "steps": [1, -1e39]}]})",
         "$.objects[0].components[0].steps[1]: -1e+39 is out of range for a float"},
        {R"({"name": "A", "components": [{"type": "FloatKinds", "stop": {"wait": 1e39, "at": [1e39, 0, 0]}}]})",
         "$.objects[0].components[0].stop.at[0]: 1e+39 is out of range for a float"},
    };
    for (const Case& c : cases) {
        testsupport::TestWorld world;
        const auto problems = world.LoadProblems(std::string(R"({"objects": [)") + c.object + "]}");
        ASSERT_FALSE(problems.empty()) << c.object;
        EXPECT_EQ(problems[0], c.expected) << c.object;
        // A refused file must not leave a scene behind, not even a partly filled one.
        EXPECT_EQ(world.engine().FindScene("Test"), nullptr);
    }
}

TEST(SceneFileRefusal, LargeValuesThatFitAreKept) {
    testsupport::TestWorld world;
    // 3.4e38 is just under the float limit, 1e-40 lies below the smallest normal float, and
    // 9007199254740993 is 2^53 + 1, which neither a double nor a float holds exactly. Lost
    // precision is accepted; only overflow is refused.
    world.Load(R"({"objects": [{"name": "A", "position": [3.4e38, -3.4e38, 1e-40],
        "components": [{"type": "FloatKinds", "duration": 3e38, "span": 1e308, "steps": [9007199254740993]}]}]})");
    auto* k = world.engine().FindSceneObject("A")->GetComponent<FloatKinds>();
    ASSERT_NE(k, nullptr);
    EXPECT_FLOAT_EQ(k->duration, 3e38f);
    EXPECT_DOUBLE_EQ(k->span, 1e308) << "a double field holds what a double holds";
    EXPECT_FLOAT_EQ(k->GetSceneObject().GetTransform().GetLocalPosition().x, 3.4e38f);
    EXPECT_EQ(k->steps.size(), 1u);
}

TEST(SceneFileRefusal, RepeatedKeysAndNulBytesAreRefusedWithTheFileAndPath) {
    struct Case {
        std::string text;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "position": [0, 0, 0], "position": [0, 9, 0]}]})", "$.objects[0].position",
         "not valid JSON: the key 'position' appears twice in one object"},
        {R"({"objects": [], "objects": [{"name": "B"}]})", "$.objects",
         "not valid JSON: the key 'objects' appears twice in one object"},
        {R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "FloatKinds", "my key": 1, "my key": 2}]}]})",
         "$.objects[1].components[0][\"my key\"]", "not valid JSON: the key 'my key' appears twice in one object"},
        {std::string(R"({"objects": []})") + '\0' + R"({"objects": [{"name": "Hidden"}]})", "$",
         "not valid JSON: a NUL byte at line 1, column 16 (byte 15 of 49); a JSON file holds text only"},
        {std::string("{\"objects\": [\n  {\"name\": \"A") + '\0' + "B\"}]}", "$",
         "not valid JSON: a NUL byte at line 2, column 14 (byte 27 of 33); a JSON file holds text only"},
        {std::string(1, '\0'), "$",
         "not valid JSON: a NUL byte at line 1, column 1 (byte 0 of 1); a JSON file holds text only"},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        testsupport::TestWorld world;
        const auto problems = LoadSceneFile(dir.path(), c.text);
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0].file, dir.path() + "/Probe.scene.json");
        EXPECT_EQ(problems[0].path, c.path) << c.text;
        EXPECT_EQ(problems[0].message, c.message) << c.text;
    }
}

TEST(SceneFileRefusal, AnEscapedNulInATextAndTheSameKeyInTwoObjectsAreFine) {
    Json doc;
    LoadProblem problem;
    ASSERT_TRUE(ParseJsonDocument(R"({"objects": [{"name": "A\u0000B"}, {"name": "C"}]})", "Ok.scene.json", doc,
                                  problem))
        << problem.ToString();
    // The length 3 is needed because building the string from a plain literal would stop at the
    // NUL.
    EXPECT_EQ(doc["objects"][0]["name"].get<std::string>(), std::string("A\0B", 3));
}

TEST(SceneFileRefusal, TemplatesAndControllersFollowTheSameRules) {
    testsupport::TestWorld world;
    testsupport::TempDir dir;
    const std::string oldRoot = Assets::Root();
    std::filesystem::create_directories(dir.path() + "/templates");
    // The temporary root needs the configuration as well, since it replaces the whole asset root
    // during the load.
    std::filesystem::copy(oldRoot + "/config", dir.path() + "/config", std::filesystem::copy_options::recursive);
    std::ofstream(dir.path() + "/templates/Twice.template.json") << R"({"name": "T", "name": "U"})";
    Assets::SetRoot(dir.path());
    const auto problems = world.LoadProblems(R"({"objects": [{"template": "Twice"}]})");
    // Restored before the assertions: a failing ASSERT leaves the test at once, and later tests
    // would then look for assets in a deleted folder.
    Assets::SetRoot(oldRoot);
    ASSERT_EQ(problems.size(), 1u);
    // The report names the template's file, where the repeated key stands, not the scene that uses
    // it.
    EXPECT_NE(problems[0].find("Twice.template.json: $.name: not valid JSON: the key 'name' appears twice"),
              std::string::npos)
        << problems[0];

    std::vector<LoadProblem> controllerProblems;
    EXPECT_EQ(AnimatorController::FromText(R"({"layers": [], "layers": []})", "Twice.controller.json",
                                           controllerProblems),
              nullptr);
    ASSERT_EQ(controllerProblems.size(), 1u);
    EXPECT_EQ(controllerProblems[0].path, "$.layers");
}

TEST(Echo, EscapesControlCharactersAndClipsLongValues) {
    struct Case {
        std::string value;
        std::string shown;
    };
    const Case cases[] = {
        {"Guard 1", "Guard 1"},
        {std::string("Ne\0ar", 5), "Ne\\0ar"},
        {"two\nlines\tand\ra tab", "two\\nlines\\tand\\ra tab"},
        {"bell\x07 del\x7F esc\x1B", "bell\\x07 del\\x7F esc\\x1B"},
        {"back\\slash", "back\\\\slash"},
        {"bad \xFF\xC3 bytes", "bad \\xFF\\xC3 bytes"},
        {"\xE2\x80\xAE" "desrever", "\\u{202E}desrever"},  // a right-to-left override
        {"c1 \xC2\x85 next line", "c1 \\u{0085} next line"},
        {"caf\xC3\xA9 \xE2\x86\x92 ok", "caf\xC3\xA9 \xE2\x86\x92 ok"},
        {std::string(80, 'x'), std::string(80, 'x')},
        {std::string(81, 'x'), std::string(80, 'x') + "\xE2\x80\xA6(81 bytes)"},
        {std::string(10'000'000, 'n'), std::string(80, 'n') + "\xE2\x80\xA6(10,000,000 bytes)"},
        // Characters are counted, not bytes, and never cut in half.
        {Repeat("\xC3\xA9", 90), Repeat("\xC3\xA9", 80) + "\xE2\x80\xA6(180 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Echo(c.value), c.shown) << c.shown;
    EXPECT_EQ(GroupedCount(0), "0");
    EXPECT_EQ(GroupedCount(999), "999");
    EXPECT_EQ(GroupedCount(999'950), "999,950");
    EXPECT_EQ(GroupedCount(1'234'567), "1,234,567");
}

TEST(SceneFileMessages, EchoedNamesAreEscapedAndClippedInMessagesAndPaths) {
    testsupport::TestWorld world;
    // Shown whole, this key would put ten million characters into the message twice, once in the
    // path and once in the text.
    const std::string huge(10'000'000, 'k');
    const auto problems = world.LoadProblems(
        R"({"objects": [{"name": "A", "parent": "Lo\u0000st\nfound"}, {"name": "B", ")" + huge + R"(": 1}]})");
    ASSERT_EQ(problems.size(), 2u);
    // The unknown key of the second object is listed before the missing parent of the first,
    // because parent names are settled after the keys of the objects have been checked.
    EXPECT_EQ(problems[0], "$.objects[1][\"" + std::string(80, 'k') + "\xE2\x80\xA6(10,000,000 bytes)\"]: unknown key '" +
                               std::string(80, 'k') + "\xE2\x80\xA6(10,000,000 bytes)'");
    EXPECT_EQ(problems[1], "$.objects[0].parent: no object 'Lo\\0st\\nfound'");
}

TEST(SceneFileMessages, AParentCycleIsReportedAsOneNamingItsObjects) {
    struct Case {
        const char* objects;
        const char* expected;
    };
    // The chain starts at the cycle's last object in file order and follows parents until it
    // returns. In the third case C has parent B, B has A and A has C, which gives C, B, A, C. The
    // last case is a long chain without a cycle, mixing parents given by path, by id and by name,
    // and must load without problems.
    const Case cases[] = {
        {R"({"name": "A", "parent": "B"}, {"name": "B", "parent": "A"})",
         "$.objects[1].parent: the parents form a cycle: 'B' \xE2\x86\x92 'A' \xE2\x86\x92 'B'"},
        {R"({"name": "A", "parent": "A"})", "$.objects[0].parent: the parents form a cycle: 'A' \xE2\x86\x92 'A'"},
        {R"({"name": "A", "parent": "C"}, {"name": "B", "parent": "A"}, {"name": "C", "parent": "B"})",
         "$.objects[2].parent: the parents form a cycle: 'C' \xE2\x86\x92 'B' \xE2\x86\x92 'A' \xE2\x86\x92 'C'"},
        {R"({"name": "A", "children": [{"name": "Kid"}]}, {"name": "A2", "id": "a2", "parent": "A/Kid"},
            {"name": "Top", "parent": "#a2"}, {"name": "Far", "parent": "Top"}, {"name": "X", "parent": "Far"},
            {"name": "Y", "parent": "X"})",
         nullptr},
    };
    for (const Case& c : cases) {
        testsupport::TestWorld world;
        const auto problems = world.LoadProblems(std::string(R"({"objects": [)") + c.objects + "]}");
        if (c.expected) EXPECT_EQ(problems, std::vector<std::string>{c.expected}) << c.objects;
        else EXPECT_TRUE(problems.empty()) << problems[0];
    }
    // A long cycle names its first links, not all of them.
    std::string objects;
    for (int i = 0; i < 20; ++i) {
        if (i > 0) objects += ", ";
        // The remainder closes the ring: N0 has parent N1 and so on, up to N19 with parent N0.
        objects += R"({"name": "N)" + std::to_string(i) + R"(", "parent": "N)" + std::to_string((i + 1) % 20) + "\"}";
    }
    testsupport::TestWorld world;
    const auto problems = world.LoadProblems(R"({"objects": [)" + objects + "]}");
    ASSERT_EQ(problems.size(), 1u);
    // Nine names are written out, N19 and then N0 to N7, before the ellipsis and the closing N19.
    EXPECT_EQ(problems[0], "$.objects[19].parent: the parents form a cycle: 'N19' \xE2\x86\x92 'N0' \xE2\x86\x92 'N1'"
                           " \xE2\x86\x92 'N2' \xE2\x86\x92 'N3' \xE2\x86\x92 'N4' \xE2\x86\x92 'N5' \xE2\x86\x92 'N6'"
                           " \xE2\x86\x92 'N7' \xE2\x86\x92 \xE2\x80\xA6 \xE2\x86\x92 'N19'");
}

TEST(SceneFileMessages, ParentsByPathStillFollowEarlierParents) {
    testsupport::TestWorld world;
    // Room is placed under Level by its "parent" key rather than by nesting, so the path
    // Level/Room resolves only if that link already counts when Door is handled.
    world.Load(R"({"objects": [{"name": "Level"}, {"name": "Room", "parent": "Level"},
        {"name": "Door", "parent": "Level/Room"}]})");
    SceneObject* door = world.engine().FindSceneObject("Level/Room/Door");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door->GetTransform().GetParent(), nullptr);
    EXPECT_EQ(door->GetTransform().GetParent()->GetSceneObject().GetName(), "Room");
}

TEST(SceneFileMessages, AFileWithManyProblemsListsTheFirstAndCountsTheRest) {
    std::string objects;
    constexpr int kEntries = 10'000;
    objects.reserve(kEntries * 32);
    // Each entry has exactly one fault, the unknown key, so the number of problems equals the
    // number of entries.
    for (int i = 0; i < kEntries; ++i) objects += std::string(i ? "," : "") + R"({"name": "A", "colour": 1})";
    testsupport::TempDir dir;
    testsupport::TestWorld world;
    const auto problems = LoadSceneFile(dir.path(), R"({"objects": [)" + objects + "]}");
    ASSERT_EQ(problems.size(), kListedProblems + 1);
    EXPECT_EQ(problems[0].path, "$.objects[0].colour");
    EXPECT_EQ(problems[kListedProblems - 1].path, "$.objects[49].colour");
    // 50 problems are listed, for indices 0 to 49, which leaves 10,000 - 50 = 9,950 for the
    // closing entry. ProblemCount adds both parts together again.
    EXPECT_EQ(problems.back().more, 9'950u);
    EXPECT_EQ(problems.back().ToString(), dir.path() + "/Probe.scene.json: \xE2\x80\xA6 and 9,950 more problems");
    EXPECT_EQ(ProblemCount(problems), 10'000u);
}

TEST(SceneFileMessages, AListEndsInOneCountingEntry) {
    std::vector<LoadProblem> problems;
    for (int i = 0; i < 49; ++i) AddProblem(problems, LoadProblem{"f", "$", "p"});
    EXPECT_EQ(ProblemCount(problems), 49u);
    AddProblem(problems, LoadProblem{"f", "$", "fiftieth"});
    EXPECT_EQ(problems.size(), 50u);
    EXPECT_EQ(problems.back().more, 0u);
    // The first problem past the limit is not stored itself; it turns into a closing entry that
    // stands for one more.
    AddProblem(problems, LoadProblem{"f", "$", "fifty-first"});
    EXPECT_EQ(problems.size(), 51u);
    EXPECT_EQ(problems.back().ToString(), "f: \xE2\x80\xA6 and 1 more problem");
    // Further problems raise the closing entry's count without growing the list: 1 + 999,949 =
    // 999,950, and with the 50 listed ones the total is 1,000,000.
    for (int i = 0; i < 999'949; ++i) AddProblem(problems, LoadProblem{"f", "$", "p"});
    EXPECT_EQ(problems.size(), 51u);
    EXPECT_EQ(problems.back().ToString(), "f: \xE2\x80\xA6 and 999,950 more problems");
    EXPECT_EQ(ProblemCount(problems), 1'000'000u);
}

TEST(LogSinks, ALineWithANulIsWrittenWhole) {
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/log.txt";
    {
        FileLogSink sink(path);
        ASSERT_TRUE(sink.IsOpen());
        // The view's length of 12 covers "before", the NUL and "after"; without it the view would
        // end at the NUL.
        sink.Write(LogLevel::Error, std::string_view("before\0after", 12), false);
    }
    // The sink has gone out of scope by now, so its output is complete. Binary mode reads the
    // bytes back unchanged.
    std::ifstream in(path, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // 8 bytes of "[error] ", the 12 of the message and a line end make 21.
    EXPECT_EQ(written, std::string("[error] before\0after\n", 21));
}
