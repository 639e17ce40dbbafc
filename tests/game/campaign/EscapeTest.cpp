// The last level, played from "Main" with a save at its activity: three
// guards come out of the armory after the player and a fourth through the
// yard fence; outrun, they are stopped at the gate and the closing cutscene
// walks the player out; caught, they beat him until the activity fails and
// the restart plays the level again. The last activity's complete panel
// offers no next button, and leaving it keeps the save where the campaign
// ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/Activity.h"
#include "game/core/ActivityManager.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/SaveLoadData.h"
#include "game/core/UIManager.h"
#include "game/guards/AIController.h"
#include "game/guards/CharacterHealth.h"
#include "game/player/ControllerInputManager.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"
#include "platform/input/InputTimeline.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/timeline/TimelineCueReceiver.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

constexpr int kEscape = 4;
constexpr int kCoinsBefore = 1200;
constexpr float kGateZ = 32.0f;
constexpr float kFenceX = 3.0f;  // the yard fence, with its opening halfway
const std::array<const char*, 4> kGuards = {"Squad/Guard 1", "Squad/Guard 2", "Squad/Guard 3", "Squad/Guard 4"};
const char* const kFlanker = "Squad/Guard 4";  // comes across the yard

bool Active(const std::string& path) { return Engine::Current().FindSceneObject(path) != nullptr; }

SceneObject& At(const std::string& path) {
    SceneObject* go = Engine::Current().FindSceneObject(path);
    if (!go) throw std::runtime_error("no active object " + path);
    return *go;
}

std::string Visible(const std::string& path) { return At(path).GetComponent<Text>()->GetText(); }

class Escape : public ::testing::Test {
protected:
    // A save at the escape (the campaign's highest unlocked activity), "Main"
    // started on it and played until the level is loaded beside it.
    void SetUp() override {
        game::GameData d;
        d.Activity = kEscape;
        d.UnlockActivity = kEscape;
        d.m_PlayerData->PlayerCoins = kCoinsBefore;
        ASSERT_TRUE(game::SaveLoadData::SaveData(d));
        StartMain();
    }

    void StartMain() {
        std::vector<LoadProblem> problems;
        ASSERT_NE(SceneLoading::LoadNow("Main", LoadMode::Replace, &problems), nullptr);
        for (const auto& p : problems) ADD_FAILURE() << p.ToString();
        WaitForLevel();
    }

    void WaitForLevel() {
        for (int i = 0; i < 10 * 60 && !SceneLoading::FindByName("Escape"); ++i) world.Frame();
        level = SceneLoading::FindByName("Escape");
        ASSERT_NE(level, nullptr);
        loadedAt = world.engine().UnscaledTime();
        world.Frames(2);
    }

    void Play(const std::string& file) {
        std::string error;
        timeline = InputTimeline::LoadFile(std::string(TAVREL_SOURCE_DIR) + "/assets/input/" + file, error);
        ASSERT_TRUE(timeline) << error;
        timeline->Install(world.engine());
    }

    SceneObject& Player() { return game::GameManager::Instance()->Player->GetSceneObject(); }
    Vector3 PlayerAt() { return Player().GetTransform().GetPosition(); }
    game::AIController& Brain(const char* guard) { return *At(guard).GetComponent<game::AIController>(); }
    TimelineDirector& Director() { return *At("Cutscene").GetComponent<TimelineDirector>(); }

    // Plays until the closing cutscene starts (or `seconds` pass), and checks
    // on the way that the guards, once out, hunt the player but never reach him.
    struct Chase {
        double squadOutAt = -1;
        std::string shot;                    // the camera live when the squad came out
        bool controlsDuringTheShot = true;
        double controlsBackAfter = -1;       // seconds after the squad came out
        float closest = 1e9f;    // nearest any guard came, all the way
        float flankerClosest = 1e9f;
        float flankerOutAtZ = 1e9f;  // where the player was when the yard guard came out
        bool flankerThroughTheFence = false;
        float gapAtGate = 1e9f;  // nearest guard when the player reached the gate
        float guardOneStartZ = 0;
        bool alwaysTargetingThePlayer = true;
        float healthAtGate = 0;
    };
    Chase RunToTheGate(double seconds) {
        Chase c;
        const double start = world.engine().UnscaledTime();
        while (!Director().IsPlaying() && world.engine().UnscaledTime() - start < seconds) {
            world.Frame();
            if (!Active(kGuards[0])) continue;
            if (c.squadOutAt < 0) {
                c.squadOutAt = world.engine().UnscaledTime() - loadedAt;
                c.guardOneStartZ = At(kGuards[0]).GetTransform().GetPosition().z;
                c.controlsDuringTheShot = Player().GetComponent<game::ControllerInputManager>()->CanControl;
                if (VirtualCamera* live = CameraService::Of(world.engine()).ChooseLive()) c.shot = live->GetSceneObject().GetName();
                continue;
            }
            if (c.controlsBackAfter < 0 && Player().GetComponent<game::ControllerInputManager>()->CanControl)
                c.controlsBackAfter = world.engine().UnscaledTime() - loadedAt - c.squadOutAt;
            for (const char* g : kGuards) {
                if (!Active(g)) continue;
                const Vector3 at = At(g).GetTransform().GetPosition();
                c.closest = std::min(c.closest, glm::distance(Vector3(at.x, 0, at.z), Vector3(PlayerAt().x, 0, PlayerAt().z)));
                if (Brain(g).target.Get() != &Player().GetTransform()) c.alwaysTargetingThePlayer = false;
            }
            if (!Active(kFlanker)) continue;
            if (c.flankerOutAtZ > 1e8f) c.flankerOutAtZ = PlayerAt().z;
            const Vector3 f = At(kFlanker).GetTransform().GetPosition();
            c.flankerClosest = std::min(c.flankerClosest, glm::distance(Vector3(f.x, 0, f.z), Vector3(PlayerAt().x, 0, PlayerAt().z)));
            if (f.x < kFenceX) c.flankerThroughTheFence = true;
        }
        for (const char* g : kGuards)
            if (Active(g)) c.gapAtGate = std::min(c.gapAtGate, glm::distance(At(g).GetTransform().GetPosition(), PlayerAt()));
        c.healthAtGate = Player().GetComponent<game::CharacterHealth>()->currentHealth;
        return c;
    }

    testsupport::TestWorld world;
    Scene* level = nullptr;
    double loadedAt = 0;  // engine time when the level scene was there
    std::unique_ptr<InputTimeline> timeline;
};

// The runs are played from a few start frames (the timeline installed that
// many frames after the level loaded), so they do not hang on one exact frame.
class EscapeRun : public Escape, public ::testing::WithParamInterface<int> {
protected:
    void PlayFromStartFrame(const std::string& file) {
        world.Frames(GetParam());
        Play(file);
    }
};

}  // namespace

TEST_P(EscapeRun, OutrunsTheGuardsToTheGateWalksOutInTheCutsceneAndEndsTheCampaign) {
    EXPECT_EQ(world.log().CountContaining("built in memory"), 0u) << "the baked navigation matches the level";
    ASSERT_NE(NavigationWorld::Of(world.engine()).MeshOf(*level), nullptr);
    EXPECT_TRUE(world.log().Has("Activity4"));
    EXPECT_NEAR(PlayerAt().x, -4.0f, 1e-3f) << "placed at the armory door";
    EXPECT_NEAR(PlayerAt().z, -22.0f, 1e-3f);
    EXPECT_FALSE(Active(kGuards[0])) << "the guards come out when the activity starts";
    PlayFromStartFrame("EscapeWin.json");

    const Chase chase = RunToTheGate(30.0);
    ASSERT_TRUE(Director().IsPlaying()) << "reaching the gate plays the closing cutscene";
    EXPECT_NEAR(chase.squadOutAt, 2.5, 0.1) << "the squad is let out by the activity's start";
    EXPECT_EQ(chase.shot, "Armory Shot") << "in a shot of the armory door";
    EXPECT_FALSE(chase.controlsDuringTheShot);
    EXPECT_NEAR(chase.controlsBackAfter, 1.6, 0.1) << "the run starts when the shot ends";
    EXPECT_TRUE(chase.alwaysTargetingThePlayer);
    EXPECT_GT(At(kGuards[0]).GetTransform().GetPosition().z - chase.guardOneStartZ, 30.0f) << "the guards ran after him";
    EXPECT_LT(chase.gapAtGate, 30.0f) << "they kept up";
    EXPECT_GT(chase.flankerOutAtZ, -13.5f) << "the yard guard is let out as the player crosses the alarm line";
    EXPECT_LT(chase.flankerOutAtZ, -11.0f);
    EXPECT_TRUE(chase.flankerThroughTheFence) << "he comes through the fence opening";
    EXPECT_LT(chase.flankerClosest, 6.0f) << "a close call";
    EXPECT_GT(chase.closest, Brain(kGuards[0]).StoppingDistance) << "but never within a guard's reach";
    EXPECT_FLOAT_EQ(chase.healthAtGate, 100.0f);
    EXPECT_GT(PlayerAt().z, 27.0f);
    for (const char* g : kGuards) EXPECT_TRUE(Brain(g).Stop) << g << " is stopped at the gate";
    EXPECT_FALSE(Active("Gate/Reached")) << "the gate plays its cutscene once";

    // The cutscene: controls away, the overlay up, the gate shut until its cue.
    world.Frame();
    auto& input = *Player().GetComponent<game::ControllerInputManager>();
    EXPECT_FALSE(input.CanControl);
    EXPECT_TRUE(Active("Cutscene/Events"));
    EXPECT_TRUE(Active("CutsceneCanvas/Skip"));
    EXPECT_TRUE(Active("CutsceneCanvas/Overlay"));
    EXPECT_TRUE(Director().BindingProblems().empty());
    EXPECT_TRUE(Active("Gate/Door"));
    CameraService& cameras = CameraService::Of(world.engine());
    EXPECT_EQ(cameras.OverrideCamera(), At("Cutscene/Cameras/Tower Shot").GetComponent<VirtualCamera>());
    world.Seconds(1.2);
    EXPECT_FALSE(Active("Gate/Door")) << "the gate opens on its cue";
    EXPECT_LT(PlayerAt().z, kGateZ) << "the player waits for it";
    world.Seconds(3.0);
    EXPECT_EQ(cameras.OverrideCamera(), At("Cutscene/Cameras/Road Shot").GetComponent<VirtualCamera>());
    EXPECT_FALSE(Active("HUD/CompletePanel"));
    world.Seconds(4.0);

    // Out on the road with the gate shut behind him; the activity completes
    // two seconds after the cutscene, as the campaign's last.
    EXPECT_EQ(Director().State(), DirectorState::Stopped);
    EXPECT_TRUE(input.CanControl);
    EXPECT_TRUE(Active("Gate/Door")) << "the gate shuts behind him";
    EXPECT_GT(PlayerAt().z, kGateZ + 4.0f);
    EXPECT_FALSE(Active("CutsceneCanvas/Overlay"));
    EXPECT_FALSE(Active("HUD/CompletePanel"));
    EXPECT_EQ(Visible("HUD/Hint"), "You're outside the walls. You're free.");
    world.Seconds(2.2);
    ASSERT_TRUE(Active("HUD/CompletePanel"));
    EXPECT_FALSE(Active("HUD/CompletePanel/NextButton")) << "no next activity after the last one";
    EXPECT_EQ(Visible("HUD/CompletePanel/Reward"), "X1000");
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_NE(UiPress::ByPath("HUD/CompletePanel/NextButton"), "") << "the hidden next button cannot be pressed";

    // The save holds the last activity, now fully unlocked, and the reward shown.
    auto saved = game::SaveLoadData::LoadData();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Activity, kEscape);
    EXPECT_EQ(saved->UnlockActivity, kEscape + 1);
    EXPECT_EQ(saved->m_PlayerData->PlayerCoins, kCoinsBefore + 1000);
    EXPECT_EQ(world.log().ErrorCount(), 0u);
    EXPECT_FALSE(world.log().HasContaining("Animator on 'Player'")) << "the cutscene's states and parameters exist";

    // The way out is the main menu, where the timeline's last tap goes; the
    // save is unchanged by it.
    for (int i = 0; i < 5 * 60 && Time::GetTimeScale() == 0.0f; ++i) world.Frame();
    EXPECT_EQ(Time::GetTimeScale(), 1.0f) << "the home button leaves the frozen panel";
    EXPECT_EQ(timeline->FailedClicks(), 0);
    world.Seconds(4.0);
    EXPECT_NE(SceneLoading::FindByName("MainMenu"), nullptr);
    EXPECT_EQ(SceneLoading::FindByName("Escape"), nullptr);
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, kEscape);
}

TEST_F(Escape, SkippingTheCutsceneStillOpensAndShutsTheGateAndCompletesTheActivity) {
    Prefs::SetInt("T_Toturial", 1);  // the campaign's first cutscene was the cell's
    Play("EscapeWin.json");
    const Chase chase = RunToTheGate(30.0);
    ASSERT_TRUE(Director().IsPlaying());
    EXPECT_GT(chase.closest, Brain(kGuards[0]).StoppingDistance);
    world.Seconds(0.5);
    EXPECT_TRUE(Active("CutsceneCanvas/Overlay"));
    EXPECT_FALSE(Active("CutsceneCanvas/Overlay/Hint")) << "the skip hint is for the first cutscene only";
    EXPECT_TRUE(Active("Gate/Door"));
    std::vector<std::string> gate;  // the door's states after each cue, in order
    auto& cues = *At("Cutscene").GetComponent<TimelineCueReceiver>();
    for (auto& cue : cues.cues) cue.action.AddListener([&gate] { gate.push_back(Active("Gate/Door") ? "shut" : "open"); });

    ASSERT_EQ(UiPress::ByPath("CutsceneCanvas/Overlay/SkipBig"), "");
    EXPECT_DOUBLE_EQ(Director().GetTime(), Director().Duration() - static_cast<double>(0.1f));
    EXPECT_EQ(gate, (std::vector<std::string>{"open", "shut"})) << "both cues the skip jumped over fired, in order";
    EXPECT_TRUE(Active("Gate/Door"));
    EXPECT_FALSE(Active("CutsceneCanvas/Overlay"));
    world.Seconds(0.3);
    EXPECT_EQ(Director().State(), DirectorState::Stopped);
    EXPECT_GT(PlayerAt().z, kGateZ + 4.0f) << "outside, where the walk ends";
    EXPECT_FALSE(Active("HUD/CompletePanel"));
    world.Seconds(2.1);
    EXPECT_TRUE(Active("HUD/CompletePanel"));
    EXPECT_FALSE(Active("HUD/CompletePanel/NextButton"));
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}

TEST_P(EscapeRun, CaughtTheLoseTimelineIsBeatenFailsOnceAndRestartPlaysTheLevelAgain) {
    auto& activity = *FindFirst<game::Activity>();
    int failed = 0, completed = 0;
    activity.OnFailed.AddListener([&] { ++failed; });
    activity.OnComplete.AddListener([&] { ++completed; });
    auto& health = *Player().GetComponent<game::CharacterHealth>();
    PlayFromStartFrame("EscapeLose.json");

    double caughtAt = -1;
    std::vector<float> healthSteps;
    for (int frame = 0; frame < 60 * 60 && failed == 0; ++frame) {
        world.Frame();
        if (healthSteps.empty() ? health.currentHealth < 100.0f : health.currentHealth < healthSteps.back())
            healthSteps.push_back(health.currentHealth);
        if (caughtAt < 0 && Active(kGuards[0])) {
            for (const char* g : kGuards)
                if (Active(g) && Brain(g).Arrived() && Brain(g).target.Get() == &Player().GetTransform())
                    caughtAt = world.engine().UnscaledTime();
        }
    }
    ASSERT_EQ(failed, 1) << "beaten to death";
    EXPECT_GT(caughtAt - loadedAt, 2.5) << "caught after the squad came out";
    EXPECT_GE(healthSteps.size(), 3u) << "beaten, blow by blow";
    EXPECT_TRUE(health.IsDead);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(Director().IsPlaying());
    EXPECT_LT(PlayerAt().z, 0.0f) << "far from the gate";
    EXPECT_TRUE(Active("HUD/FailedPanel"));
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    world.Seconds(3.0);
    EXPECT_EQ(failed, 1) << "the failure is reported once";
    EXPECT_EQ(world.log().ErrorCount(), 0u);

    // The timeline's restart reloads "Main", which loads the escape again
    // from its start.
    world.log().Clear();
    for (int i = 0; i < 20 * 60 && SceneLoading::FindByName("Escape"); ++i) world.Frame();
    EXPECT_EQ(timeline->FailedClicks(), 0);
    WaitForLevel();
    world.Frame();
    EXPECT_TRUE(world.log().Has("Activity4"));
    EXPECT_FALSE(Active("HUD/FailedPanel"));
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    EXPECT_NEAR(PlayerAt().z, -22.0f, 1e-3f);
    auto& fresh = *Player().GetComponent<game::CharacterHealth>();
    EXPECT_FALSE(fresh.IsDead);
    EXPECT_FLOAT_EQ(fresh.currentHealth, 100.0f);
    EXPECT_FALSE(Active(kGuards[0]));
    world.Seconds(3.0);
    EXPECT_TRUE(Active(kGuards[0])) << "the chase starts over";
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, kEscape);
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(StartFrames, EscapeRun, ::testing::Values(0, 13, 37),
                         [](const ::testing::TestParamInfo<int>& info) { return "Frame" + std::to_string(info.param); });
