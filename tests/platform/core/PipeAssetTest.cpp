// Asset files that are not files: a named pipe where a scene file, a
// template, an animation controller or an input timeline should be is refused
// at once, naming the file, instead of blocking the run forever.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/SceneLoading.h"
#include "platform/input/InputTimeline.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Sets up a temporary asset root with a copy of the configuration and empty asset folders, then
// places named pipes where asset files belong. Each test hands such a pipe to a loader and expects
// a failure that says "named pipe". Opening a pipe for reading normally blocks until a writer
// appears, and none does here, so a loader that simply opened it would hang. The asset root is
// shared state, so it is put back after each test.
class PipeAssets : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(old_ + "/config", dir_.path() + "/config", std::filesystem::copy_options::recursive);
        for (const char* folder : {"scenes", "templates", "animators"})
            std::filesystem::create_directories(dir_.path() + "/" + folder);
        Assets::SetRoot(dir_.path());
    }
    void TearDown() override { Assets::SetRoot(old_); }
    std::string Pipe(const std::string& relative) {
        const std::string path = dir_.path() + "/" + relative;
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        return path;
    }

    // Read while the fixture is constructed, before SetUp changes the root; SetUp copies the
    // configuration from it and TearDown restores it.
    std::string old_ = Assets::Root();
    testsupport::TempDir dir_;
    testsupport::TestWorld world;
};

}  // namespace

TEST_F(PipeAssets, ASceneFileThatIsAPipeIsRefusedWithItsPath) {
    const std::string path = Pipe("scenes/Stuck.scene.json");
    std::vector<LoadProblem> problems;
    EXPECT_EQ(SceneLoading::LoadNow("Stuck", LoadMode::Replace, &problems), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    const std::string text = problems[0].ToString();
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find("named pipe"), std::string::npos) << text;
}

TEST_F(PipeAssets, ATemplateThatIsAPipeIsAProblemOfTheSceneUsingIt) {
    Pipe("templates/Stuck.template.json");
    // The scene text itself is sound. The template's failure has to surface in the problem list of
    // the scene that names it.
    const auto problems = world.LoadProblems(R"({"objects": [{"template": "Stuck", "name": "S"}]})");
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("named pipe"), std::string::npos) << problems[0];
}

TEST_F(PipeAssets, TextAssetsAndTimelinesThatArePipesAreRefused) {
    const std::string controller = Pipe("animators/Stuck.controller.json");
    std::string text, error;
    EXPECT_FALSE(Assets::ReadText(controller, text, error));
    EXPECT_NE(error.find("named pipe"), std::string::npos) << error;

    const std::string timeline = Pipe("Stuck.input.json");
    EXPECT_EQ(InputTimeline::LoadFile(timeline, error), nullptr);
    EXPECT_NE(error.find("named pipe"), std::string::npos) << error;
}
