// The game's camera rig: the camera manager's start-up, orbit poses reached
// through it, screen input (mouse and touch rules), focus shots, the hit
// shake and the locomotion's camera warning.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "PlayerTestSupport.h"
#include "game/core/FlowScenes.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "game/player/CameraFocus.h"
#include "game/player/CameraManager.h"
#include "game/player/CameraShake.h"
#include "game/player/ControllerInputManager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/OrbitCamera.h"
#include "platform/core/SceneLoading.h"
#include "platform/input/Input.h"
#include "platform/ui/UiPointer.h"
#include "support/TestWorld.h"

using namespace platform;
using flowtest::FlowProbe;
using game::CameraFocus;
using game::CameraManager;
using game::CameraShake;

namespace {

// Length of one simulated frame in seconds, used to turn frame counts into times and blend
// fractions.
constexpr float kDt = 1.0f / 60.0f;

// The gameplay objects (root, HUD, player at the origin) with a camera rig:
// the brain on "Render", the orbit camera around the player looking at
// "Look", a focus camera standing at (5, 3, 5) and a focus shot "Focus"
// reporting its events to the probe. `focusFields` and `brainBlend` tune them.
std::string RigScene(const std::string& focusFields = "", const std::string& extra = "",
                     const std::string& brainBlend = R"({"style": "Cut"})") {
    // `focusFields` lands inside the CameraFocus object and `extra` after the last object of the
    // scene, so each must begin with a comma when not empty. Damping is zero so that the shown
    // pose matches the orbit formula without lag.
    return flowtest::Scene(flowtest::HudObjects() + R"(,
    {"name": "Look", "position": [0, 1.5, 0]},
    {"name": "Render", "tag": "MainCamera", "components": [{"type": "Camera"},
        {"type": "CameraBrain", "defaultBlend": )" + brainBlend + R"(}]},
    {"name": "CameraRig", "components": [
        {"type": "CameraManager", "Target": "Look", "CameraBrain": "Render", "MainCamera": "CameraRig/Orbit"},
        {"type": "CameraShake"}],
     "children": [{"name": "Orbit", "components": [
        {"type": "OrbitCamera", "followTarget": "Player", "lookTarget": "Look", "damping": [0, 0, 0],
         "headingAxis": {"inputSource": "Mouse X"}, "verticalAxis": {"inputSource": "Mouse Y"}},
        {"type": "Animator", "controller": "CameraHit"}]}]},
    {"name": "FocusCam", "position": [5, 3, 5], "rotation": [0, -90, 0], "components": [
        {"type": "VirtualCamera", "priority": 0}, {"type": "Animator", "controller": "CameraHit"}]},
    {"name": "Focus", "components": [{"type": "CameraFocus", "VirtualCameraFocus": "FocusCam",
        "On_VirtualCameraFocus_Start": [)" + flowtest::ProbeCall("start") + R"(],
        "On_VirtualCameraFocus_End": [)" + flowtest::ProbeCall("end") + "]" + focusFields + "}]}" + extra);
}

// Height or radius along the three orbits at vertical value y (bottom, middle, top).
float Quadratic(float y, float bottom, float middle, float top) {
    // The parabola through the three orbits at y = 0, 0.5 and 1: at each of these values two of
    // the terms vanish and the third has weight 1. At y = 0.25 the weights are 0.375, 0.75 and
    // -0.125, so the default height is 0.15 + 1.875 - 0.5625 = 1.4625.
    return 2 * (y - 0.5f) * (y - 1) * bottom - 4 * y * (y - 1) * middle + 2 * y * (y - 0.5f) * top;
}

// The orbit camera's position for the default orbits around `target`.
Vector3 OrbitFormula(const Vector3& target, float headingDegrees, float y) {
    const float h = Quadratic(y, 0.4f, 2.5f, 4.5f);
    const float r = Quadratic(y, 1.3f, 3.0f, 1.75f);
    const float a = headingDegrees * 3.14159265358979f / 180.0f;
    // Heading 0 puts the camera behind the target on -z, and a growing heading swings it towards
    // -x. For heading 90 and y = 0 the offset is (-1.3, 0.4, 0).
    return target + Vector3(-std::sin(a) * r, h, -std::cos(a) * r);
}

// Compares by distance, not per component, and prints both points. A miss does not stop the test,
// so later poses are still checked.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_LT(glm::distance(actual, expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// Loads the rig scene and keeps shortcuts to its parts. The raw pointers own nothing: they belong
// to the current world and are replaced with it on the next Load.
class CameraRig : public ::testing::Test {
protected:
    // Clears the probe's calls, builds a new world and collects the parts. ASSERT macros need a
    // function returning void, so the results are handed over through members.
    void Load(const std::string& focusFields = "", const std::string& extra = "",
              const std::string& brainBlend = R"({"style": "Cut"})") {
        FlowProbe::Calls().clear();
        // A fresh engine per load, so a test may loop over scene variants.
        worldHolder.reset();
        // The old world was released one line earlier on purpose: assigning straight away would
        // construct the new engine while the old one still existed.
        worldHolder = std::make_unique<testsupport::TestWorld>();
        W().Load(RigScene(focusFields, extra, brainBlend));
        // Taken before the first frame: the shot switches its camera's object off.
        focusCam = W().engine().FindSceneObject("FocusCam")->GetComponent<VirtualCamera>();
        W().Frame();
        manager = CameraManager::Instance().Get();
        ASSERT_NE(manager, nullptr);
        orbit = manager->MainCamera.Get();
        brain = manager->CameraBrain.Get();
        focus = W().engine().FindSceneObject("Focus")->GetComponent<CameraFocus>();
        ASSERT_TRUE(orbit && brain && focus && focusCam);
    }
    // The object carrying the brain, whose pose is what is shown. During a blend it differs from
    // the poses of both virtual cameras.
    Transform& Render() { return brain->GetTransform(); }
    Transform& Look() { return W().engine().FindSceneObject("Look")->GetTransform(); }
    bool CanControl() { return game::GameManager::Instance()->GetController()->CanControl; }

    // Starts with a world, so W() can be dereferenced even before the first Load.
    std::unique_ptr<testsupport::TestWorld> worldHolder = std::make_unique<testsupport::TestWorld>();
    testsupport::TestWorld& W() { return *worldHolder; }
    CameraManager* manager = nullptr;
    OrbitCamera* orbit = nullptr;
    CameraBrain* brain = nullptr;
    CameraFocus* focus = nullptr;
    VirtualCamera* focusCam = nullptr;
};

TEST_F(CameraRig, InitTakesTheRigFromTheSceneAndCullsLayerElevenBeyond35) {
    Load("", R"(, {"name": "SecondRig", "components": [{"type": "CameraManager"}, {"type": "CameraShake"}]})");
    EXPECT_EQ(CameraManager::Instance().Get(), manager) << "the first manager created keeps the slot";
    // Both rigs carry a CameraShake, so the object's name tells which of the two holds the slot.
    EXPECT_EQ(CameraShake::Instance()->GetSceneObject().GetName(), "CameraRig");

    Camera* camera = manager->camera.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(&camera->GetSceneObject(), &brain->GetSceneObject());
    for (int layer = 0; layer < Camera::kLayerCount; ++layer)
        EXPECT_EQ(camera->cullDistances[static_cast<std::size_t>(layer)], layer == 11 ? 35.0f : 0.0f) << layer;
    EXPECT_EQ(manager->gameManager.Get(), game::GameManager::Instance().Get());
    EXPECT_EQ(manager->Controller.Get(), game::GameManager::Instance()->GetController().Get());
    // The scene gives both axes a mouse source and start-up empties them. An axis that kept its
    // source would also read the mouse without the middle button.
    EXPECT_EQ(orbit->headingAxis.InputSource(), "") << "only the manager feeds the axes";
    EXPECT_EQ(orbit->verticalAxis.InputSource(), "");
    // The focus camera has an Animator too, but it is not listed until its shot runs.
    ASSERT_EQ(manager->CameraAnimators.size(), 1u);
    EXPECT_EQ(&manager->CameraAnimators[0]->GetSceneObject(), &orbit->GetSceneObject());
    manager->AddCameraAnimator(manager->CameraAnimators[0].Get());
    EXPECT_EQ(manager->CameraAnimators.size(), 1u) << "an animator is listed once";
    // The scene sets no LookAt on the shake, so this value can only have come from the start-up.
    EXPECT_EQ(CameraShake::Instance()->LookAt.Get(), &Look()) << "the shake moves the manager's target";
}

TEST_F(CameraRig, CameraRotateToAndTheVerticalValuePlaceTheCameraOnTheOrbitFormula) {
    Load();
    struct Case {
        float heading;
        float vertical;
    };
    // The vertical values 0, 0.5 and 1 fall on the three orbits themselves, while 0.25 and 0.8
    // test the curve between them.
    for (const Case c : {Case{0, 0.5f}, Case{90, 0}, Case{-135, 1}, Case{180, 0.25f}, Case{30, 0.8f}}) {
        manager->CameraRotateTo(c.heading);
        orbit->verticalAxis.value = c.vertical;
        W().Frame();
        // The orbit is centred on the player at the origin, not on "Look", which is 1.5 higher and
        // only sets the viewing direction.
        const Vector3 expected = OrbitFormula(Vector3(0.0f), c.heading, c.vertical);
        ExpectNear(Render().GetPosition(), expected, 1e-3f, "heading " + std::to_string(c.heading));
        const Vector3 toLook = glm::normalize(Look().GetPosition() - expected);
        // A dot product of 0.9999 allows less than one degree between the view direction and the
        // line to the target.
        EXPECT_GT(glm::dot(Render().Forward(), toLook), 0.9999f) << "looks at the target";
    }
}

TEST_F(CameraRig, TheMiddleMouseDragTurnsTheOrbitAndNoControlStopsIt) {
    Load();
    // Sets a known starting position, so that the next move is a clean step of 100 px.
    Input::SetMousePosition(Vector2(800, 500));
    W().Frame();
    // Without the middle button the mouse does nothing.
    Input::SetMousePosition(Vector2(900, 500));
    W().Frame();
    EXPECT_EQ(orbit->headingAxis.inputValue, 0.0f);

    Input::HoldMouseButton(2);
    Vector2 mouse(900, 500);
    for (int i = 0; i < 10; ++i) {
        // The axis input is the movement of one frame, so the pointer has to move again before
        // each frame to keep the drag going.
        mouse += Vector2(4, -2);
        Input::SetMousePosition(mouse);
        W().Frame();
        EXPECT_NEAR(orbit->headingAxis.inputValue, Input::GetAxis("Mouse X"), 1e-6f);
        EXPECT_NEAR(orbit->headingAxis.inputValue, 0.4f, 1e-4f) << "4 px × 0.1";
        EXPECT_NEAR(orbit->verticalAxis.inputValue, -0.2f, 1e-4f);
    }
    EXPECT_GT(orbit->headingAxis.value, 5.0f) << "the drag turned the camera";
    // Dragging down lowers the vertical value from its start at 0.5, the middle orbit.
    EXPECT_LT(orbit->verticalAxis.value, 0.5f);
    // At any frame the shown pose is the orbit formula at the axes' values.
    ExpectNear(Render().GetPosition(), OrbitFormula(Vector3(0.0f), orbit->headingAxis.value, orbit->verticalAxis.value),
               1e-3f, "after the drag");

    // The button stays held and the mouse keeps moving, so the lost control alone accounts for the
    // zero input.
    game::GameManager::Instance()->SetControlls(false);
    mouse += Vector2(4, -2);
    Input::SetMousePosition(mouse);
    W().Frame();
    EXPECT_EQ(orbit->headingAxis.inputValue, 0.0f) << "no control, no camera input";
    EXPECT_EQ(orbit->verticalAxis.inputValue, 0.0f);
}

TEST_F(CameraRig, TouchesTurnTheCameraOnlyOffTheInterfaceAndRightOfTheLeft40Percent) {
    // The button hangs on the lower right corner and its anchor offset puts it around (width -
    // 200, 200). That is well inside the part of the screen where swipes do turn the camera.
    Load("", R"(, {"name": "TouchUi", "components": [{"type": "UiRect"}, {"type": "Canvas", "sortingOrder": 5}],
        "children": [{"name": "Button", "components": [{"type": "UiRect", "minAnchor": [1, 0], "maxAnchor": [1, 0],
            "offsetFromAnchor": [-200, 200], "sizeAdjust": [180, 180]}, {"type": "Image"}, {"type": "Button"}]}]})");
    game::GameManager::Instance()->Mobile = true;
    const Vector2 screen = Camera::ScreenSize();
    const Vector2 button(screen.x - 200, 200);
    // Without this check a misplaced button would turn the third case into an ordinary swipe
    // beside the interface.
    ASSERT_TRUE(UiPointer::IsPointerOverUI(button));

    struct Case {
        const char* what;
        Vector2 from, to;
        bool turns;
    };
    // The last two cases end in the free right part and still turn nothing, so the place where the
    // touch began decides. In the fourth it begins at 35 % of the width, just under the limit.
    const Case cases[] = {
        {"a swipe on the right", Vector2(0.7f * screen.x, 0.7f * screen.y), Vector2(0.7f * screen.x + 50, 0.7f * screen.y + 20), true},
        {"a swipe on the left 40 %", Vector2(0.2f * screen.x, 0.7f * screen.y), Vector2(0.2f * screen.x + 50, 0.7f * screen.y + 20), false},
        {"a drag that starts on a button", button, button + Vector2(-300, 400), false},
        {"a drag from the stick's side into the right", Vector2(0.35f * screen.x, 0.7f * screen.y), Vector2(0.6f * screen.x, 0.7f * screen.y + 20), false},
    };
    int finger = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(UiPointer::IsPointerOverUI(c.to)) << "the swipe ends off the interface";
        // Every case uses a new finger id, so nothing remembered about an earlier touch can apply
        // to it.
        ++finger;
        Input::AddTouch(finger, c.from);
        W().Frame();
        EXPECT_EQ(orbit->headingAxis.inputValue, 0.0f) << "a touch that begins changes nothing";
        Input::MoveTouch(finger, c.to);
        W().Frame();
        const Vector2 delta = c.to - c.from;
        // The input is the finger's way since the last frame times 0.1: the first swipe of (50,
        // 20) px gives 5 and 2.
        EXPECT_NEAR(orbit->headingAxis.inputValue, c.turns ? delta.x * 0.1f : 0.0f, 1e-4f);
        EXPECT_NEAR(orbit->verticalAxis.inputValue, c.turns ? delta.y * 0.1f : 0.0f, 1e-4f);
        W().Frame();
        EXPECT_NEAR(orbit->headingAxis.inputValue, c.turns ? delta.x * 0.1f : 0.0f, 1e-4f)
            << "a finger held still keeps the last input";
        Input::EndTouch(finger);
        W().Frame();
        EXPECT_EQ(orbit->headingAxis.inputValue, 0.0f) << "lifting the finger stops the turn";
        EXPECT_EQ(orbit->verticalAxis.inputValue, 0.0f);
        // One more frame without a touch separates this case from the next.
        W().Frame();
    }
}

// The delays add up: live at 0.5, start event at 0.5 + 0.25 = 0.75, end blend set at 0.75 + 1.0 =
// 1.75, camera off 0.1 later at 1.85, end event at 1.85 + 0.5 = 2.35.
TEST_F(CameraRig, AFocusShotRunsItsSequenceOnTime) {
    Load(R"(, "StartDelay": 0.5, "StartEventDelay": 0.25, "FocusTimer": 1.0, "EndEventDelay": 0.5,
            "BlendModeStart": {"style": "Linear", "duration": 0.3}, "BlendModeEnd": {"style": "EaseIn", "duration": 0.4})");
    EXPECT_FALSE(focusCam->GetSceneObject().ActiveSelf()) << "the focus camera is off until the shot";
    ASSERT_TRUE(CanControl());

    // First time (seconds after Focus()) each step was seen.
    float live = -1, controlsOff = -1, started = -1, endBlend = -1, off = -1, ended = -1, controlsBack = -1;
    focus->Focus();
    // 200 frames are about 3.3 s, well past the last step at 2.35. Each time is recorded once,
    // with -1 standing for not seen yet.
    for (int frame = 1; frame <= 200; ++frame) {
        W().Frame();
        const float t = frame * kDt;
        if (live < 0 && brain->LiveCamera() == focusCam) live = t;
        if (controlsOff < 0 && !CanControl()) controlsOff = t;
        if (started < 0 && FlowProbe::Count("start") == 1) started = t;
        if (endBlend < 0 && brain->defaultBlend.style == BlendStyle::EaseIn) endBlend = t;
        // The focus camera is also off before the shot, so its going off counts only after it has
        // been live.
        if (live > 0 && off < 0 && !focusCam->GetSceneObject().ActiveSelf()) off = t;
        if (ended < 0 && FlowProbe::Count("end") == 1) ended = t;
        // Control is also present before the shot, so its return counts only after it was taken
        // away.
        if (controlsOff > 0 && controlsBack < 0 && CanControl()) controlsBack = t;
    }
    // A step is seen at the end of a frame, so each time may be off by a frame; half a frame more
    // absorbs rounding.
    const float frame = kDt * 1.5f;
    EXPECT_NEAR(live, 0.5f, frame);
    EXPECT_NEAR(controlsOff, 0.5f, frame);
    EXPECT_NEAR(started, 0.75f, frame);
    EXPECT_NEAR(endBlend, 1.75f, frame);
    EXPECT_NEAR(off, 1.85f, frame) << "0.1 s after the end blend";
    EXPECT_NEAR(ended, 2.35f, frame);
    EXPECT_NEAR(controlsBack, ended, 1e-6f) << "control comes back with the end event";
    EXPECT_EQ(focusCam->priority, 0);
    EXPECT_EQ(brain->LiveCamera(), orbit);
    EXPECT_FALSE(game::UIManager::Instance()->IsFocus());
    EXPECT_TRUE(focus->GetSceneObject().ActiveSelf()) << "the automatic end leaves the shot's object alone";
    // Counted after the whole run, to show that neither event was sent a second time.
    EXPECT_EQ(FlowProbe::Count("start"), 1);
    EXPECT_EQ(FlowProbe::Count("end"), 1);
}

// With EndManually the timer only swaps in the end blend. The camera, the controls and the end
// event wait for FocusEnd().
TEST_F(CameraRig, AManualShotHoldsUntilFocusEndWithTheEndBlendArmed) {
    for (const bool disableAtEnd : {true, false}) {
        SCOPED_TRACE(disableAtEnd ? "DisableAtEnd" : "kept");
        Load(std::string(R"(, "EndManually": true, "FocusTimer": 1.0, "EndEventDelay": 0.5,
            "BlendModeEnd": {"style": "Linear", "duration": 0.5}, "DisableAtEnd": )") +
             (disableAtEnd ? "true" : "false"));
        focus->Focus();
        W().Seconds(1.0);
        // The scene sets no BlendModeStart, so this is the shot's default style, which has
        // replaced the rig's cut.
        EXPECT_EQ(brain->defaultBlend.style, BlendStyle::EaseInOut) << "the start blend holds during the shot";
        // 1.15 s after the start, just past the timer's 1.0 plus the 0.1 s wait.
        W().Seconds(0.15);
        EXPECT_EQ(brain->defaultBlend.style, BlendStyle::Linear) << "end blend armed 0.1 s after the timer";
        EXPECT_FLOAT_EQ(brain->defaultBlend.duration, 0.5f);
        W().Seconds(3.0);
        EXPECT_EQ(brain->LiveCamera(), focusCam) << "a manual shot holds";
        EXPECT_FALSE(CanControl());
        EXPECT_EQ(FlowProbe::Count("end"), 0);

        focus->FocusEnd();
        EXPECT_FALSE(focusCam->GetSceneObject().ActiveSelf()) << "switched off at once";
        EXPECT_EQ(focusCam->priority, 0);
        // 0.4 s is short of both the 0.5 s event delay and the 0.5 s blend, so the event is still
        // due and the blend still running. The next 0.2 s pass both.
        W().Seconds(0.4);
        EXPECT_EQ(FlowProbe::Count("end"), 0);
        EXPECT_TRUE(brain->IsBlending()) << "blending back with the end blend";
        W().Seconds(0.2);
        EXPECT_EQ(FlowProbe::Count("end"), 1);
        EXPECT_TRUE(CanControl());
        // Only DisableAtEnd switches off the object that carries the shot. The focus camera's own
        // object goes off in either case.
        EXPECT_EQ(focus->GetSceneObject().ActiveSelf(), !disableAtEnd);
        EXPECT_EQ(brain->LiveCamera(), orbit);
    }
}

TEST_F(CameraRig, ControlsFollowOffControlsAndOnControls) {
    struct Case {
        bool off, on;
    };
    // The second case never takes control away, so it is still there at the end. The third takes
    // it and does not give it back.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(std::to_string(c.off) + std::to_string(c.on));
        Load(std::string(R"(, "FocusTimer": 0.5, "OffControls": )") + (c.off ? "true" : "false") +
             R"(, "OnControls": )" + (c.on ? "true" : "false"));
        focus->Focus();
        W().Seconds(0.3);
        EXPECT_EQ(CanControl(), !c.off);
        EXPECT_EQ(game::UIManager::Instance()->IsFocus(), c.off);
        // 0.8 s after the start: the timer of 0.5 and the 0.1 s before the camera goes off have
        // passed.
        W().Seconds(0.5);
        ASSERT_EQ(FlowProbe::Count("end"), 1);
        EXPECT_EQ(CanControl(), c.on);
        // The interface's focus state is the opposite of control, so without OnControls it remains
        // after the shot has ended.
        EXPECT_EQ(game::UIManager::Instance()->IsFocus(), !c.on);
    }
}

// The rendering camera's pose at chosen frames: the orbit formula before the
// shot, then the blend curve between the orbit pose and the focus camera.
TEST_F(CameraRig, TheShownPoseFollowsTheOrbitFormulaThenTheBlendCurve) {
    // The start blend lasts 1 s and the camera stays live for 1.6 s, so all samples of the first
    // blend, up to 75 frames or 1.25 s, fall before the way back.
    Load(R"(, "FocusTimer": 1.5, "BlendModeStart": {"style": "EaseInOut", "duration": 1.0},
            "BlendModeEnd": {"style": "Linear", "duration": 0.5})");
    manager->CameraRotateTo(40.0f);
    W().Frame();
    // The vertical value is still at its start of 0.5, the middle orbit, with height 2.5 and
    // radius 3.
    const Vector3 orbitPose = OrbitFormula(Vector3(0.0f), 40.0f, 0.5f);
    ExpectNear(Render().GetPosition(), orbitPose, 1e-3f, "orbit");
    const Vector3 focusPose(5, 3, 5);

    focus->Focus();
    int changeFrame = -1;
    // The frame of the change is searched for, not computed, so that the blend samples count from
    // the change itself. The limit of 200 ends the loop if it never comes.
    for (int frame = 0; frame < 200 && changeFrame < 0; ++frame) {
        W().Frame();
        if (brain->LiveCamera() == focusCam) changeFrame = frame;
    }
    ASSERT_GE(changeFrame, 0);
    ExpectNear(Render().GetPosition(), orbitPose, 1e-3f, "the frame of the change shows the outgoing pose");
    int shown = 0;
    for (const int k : {15, 30, 45, 60, 75}) {
        // `k` counts frames from the change, so only the difference to the previous sample is run.
        W().Frames(k - shown);
        shown = k;
        const float t = std::min(1.0f, k * kDt / 1.0f);
        // Smoothstep weight: 15 frames give t = 0.25 and w = 0.15625, 30 give 0.5, 45 give
        // 0.84375. From 60 on t is held at 1, so the sample at 75 checks that the pose stays on
        // the focus camera.
        const float w = t * t * (3 - 2 * t);
        ExpectNear(Render().GetPosition(), orbitPose + (focusPose - orbitPose) * w, 2e-3f,
                   "ease in and out at frame " + std::to_string(k));
    }
    // Back out: the focus camera goes off 1.6 s after it went live; the brain
    // blends linearly over 0.5 s towards the orbit pose.
    int backFrame = -1;
    for (int frame = 0; frame < 200 && backFrame < 0; ++frame) {
        W().Frame();
        if (brain->LiveCamera() == orbit) backFrame = frame;
    }
    ASSERT_GE(backFrame, 0);
    for (const int k : {6, 15, 24}) {
        // The first sample is 6 frames after the change and the others 9 apart, which gives 6, 15
        // and 24.
        W().Frames(k == 6 ? 6 : 9);
        // The linear weight over 0.5 s: 0.2, 0.5 and 0.8 at the three samples.
        const float w = k * kDt / 0.5f;
        ExpectNear(Render().GetPosition(), focusPose + (orbitPose - focusPose) * w, 2e-3f,
                   "linear at frame " + std::to_string(k));
    }
    // The last sample was at 0.4 s, so this runs past the blend's end at 0.5 s.
    W().Seconds(0.3);
    ExpectNear(Render().GetPosition(), orbitPose, 1e-3f, "back on the orbit");
}

TEST_F(CameraRig, ASecondHitRestartsWithItsOwnAmountAndTheTargetReturnsToTheFirstRest) {
    Load();
    CameraShake& shake = *CameraShake::Instance();
    // Stored before any shake, since a position read later would already include the jitter.
    const Vector3 rest = Look().GetLocalPosition();
    shake.StartShake(0.5f, 0.2f);
    float largest = 0.0f;
    // Six frames are 0.1 s, half of the first hit's time, so the second hit arrives while the
    // target is displaced.
    for (int i = 0; i < 6; ++i) {
        W().Frame();
        const float d = glm::distance(Look().GetLocalPosition(), rest);
        EXPECT_LE(d, 0.5f + 1e-5f);
        largest = std::max(largest, d);
    }
    EXPECT_GT(largest, 0.0f) << "the target moves while shaking";

    // The shake must not take the displaced position as a new rest. The bound of 0.05 around the
    // old rest would show it if the target drifted.
    shake.StartShake(0.05f, 0.2f);
    EXPECT_FLOAT_EQ(shake.m_RemainingShakeTime, 0.2f) << "the second hit restarts the timer";
    // Ten frames are about 0.17 s: within the new 0.2 s, but beyond what the first hit had left.
    for (int i = 0; i < 10; ++i) {
        W().Frame();
        EXPECT_LE(glm::distance(Look().GetLocalPosition(), rest), 0.05f + 1e-5f) << "with its own amount";
    }
    EXPECT_TRUE(shake.m_IsShaking) << "0.1 s of the first hit's time would have ended it by now";
    W().Seconds(0.2);
    EXPECT_FALSE(shake.m_IsShaking);
    // Compared exactly, because the stored position is put back as it was. Small remainders would
    // otherwise add up from hit to hit.
    EXPECT_EQ(Look().GetLocalPosition(), rest) << "exactly the rest position stored by the first hit";

    // StopShake ends where it stands and takes that as the new rest.
    shake.StartShake(0.5f, 1.0f);
    W().Frames(3);
    // Read before StopShake(), so the checks below show that stopping does not move the target.
    const Vector3 moved = Look().GetLocalPosition();
    shake.StopShake();
    W().Frames(3);
    EXPECT_EQ(Look().GetLocalPosition(), moved);
    EXPECT_EQ(shake.m_OriginalLocalPosition, moved);
}

TEST_F(CameraRig, ShakePlaysHitCameraOnEveryListedControllerAndJittersTheTarget) {
    Load(R"(, "FocusTimer": 5)");
    focus->Focus();  // lists the focus camera's controller (and keeps it live)
    W().Frames(2);
    // The orbit camera's controller from start-up and the one the shot has added.
    ASSERT_EQ(manager->CameraAnimators.size(), 2u);
    const Vector3 rest = Look().GetLocalPosition();
    // One call does both: it plays the hit state on the listed controllers and starts the
    // CameraShake on the target.
    manager->Shake();
    W().Frame();
    for (const auto& a : manager->CameraAnimators)
        EXPECT_TRUE(a->CurrentStateInfo(0).IsName("HitCamera")) << a->GetSceneObject().GetName();
    EXPECT_TRUE(CameraShake::Instance()->m_IsShaking);
    EXPECT_NE(Look().GetLocalPosition(), rest);
    // The manager's shake is started without arguments here, and its displacement stays within
    // 0.15.
    EXPECT_LE(glm::distance(Look().GetLocalPosition(), rest), 0.15f + 1e-5f);
    // Half a second is enough for both the jitter and the hit clip to end.
    W().Seconds(0.5);
    EXPECT_EQ(Look().GetLocalPosition(), rest);
    for (const auto& a : manager->CameraAnimators)
        EXPECT_TRUE(a->CurrentStateInfo(0).IsName("Idle")) << "back at rest when the clip ends";
}

// The "no main camera" warning of the player's input appears only when no
// camera brain can be found at all.
TEST(CameraWarning, AppearsOnlyWithoutAnyCameraBrain) {
    // Must match the logged text to the letter, because the log is searched for this whole
    // message.
    const std::string warning =
        "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
        "camera-relative controls.";
    struct Case {
        const char* what;
        const char* extra;
        bool warns;
    };
    // The cases vary tag, brain and manager separately. A brain is enough even on an untagged
    // camera if a manager names it, while a tag without a brain still warns.
    const Case cases[] = {
        {"nothing", "", true},
        {"a tagged camera with a brain, no manager",
         R"(, {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]})", false},
        {"a manager with a brain on an untagged camera",
         R"(, {"name": "Cam", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
             {"name": "Rig", "components": [{"type": "CameraManager", "CameraBrain": "Cam", "InitFromGameManager": false}]})",
         false},
        {"a tagged camera without a brain", R"(, {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]})",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestWorld world;
        world.Load(playertest::Level("", c.extra));
        world.Frames(2);
        // Two frames have run, so a count of 1 also shows that the warning is not repeated each
        // frame.
        EXPECT_EQ(world.log().Count(warning), c.warns ? 1u : 0u);
        auto p = playertest::Player::Find();
        // Null in the first case, which has no camera at all. The lookup is therefore checked only
        // where no warning is expected.
        SceneObject* cam = world.engine().FindSceneObject("Cam");
        if (c.warns) {
            EXPECT_FALSE(p.input->m_Cam) << "world axes";
        } else {
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(p.input->m_Cam.Get(), &cam->GetTransform());
        }
    }
}

// The gameplay scene carries the whole rig: the brain shows the orbit camera
// around the player, the manager is set up, and nobody warns about a camera.
TEST(MainCameraRig, MainShowsTheOrbitCameraAroundThePlayer) {
    testsupport::TestWorld world;
    // Reads the real scene file and edits it as JSON before loading, so the test follows changes
    // made to the gameplay scene.
    std::ifstream in(SceneLoading::FilePath("Main"));
    std::stringstream text;
    text << in.rdbuf();
    Json main = Json::parse(text.str());
    Json kept = Json::array();
    // Copies all top-level objects except "Levels" and keeps their order.
    for (auto& o : main["objects"])
        if (o.value("name", "") != "Levels") kept.push_back(o);
    // Without its level the player would fall: a floor stands in for it.
    kept.push_back(Json::parse(R"({"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})"));
    main["objects"] = kept;
    std::vector<LoadProblem> problems;
    // Loading can succeed and still report problems. They are collected here, and each one then
    // fails the test with its own text.
    ASSERT_NE(SceneLoading::LoadJson(main, "Main", LoadMode::Replace, &problems), nullptr);
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    world.Frames(3);

    CameraManager* manager = CameraManager::Instance().Get();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->CameraBrain.Get(), nullptr);
    EXPECT_EQ(Camera::FindMain(), manager->camera.Get());
    EXPECT_EQ(manager->camera->CullDistance(11), 35.0f);
    EXPECT_EQ(manager->CameraBrain->LiveCamera(), manager->MainCamera.Get());
    ASSERT_EQ(manager->CameraAnimators.size(), 1u);
    EXPECT_TRUE(manager->MainCamera->avoidWalls) << "the corridors' walls pull the camera in";
    SceneObject& player = game::GameManager::Instance()->Player->GetSceneObject();
    EXPECT_EQ(player.GetComponent<game::ControllerInputManager>()->m_Cam.Get(), &manager->CameraBrain->GetTransform());
    EXPECT_FALSE(world.log().HasContaining("no main camera found"));
    // Both must refer to the same transform, or the shake would move something other than what the
    // camera looks at.
    EXPECT_EQ(CameraShake::Instance()->LookAt.Get(), manager->Target.Get());

    // Whole-rig shake: the target jitters and returns exactly.
    const Vector3 rest = manager->Target->GetLocalPosition();
    manager->Shake();
    world.Frame();
    EXPECT_NE(manager->Target->GetLocalPosition(), rest);
    world.Seconds(0.6);
    EXPECT_EQ(manager->Target->GetLocalPosition(), rest);
    // Here the player's actual position and the axes' current values go into the formula, since
    // the scene decides both.
    ExpectNear(manager->CameraBrain->GetTransform().GetPosition(),
               OrbitFormula(player.GetTransform().GetPosition(), manager->MainCamera->headingAxis.value,
                            manager->MainCamera->verticalAxis.value),
               0.05f, "the rendering camera on the orbit");
}

}  // namespace
