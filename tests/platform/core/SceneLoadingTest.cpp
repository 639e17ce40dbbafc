// Scene manager: build list, single and additive loads, asynchronous loads
// held at 0.9, the active scene and the scene-loaded notification.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Reflection.h"
#include "platform/core/RunFailures.h"
#include "platform/core/SceneLoading.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// An asset folder with a build list of three tiny scenes.
class SceneFolder {
public:
    // The old root is kept as a string of its own before anything changes. The folder is filled
    // first and made the root afterwards, so nothing can look for a scene in a half-written
    // folder.
    SceneFolder() : old_(Assets::Root()) {
        const std::string root = dir_.path();
        std::filesystem::create_directories(root + "/scenes");
        std::filesystem::copy(old_ + "/config", root + "/config", std::filesystem::copy_options::recursive);
        // The same list is passed to the project settings below; keep the two alike when adding a
        // scene. A scene's place in it is its build index: First 0, Second 1, Broken 2.
        std::ofstream(root + "/build.json") << R"({"scenes": ["First", "Second", "Broken"]})";
        std::ofstream(root + "/scenes/First.scene.json") << R"({"objects": [{"name": "OfFirst"}]})";
        std::ofstream(root + "/scenes/Second.scene.json") << R"({"objects": [{"name": "OfSecond"}]})";
        // Valid JSON with a number where the name must be text, so it parses and is refused only
        // when the objects are read.
        std::ofstream(root + "/scenes/Broken.scene.json") << R"({"objects": [{"name": 5}]})";
        Assets::SetRoot(root);
        saved_ = ProjectSettings::Current();
        ProjectSettings settings;
        std::string error;
        ProjectSettings::FromJson(Json::parse(R"({"tags": ["Player"]})"),
                                  Json::parse(R"({"scenes": ["First", "Second", "Broken"]})"), settings, error);
        ProjectSettings::SetCurrent(settings);
    }
    // The body runs before the members are destroyed, so the root points back to the old folder
    // while dir_ still exists.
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

// A new fixture is built for each test, so no scene or log entry in world carries over from one
// test to the next.
class Scenes : public ::testing::Test {
protected:
    // Must stay above world: members are built in this order, so the world starts with the
    // temporary root and settings in place, and is gone before they are restored.
    SceneFolder folder;
    testsupport::TestWorld world;
};

TEST_F(Scenes, LoadSceneTakesEffectAtTheEndOfTheFrameAndReplacesTheCurrentOne) {
    // True means only that the request was accepted. The object is still missing until the frame
    // has run, so code after a load can go on using the current scene.
    ASSERT_TRUE(SceneLoading::Load("First"));
    EXPECT_EQ(world.engine().FindSceneObject("OfFirst"), nullptr);
    world.Frame();
    EXPECT_NE(world.engine().FindSceneObject("OfFirst"), nullptr);
    EXPECT_EQ(SceneLoading::ActiveScene()->GetName(), "First");
    EXPECT_EQ(SceneLoading::ActiveScene()->GetBuildIndex(), 0);
    // The index overload: 1 is Second. With no mode given, the load replaces what is there, so
    // OfFirst has to vanish.
    ASSERT_TRUE(SceneLoading::Load(1));
    world.Frame();
    EXPECT_EQ(world.engine().FindSceneObject("OfFirst"), nullptr);
    EXPECT_NE(world.engine().FindSceneObject("OfSecond"), nullptr);
}

TEST_F(Scenes, AdditiveLoadsKeepTheActiveScene) {
    SceneLoading::Load("First");
    world.Frame();
    std::vector<std::string> loaded;
    // Added after First has loaded, so it hears of Second alone. The plus sign records that the
    // mode passed on was Additive.
    SceneLoading::Loaded().Add([&](Scene* s, LoadMode m) {
        loaded.push_back(s->GetName() + (m == LoadMode::Additive ? "+" : ""));
    });
    SceneLoading::Load("Second", LoadMode::Additive);
    world.Frame();
    EXPECT_NE(world.engine().FindSceneObject("OfFirst"), nullptr);
    EXPECT_NE(world.engine().FindSceneObject("OfSecond"), nullptr);
    EXPECT_EQ(SceneLoading::ActiveScene()->GetName(), "First");
    EXPECT_EQ(loaded, std::vector<std::string>{"Second+"});
    // New objects go into the active scene, so switching it changes where Create puts "New",
    // although both scenes stay loaded.
    SceneLoading::MakeActive(SceneLoading::FindByName("Second"));
    EXPECT_EQ(SceneObject::Create("New").GetScene()->GetName(), "Second");
}

TEST_F(Scenes, AsyncProgressStopsAtNineTenthsUntilActivationIsAllowed) {
    auto op = SceneLoading::LoadAsync("Second");
    ASSERT_TRUE(op);
    // Has to be set before the next frame, or the load could activate as soon as it is ready. Five
    // frames then show that it is waiting and not merely slow.
    op->activateWhenReady = false;
    world.Frames(5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(world.engine().FindSceneObject("OfSecond"), nullptr);
    op->activateWhenReady = true;
    world.Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_NE(world.engine().FindSceneObject("OfSecond"), nullptr);
}

TEST_F(Scenes, UnknownScenesAndBadIndicesAreRefusedWithAMessage) {
    // No frame runs in this test: names and indices are checked during the call, and the message
    // is already in the log when it returns. With three scenes, valid indices are 0 to 2, so 7 is
    // refused.
    EXPECT_FALSE(SceneLoading::Load("Nowhere"));
    EXPECT_TRUE(world.log().HasContaining("Scene 'Nowhere' couldn't be loaded"));
    EXPECT_FALSE(SceneLoading::Load(7));
    EXPECT_TRUE(world.log().HasContaining("invalid scene build index 7"));
    EXPECT_EQ(SceneLoading::LoadAsync("Nowhere"), nullptr);
}

TEST_F(Scenes, ABrokenSceneFileIsRefusedAndTheCurrentSceneStays) {
    SceneLoading::Load("First");
    world.Frame();
    // Broken is in the build list, so its name is fine and the failure comes from its contents.
    // Even a replacing load must leave OfFirst alone when the new scene can't be read.
    SceneLoading::Load("Broken");
    world.Frame();
    EXPECT_NE(world.engine().FindSceneObject("OfFirst"), nullptr);
    EXPECT_TRUE(world.log().HasContaining("Broken.scene.json: $.objects[0].name: expected a text"));
    auto op = SceneLoading::LoadAsync("Broken");
    world.Frames(2);
    // A failed load also counts as done, so code that waits for IsDone must ask Failed before it
    // relies on the scene.
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
}

// Loads requested while the game runs count as run failures; a load made at
// once (start-up, tools) reports its problems to its caller instead.
TEST_F(Scenes, FailedLoadsDuringTheRunAreCounted) {
    RunFailureCounts counts;
    world.engine().AddService(std::make_unique<RunFailures>(counts), false);
    // Reads the count afresh at each call, so the checks below follow it from 0 to 5.
    const auto failedLoads = [&] { return counts.Count(RunFailureKind::SceneLoad); };
    SceneLoading::Load("First");
    world.Frame();
    EXPECT_EQ(failedLoads(), 0);
    SceneLoading::Load("Nowhere", LoadMode::Additive);
    SceneLoading::Load(7);
    SceneLoading::LoadAsync("Nowhere");
    // No frame is needed here: the three requests are refused, and counted, within the calls
    // themselves.
    EXPECT_EQ(failedLoads(), 3) << "names and indices outside the build list";
    SceneLoading::Load("Broken", LoadMode::Additive);
    world.Frame();
    // This failure is counted once the frame has run, since the request itself named a listed
    // scene.
    EXPECT_EQ(failedLoads(), 4);
    auto op = SceneLoading::LoadAsync("Broken", LoadMode::Additive);
    world.Frames(2);
    ASSERT_TRUE(op->Failed());
    EXPECT_EQ(failedLoads(), 5);
    EXPECT_EQ(SceneLoading::LoadNow("Broken", LoadMode::Additive, nullptr), nullptr);
    EXPECT_EQ(failedLoads(), 5);
    // The total equals the number of failed scene loads, so none of them was also counted under
    // another kind.
    EXPECT_EQ(counts.Total(), 5);
}
