// Scene manager: build list, single and additive loads, asynchronous loads
// held at 0.9, the active scene and the scene-loaded notification.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// An asset folder with a build list of three tiny scenes.
class SceneFolder {
public:
    // Sets up a private asset root in a fixed order: keep the old root, copy the config, write the
    // scenes, and only then switch. The scene manager finds scenes by name below whichever root is
    // set.
    SceneFolder() : old_(Assets::Root()) {
        const std::string root = dir_.path();
        std::filesystem::create_directories(root + "/scenes");
        std::filesystem::copy(old_ + "/config", root + "/config", std::filesystem::copy_options::recursive);
        std::ofstream(root + "/build.json") << R"({"scenes": ["First", "Second", "Broken"]})";
        std::ofstream(root + "/scenes/First.scene.json") << R"({"objects": [{"name": "OfFirst"}]})";
        std::ofstream(root + "/scenes/Second.scene.json") << R"({"objects": [{"name": "OfSecond"}]})";
        // The name is a number, so the text parses as JSON but fails when the object is read. This
        // gives the tests a scene that is listed and yet can't be loaded.
        std::ofstream(root + "/scenes/Broken.scene.json") << R"({"objects": [{"name": 5}]})";
        Assets::SetRoot(root);
        // Taken before SetCurrent replaces the settings; the destructor needs this copy to put
        // them back for later tests.
        saved_ = ProjectSettings::Current();
        ProjectSettings settings;
        std::string error;
        // The build list is given here in memory as well as in build.json, so a change to one
        // needs the same change in the other.
        ProjectSettings::FromJson(Json::parse(R"({"tags": ["Player"]})"),
                                  Json::parse(R"({"scenes": ["First", "Second", "Broken"]})"), settings, error);
        ProjectSettings::SetCurrent(settings);
    }
    ~SceneFolder() {
        Assets::SetRoot(old_);
        ProjectSettings::SetCurrent(saved_);
    }

private:
    testsupport::TempDir dir_;
    std::string old_;
    ProjectSettings saved_;
};

}  // namespace

class Scenes : public ::testing::Test {
protected:
    // Declared before world so that it is built first and destroyed last; the world then lives
    // wholly within the temporary root and settings.
    SceneFolder folder;
    testsupport::TestWorld world;
};

TEST_F(Scenes, LoadSceneTakesEffectAtTheEndOfTheFrameAndReplacesTheCurrentOne) {
    // Loading is only requested here. The lookup before the frame finds nothing, and the one after
    // it succeeds.
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    EXPECT_EQ(world.engine().FindGameObject("OfFirst"), nullptr);
    world.Frame();
    EXPECT_NE(world.engine().FindGameObject("OfFirst"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "First");
    EXPECT_EQ(SceneManager::GetActiveScene()->GetBuildIndex(), 0);
    // Index 1 is the second entry of the build list. The default mode drops the objects of the
    // scene loaded before.
    ASSERT_TRUE(SceneManager::LoadScene(1));
    world.Frame();
    EXPECT_EQ(world.engine().FindGameObject("OfFirst"), nullptr);
    EXPECT_NE(world.engine().FindGameObject("OfSecond"), nullptr);
}

TEST_F(Scenes, AdditiveLoadsKeepTheActiveScene) {
    SceneManager::LoadScene("First");
    world.Frame();
    std::vector<std::string> loaded;
    // First is already loaded when this listener is added, so exactly one entry is expected:
    // "Second+", the plus sign standing for additive mode.
    SceneManager::sceneLoaded().Add([&](Scene* s, LoadSceneMode m) {
        loaded.push_back(s->GetName() + (m == LoadSceneMode::Additive ? "+" : ""));
    });
    SceneManager::LoadScene("Second", LoadSceneMode::Additive);
    world.Frame();
    EXPECT_NE(world.engine().FindGameObject("OfFirst"), nullptr);
    EXPECT_NE(world.engine().FindGameObject("OfSecond"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "First");
    EXPECT_EQ(loaded, std::vector<std::string>{"Second+"});
    // An additive load doesn't change the active scene by itself; this call does, and objects
    // created afterwards belong to Second.
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("Second"));
    EXPECT_EQ(GameObject::Create("New").GetScene()->GetName(), "Second");
}

TEST_F(Scenes, AsyncProgressStopsAtNineTenthsUntilActivationIsAllowed) {
    auto op = SceneManager::LoadSceneAsync("Second");
    ASSERT_TRUE(op);
    // Cleared before a frame runs, so the load gets ready but holds at 0.9 with none of its
    // objects visible. Setting it again lets a single frame finish the job.
    op->allowSceneActivation = false;
    world.Frames(5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(world.engine().FindGameObject("OfSecond"), nullptr);
    op->allowSceneActivation = true;
    world.Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_NE(world.engine().FindGameObject("OfSecond"), nullptr);
}

TEST_F(Scenes, UnknownScenesAndBadIndicesAreRefusedWithAMessage) {
    // Refused within the call, with no frame run. The asynchronous form reports the same case by
    // returning null, so its result must be tested before use.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_TRUE(world.log().HasContaining("Scene 'Nowhere' couldn't be loaded"));
    EXPECT_FALSE(SceneManager::LoadScene(7));
    EXPECT_TRUE(world.log().HasContaining("invalid scene build index 7"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
}

TEST_F(Scenes, ABrokenSceneFileIsRefusedAndTheCurrentSceneStays) {
    SceneManager::LoadScene("First");
    world.Frame();
    // The name is listed, so the fault lies in the file's contents. First must survive, which
    // means the old scene can't be given up before the new one has been read.
    SceneManager::LoadScene("Broken");
    world.Frame();
    EXPECT_NE(world.engine().FindGameObject("OfFirst"), nullptr);
    EXPECT_TRUE(world.log().HasContaining("Broken.scene.json: $.objects[0].name: expected a text"));
    auto op = SceneManager::LoadSceneAsync("Broken");
    world.Frames(2);
    // Done and failed are both true here: IsDone says that the operation has ended, not that the
    // scene is there.
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
}
