// The security wing's devices on the real gameplay scene: the activity drops
// a key card in the control room, the player picks it up, walks up the
// corridor under a ceiling camera (which starts the countdown to the alarm
// squad), takes the keypad door's context action on the HUD's shared action
// button, enters a wrong code and then the right one, which opens the door
// and drops the second card; that card opens the armory door's zone, where
// the activity completes.
//
// The player's locomotion is not driven here: the test carries the player's
// body along straight paths at walking speed, and the presses go through the
// interface by object path (as `tavrel run --press`). The level played with
// real input is tests/game/campaign/SecurityWingTest.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "game/core/DataManager.h"
#include "game/player/CameraFocus.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/OrbitCamera.h"
#include "platform/input/InputTimeline.h"
#include "game/security/CardGet.h"
#include "game/security/SecurityCamera.h"
#include "game/security/SecurityCode.h"
#include "platform/audio/AudioLog.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

constexpr float kWalkSpeed = 3.0f;  // units per second

class SecurityWing : public ::testing::Test {
protected:
    void SetUp() override {
        // The gameplay scene without its level loader: the level is loaded here.
        std::ifstream in(SceneLoading::FilePath("Main"));
        std::stringstream text;
        text << in.rdbuf();
        Json main = Json::parse(text.str());
        Json kept = Json::array();
        for (auto& o : main["objects"])
            if (o.value("name", "") != "Levels") kept.push_back(o);
        main["objects"] = kept;
        std::vector<LoadProblem> problems;
        ASSERT_NE(SceneLoading::LoadJson(main, "Main", LoadMode::Replace, &problems), nullptr);
        // The security wing is the third activity of the campaign.
        game::DataManager::Instance()->Data->Activity = 2;
        game::DataManager::Instance()->Data->UnlockActivity = 2;
        Scene* level = SceneLoading::LoadNow("SecurityWing", LoadMode::Additive, &problems);
        for (const auto& p : problems) ADD_FAILURE() << p.ToString();
        ASSERT_NE(level, nullptr);
        SceneLoading::MakeActive(level);
        world.Frame();
    }
    SceneObject& Find(const std::string& path) {
        SceneObject* go = world.engine().FindSceneObject(path);
        if (!go) throw std::runtime_error("no active object " + path);
        return *go;
    }
    bool Active(const std::string& path) { return world.engine().FindSceneObject(path) != nullptr; }
    // Walks the player's body in a straight line to `target`, one frame at a
    // time, and stands there a few frames; stops at once when `until` holds.
    void WalkTo(const Vector3& target, const std::function<bool()>& until = nullptr) {
        Transform& player = Find("Player").GetTransform();
        const float step = kWalkSpeed * static_cast<float>(world.frameTime());
        for (int i = 0; i < 2000 && glm::distance(player.GetPosition(), target) > 1e-3f; ++i) {
            player.SetPosition(MoveTowards(player.GetPosition(), target, step));
            world.Frame();
            if (until && until()) return;
        }
        world.Frames(3);
    }
    void Press(const std::string& path) { ASSERT_EQ(UiPress::ByPath(path), "") << path; }
    void Keys(const std::string& digits) {
        for (char c : digits) Press("KeypadCanvas/Keypad/Keys/Key" + std::string(1, c));
    }
    testsupport::TestWorld world;
};

}  // namespace

TEST_F(SecurityWing, CardKeypadCameraAndSquadPlayTogether) {
    // The activity places the player and, a second later, drops the card in the control room.
    world.Seconds(1.2);
    const Vector3 start = Find("Player").GetTransform().GetPosition();
    EXPECT_NEAR(start.x, 0.0f, 1e-4f);
    EXPECT_NEAR(start.z, 1.0f, 1e-4f);
    auto cards = FindAll<game::CardGet>();
    ASSERT_EQ(cards.size(), 1u);
    SceneObject& card = cards[0]->GetSceneObject();
    EXPECT_NEAR(glm::distance(card.GetTransform().GetPosition(), Vector3(-4.5f, 0, 5)), 0.0f, 1e-4f);
    EXPECT_FALSE(Active("HUD/Controls/ActionButton"));

    // The card: picked up through its trigger, which opens the door's context action.
    WalkTo({0, 0, 5});
    WalkTo({-4.5f, 0, 5});
    EXPECT_FALSE(card.ActiveSelf());
    EXPECT_TRUE(Active("KeypadDoor/Zone"));
    EXPECT_FALSE(Active("HUD/Controls/ActionButton")) << "the button waits for the door";
    WalkTo({0, 0, 5});

    // Up the corridor under the camera: it turns red and the countdown to the squad starts.
    auto& camera = *Find("CorridorCam").GetComponent<game::SecurityCamera>();
    WalkTo({0, 0, 18.5f}, [&] { return camera.CamAnim->GetBool("Detect"); });
    EXPECT_TRUE(camera.CamAnim->GetBool("Detect"));
    EXPECT_EQ(camera.lightBeam->GetColor(), Color::Red());
    ASSERT_TRUE(Active("AlarmCanvas/Countdown"));
    EXPECT_EQ(Find("AlarmCanvas/Countdown").GetComponent<Text>()->GetText(), "5");
    EXPECT_FALSE(Active("Squad/Commando1"));
    // The camera that saw him is shown for a moment; the orbit camera comes back.
    auto& brain = *Find("Camera").GetComponent<CameraBrain>();
    world.Seconds(0.2);
    ASSERT_NE(brain.LiveCamera(), nullptr);
    EXPECT_EQ(brain.LiveCamera()->GetSceneObject().GetName(), "AlarmFocusCam");
    world.Seconds(2.0);
    ASSERT_NE(brain.LiveCamera(), nullptr);
    EXPECT_EQ(brain.LiveCamera()->GetSceneObject().GetName(), "OrbitCamera");
    EXPECT_FALSE(Active("DoorCamView")) << "one camera's alarm silences the other";

    WalkTo({0, 0, 18.5f});
    world.Seconds(3.0);
    // About five seconds after the camera saw the player, the gate opens and the squad comes.
    EXPECT_FALSE(Active("AlarmCanvas/Countdown"));
    EXPECT_FALSE(Active("GuardPost/Gate"));
    ASSERT_TRUE(Active("Squad/Commando1"));
    EXPECT_TRUE(Active("Squad/Commando2"));
    EXPECT_TRUE(AudioLog::HasPlayed("alarm"));

    ASSERT_TRUE(Active("HUD/Controls/ActionButton"));
    Press("HUD/Controls/ActionButton");
    EXPECT_FALSE(Active("HUD/Controls/ActionButton"));
    ASSERT_TRUE(Active("KeypadCanvas/Keypad"));
    auto& keypad = *Find("KeypadCanvas/Keypad").GetComponent<game::SecurityCode>();
    EXPECT_EQ(keypad.AreaToPrintOptions->ChildCount(), 3);
    world.Frames(2);
    EXPECT_EQ(keypad.TimerTxt->GetText(), "3:59");

    Keys("1942");
    Press("KeypadCanvas/Keypad/Keys/Enter");
    EXPECT_TRUE(world.log().Has("Wrong"));
    EXPECT_TRUE(Active("KeypadCanvas/Keypad/Lives/Life0"));
    EXPECT_EQ(AudioLog::CountPlays("keyTap"), 5u);
    EXPECT_TRUE(Active("KeypadDoor/Door"));

    Keys("4071");
    Press("KeypadCanvas/Keypad/Keys/Enter");
    EXPECT_TRUE(world.log().Has("Correct"));
    EXPECT_EQ(keypad.TextField->GetText(), "Success");
    EXPECT_NE(UiPress::ByPath("KeypadCanvas/Keypad/Keys/Enter"), "") << "Enter is off after success";
    EXPECT_FALSE(Active("KeypadDoor/Door")) << "the right code opens the door";
    auto armoryCards = FindAll<game::CardGet>();
    ASSERT_EQ(armoryCards.size(), 1u) << "the second card is dropped beyond the door";
    EXPECT_NEAR(glm::distance(armoryCards[0]->GetTransform().GetPosition(), Vector3(0, 0, 26)), 0.0f, 1e-4f);

    // The panel closes a second later.
    world.Seconds(1.6);
    EXPECT_NEAR(keypad.GetTransform().GetLocalScale().x, 0.0f, 1e-4f);

    // The second card opens the armory door's zone; the activity completes there.
    EXPECT_FALSE(Active("ArmoryDoor/Zone"));
    WalkTo({0, 0, 26});
    EXPECT_FALSE(armoryCards[0]->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Active("ArmoryDoor/Zone"));
    WalkTo({0, 0, 30.5f});
    EXPECT_FALSE(Active("ArmoryDoor/Door"));
    EXPECT_FALSE(Active("HUD/CompletePanel"));
    world.Seconds(1.6);
    ASSERT_TRUE(Active("HUD/CompletePanel"));
    EXPECT_EQ(Find("HUD/CompletePanel/Reward").GetComponent<Text>()->GetText(), "X350");
    EXPECT_TRUE(Active("HUD/CompletePanel/NextButton")) << "the armory is the next activity";
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_TRUE(world.log().Has("Activity2"));
    EXPECT_EQ(world.log().ErrorCount(), 0u) << [&] {
        std::string all;
        for (const auto& line : world.log().Texts()) all += line + "\n";
        return all;
    }();
}

// The console in the control room switches both cameras off, so the corridor
// is passed unseen; three wrong codes at the keypad fail the activity.
TEST_F(SecurityWing, TheConsoleDarkensTheCamerasAndThreeWrongCodesFailTheActivity) {
    world.Seconds(1.2);
    WalkTo({0, 0, 5});
    WalkTo({-4.5f, 0, 5});
    WalkTo({-8.6f, 0, 5});
    ASSERT_TRUE(Active("HUD/Controls/ActionButton")) << "the console's action";
    Press("HUD/Controls/ActionButton");
    for (const char* off : {"CorridorCamView", "DoorCamView", "CorridorCam/Beam", "DoorCam/Beam"})
        EXPECT_FALSE(Active(off)) << off;
    WalkTo({0, 0, 5});
    WalkTo({0, 0, 18.5f});
    EXPECT_FALSE(Find("CorridorCam").GetComponent<game::SecurityCamera>()->CamAnim->GetBool("Detect"));
    EXPECT_FALSE(Find("DoorCam").GetComponent<game::SecurityCamera>()->CamAnim->GetBool("Detect"));
    EXPECT_FALSE(Active("AlarmCanvas/Countdown"));

    ASSERT_TRUE(Active("HUD/Controls/ActionButton")) << "the keypad door's action";
    Press("HUD/Controls/ActionButton");
    for (const char* code : {"1942", "7714", "1111"}) {
        Keys(code);
        Press("KeypadCanvas/Keypad/Keys/Enter");
    }
    EXPECT_EQ(Find("KeypadCanvas/Keypad").GetComponent<game::SecurityCode>()->TextField->GetText(), "Failed");
    EXPECT_TRUE(Active("KeypadDoor/Door")) << "the door stays shut";
    ASSERT_TRUE(Active("HUD/FailedPanel"));
    EXPECT_FALSE(Active("HUD/CompletePanel"));
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_FALSE(Active("Squad/Commando1")) << "no camera saw the player";
}

namespace {

// Height or radius along the gameplay scene's three orbits at vertical value y.
float AlongOrbits(float y, float bottom, float middle, float top) {
    return 2 * (y - 0.5f) * (y - 1) * bottom - 4 * y * (y - 1) * middle + 2 * y * (y - 0.5f) * top;
}

Vector3 OrbitPose(const Vector3& follow, float headingDegrees, float y) {
    const float h = AlongOrbits(y, 0.4f, 2.5f, 4.5f);
    const float r = AlongOrbits(y, 1.3f, 3.0f, 1.75f);
    const float a = glm::radians(headingDegrees);
    return follow + Vector3(-std::sin(a) * r, h, -std::cos(a) * r);
}

float Smoothstep(float t) { return t * t * (3 - 2 * t); }

}  // namespace

// The camera as a player sees it: the scripted drag turns the orbit, whose
// settled pose is the orbit formula at the axes' values; the ceiling camera's
// focus shot then blends in along its ease curve from the orbit's pose.
TEST_F(SecurityWing, TheDraggedOrbitAndTheFocusShotFollowTheirFormulas) {
    std::string error;
    auto timeline =
        InputTimeline::LoadFile(std::string(TAVREL_SOURCE_DIR) + "/assets/input/SecurityWingCamera.json", error);
    ASSERT_TRUE(timeline) << error;
    timeline->Install(world.engine());
    auto& brain = *Find("Camera").GetComponent<CameraBrain>();
    auto& orbit = *Find("CameraRig/OrbitCamera").GetComponent<OrbitCamera>();
    const float headingBefore = orbit.headingAxis.value;
    world.Seconds(5.0);
    EXPECT_TRUE(timeline->Finished());
    EXPECT_GT(orbit.headingAxis.value - headingBefore, 5.0f) << "the drag to the right turned the camera";
    EXPECT_GT(orbit.verticalAxis.value, 0.5f) << "and the upward part raised it";
    const Vector3 player = Find("Player").GetTransform().GetPosition();
    const Vector3 expected = OrbitPose(player, orbit.headingAxis.value, orbit.verticalAxis.value);
    EXPECT_LT(glm::distance(brain.Output().position, expected), 0.02f)
        << brain.Output().position.x << ", " << brain.Output().position.y << ", " << brain.Output().position.z;
    EXPECT_EQ(brain.Output().position, brain.GetTransform().GetPosition()) << "the rendering camera shows the output";

    // Switched off until its shot: reached through the shot that owns it.
    VirtualCamera* focusCamera = Find("AlarmFocus").GetComponent<game::CameraFocus>()->VirtualCameraFocus.Get();
    ASSERT_NE(focusCamera, nullptr);
    VirtualCamera& focusCam = *focusCamera;
    auto& camera = *Find("CorridorCam").GetComponent<game::SecurityCamera>();
    WalkTo({0, 0, 12}, [&] { return camera.CamAnim->GetBool("Detect"); });
    // The shot goes live at once (no start delay); sample the blend as it runs.
    int sampled = 0;
    for (int i = 0; i < 60 && sampled < 3; ++i) {
        world.Frame();
        const CameraBlendState blend = brain.ActiveBlend();
        if (!blend.active || blend.to != &focusCam || blend.from != &orbit) continue;
        EXPECT_NEAR(blend.weight, Smoothstep(blend.progress), 1e-5f);
        const Vector3 mixed = glm::mix(orbit.Pose().position, focusCam.Pose().position, blend.weight);
        EXPECT_LT(glm::distance(brain.Output().position, mixed), 1e-3f) << "progress " << blend.progress;
        EXPECT_NEAR(blend.duration, 0.5f, 1e-6f);
        ++sampled;
    }
    EXPECT_EQ(sampled, 3) << "the focus blend was seen";
}
