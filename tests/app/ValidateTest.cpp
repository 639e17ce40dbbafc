// `tavrel validate`: each kind of level fault is found and printed with its
// file and JSON path, a sound level passes, and the project's own scenes pass.
#include "app/ValidateCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/navigation/SceneNavigation.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// An asset root of its own: the project's config, build list and
// localization tables, and the scenes a test writes. The project settings
// are read once per process, so the fixtures use the build list's names for
// the gameplay and level scenes.
class Validate : public ::testing::Test {
protected:
    // The root is process-wide, so the old one is kept before it is replaced: the copies read from
    // it and TearDown puts it back.
    void SetUp() override {
        oldRoot_ = platform::Assets::Root();
        fs::create_directories(dir_.path() + "/scenes");
        for (const char* folder : {"config", "localization"})
            fs::copy(oldRoot_ + "/" + folder, dir_.path() + "/" + folder, fs::copy_options::recursive);
        fs::copy(oldRoot_ + "/build.json", dir_.path() + "/build.json");
        platform::Assets::SetRoot(dir_.path());
    }
    // Tests outside this fixture, such as ValidateProject below, use the same global root. gtest
    // calls this before the fixture's members are destroyed, so the root no longer points at dir_
    // when that goes away.
    void TearDown() override { platform::Assets::SetRoot(oldRoot_); }
    // Replaces a scene of the same name. The temporary stream closes at the end of the statement,
    // so the file is complete when validation reads it.
    void Write(const std::string& name, const std::string& json) {
        std::ofstream(dir_.path() + "/scenes/" + name + ".scene.json") << json;
    }
    std::string File(const std::string& name) const { return dir_.path() + "/scenes/" + name + ".scene.json"; }

    // No problems give an empty string. Each problem ends in a newline, so a searched text cannot
    // match across two of them.
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }

    testsupport::TempDir dir_;
    std::string oldRoot_;
};

// A level with a floor (top at y = 0), a start marker on it and a route.
const char* kSoundLevel = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "Markers", "children": [{"name": "Start", "position": [1, 0, 1]}, {"name": "A", "position": [5, 0, 5]}]},
  {"name": "Route", "components": [{"type": "WayPointGenerator", "waypoints": ["Markers/Start", "Markers/A"]}]},
  {"name": "Label", "components": [{"type": "Text"}, {"type": "LocalizedText", "term": "Play"}]},
  {"name": "Activities", "components": [{"type": "ActivityManager", "Activity": [{"Index": 0, "Activity": "Activities/First"}]}],
   "children": [{"name": "First", "components": [{"type": "Activity", "PlayerInitPosition": "Markers/Start",
     "OnInit": [{"target": "Activities", "component": "ActivityManager", "method": "SetInfoTxt", "args": ["Next"]}]}]}]}
]})";

// A level's position in Levels is the activity index it serves: CellBlock 0, Yard 1, Nowhere 2. An
// index of 3 or more has no level.
const char* kGameplay = R"({"objects": [
  {"name": "Levels", "components": [{"type": "SceneHandler", "Levels": [
    {"SceneName": "CellBlock"}, {"SceneName": "Yard"}, {"SceneName": "Nowhere"}]}]}
]})";

// Comparing the joined text with an empty string makes a failure print the problems themselves.
// Main lists a single level here, to match the sound level's one activity, index 0.
TEST_F(Validate, ASoundLevelHasNoProblems) {
    Write("Main", R"({"objects": [{"name": "Levels", "components": [{"type": "SceneHandler", "Levels": [{"SceneName": "CellBlock"}]}]}]})");
    Write("CellBlock", kSoundLevel);
    EXPECT_EQ(Joined(app::ValidateScenes({"CellBlock", "Main"})), "");
}

// Paths count from 0 in file order: in CellBlock, Ground is objects[0], Markers 1, Route 2, Label
// 3 and Activities 4, so adding or moving an object shifts the expected lines. Buried has y = -2
// and the floor's top is at -0.5 + 1 / 2 = 0, hence "2 under".
TEST_F(Validate, EachFaultIsPrintedWithItsFileAndJsonPath) {
    Write("Main", kGameplay);
    Write("CellBlock", R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Markers", "children": [{"name": "Start", "position": [1, 0, 1]}, {"name": "Buried", "position": [3, -2, 3]}]},
      {"name": "Route", "components": [{"type": "WayPointGenerator", "waypoints": []}]},
      {"name": "Label", "components": [{"type": "Text"}, {"type": "LocalizedText", "term": "Sing a song"}]},
      {"name": "Activities", "components": [{"type": "ActivityManager", "Activity": [
         {"Index": 0, "Activity": "Activities/First"}, {"Index": 5, "Activity": "Activities/First"}]}],
       "children": [{"name": "First", "components": [{"type": "Activity", "Objective": "Dig a tunnel",
         "OnInit": [{"target": "Activities", "component": "ActivityManager", "method": "SetInfoTxt", "args": ["No such hint"]}]}]}]}
    ]})");
    // One wrong index shows from both sides: Main's level 0 is CellBlock, not Yard, and its level
    // 1 is Yard, which has no activity of index 1.
    Write("Yard", R"({"objects": [{"name": "Activities", "components": [{"type": "ActivityManager", "Activity": [{"Index": 0}]}]}]})");
    // The route in CellBlock is empty, so a waypoint that names no object needs a scene of its
    // own.
    Write("CellBlockBroken", R"({"objects": [{"name": "Route", "components": [{"type": "WayPointGenerator", "waypoints": ["Missing/Marker"]}]}]})");
    std::ofstream(dir_.path() + "/scenes/Yard.nav") << "not a navigation file";

    const std::string out = Joined(app::ValidateScenes({"Main", "CellBlock", "Yard", "CellBlockBroken"}));
    const std::string level1 = File("CellBlock") + ": ", level2 = File("Yard") + ": ", main = File("Main") + ": ";
    const std::string expected[] = {
        level1 + "$.objects[1].children[1]: 'Markers/Buried' sits 2 under the floor 'Ground'",
        level1 + "$.objects[2].components[0].waypoints: the waypoint route has no waypoints",
        level1 + "$.objects[3].components[1].term: the localization term 'Sing a song' is missing in Arabic, English, Russian, Spanish",
        level1 + "$.objects[4].children[0].components[0].OnInit[0].args[0]: the localization term 'No such hint' is missing",
        level1 + "$.objects[4].children[0].components[0].Objective: the localization term 'Dig a tunnel' is missing",
        level1 + "$.objects[4].components[0].Activity[1].Index: activity index 5 has no level: SceneHandler.Levels of Main has 3 entries",
        level2 + "$.objects[0].components[0].Activity[0].Index: activity index 0 has no level: level 0 of Main loads 'CellBlock', not this scene",
        main + "$.objects[0].components[0].Levels[1]: level 1 loads 'Yard', which has no activity of index 1",
        main + "$.objects[0].components[0].Levels[2].SceneName: the level scene 'Nowhere' is not in the build list",
        dir_.path() + "/scenes/Yard.nav: $: the baked navigation is refused",
        File("CellBlockBroken") + ": $.objects[0].components[0].waypoints[0]",
    };
    // Substring searches leave the order of the problems, and any further ones, unchecked; an
    // expected text may be just part of its line.
    for (const std::string& line : expected) EXPECT_NE(out.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << out;
    EXPECT_EQ(out.find("Markers/Start"), std::string::npos) << "a marker on the floor is fine:\n" << out;
}

// A baked file matches the scene it was baked from, and no longer once the floor changes.
TEST_F(Validate, ABakedNavigationFileMustMatchItsScene) {
    Write("CellBlock", kSoundLevel);
    // An assertion, because without a baked file the next check would find no ".nav" and pass for
    // nothing.
    ASSERT_EQ(platform::BakeNavigationCommand("CellBlock"), 0);
    EXPECT_EQ(Joined(app::ValidateScenes({"CellBlock"})).find(".nav"), std::string::npos);
    // 11 is the length of the replaced text, the floor's size. The floor now reaches 15 instead of
    // 20 along x, still under both markers (x = 1 and 5), while the baked file stays as it was.
    std::string moved = kSoundLevel;
    moved.replace(moved.find("[40, 1, 40]"), 11, "[30, 1, 40]");
    Write("CellBlock", moved);
    EXPECT_NE(Joined(app::ValidateScenes({"CellBlock"}))
                  .find(dir_.path() + "/scenes/CellBlock.nav: $: the baked navigation does not match scene 'CellBlock'"),
              std::string::npos);
}

TEST_F(Validate, TheCommandExitsNonZeroOnAnyProblemAndNamesAMissingScene) {
    Write("CellBlock", kSoundLevel);
    testsupport::TempDir out;
    std::FILE* o = std::fopen((out.path() + "/out").c_str(), "w+");
    std::FILE* e = std::fopen((out.path() + "/err").c_str(), "w+");
    EXPECT_EQ(app::ValidateCommand({"CellBlock", "Gone"}, {o, e}), 1);
    // Closing flushes the buffered output, which has to be in the file before it is read back.
    std::fclose(o);
    std::fclose(e);
    std::ifstream err(out.path() + "/err");
    const std::string text((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(text.find(File("Gone") + ": $: no such scene file"), std::string::npos) << text;
    // Equal first and last positions mean a single occurrence; the check above covers the case of
    // none, where both are npos.
    EXPECT_EQ(text.find(File("Gone")), text.rfind(File("Gone"))) << "named once:\n" << text;
}

// Runs without the fixture, so on the project's own root. PrintToString renders an empty vector as
// "{}" and otherwise puts the problems into the failure message.
TEST(ValidateProject, EveryBuildSceneOfTheProjectPasses) {
    EXPECT_EQ(testing::PrintToString(app::ValidateScenes({})), "{}");
}

}  // namespace
