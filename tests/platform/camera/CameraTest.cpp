// Rendering camera projections, the main camera, virtual and orbit camera
// poses, damping, walls, and the brain's choice and blends.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/OrbitCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/os/Device.h"
#include "platform/physics/BoxCollider.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Checks each axis on its own, so `tol` bounds the difference per component and not the distance
// between the points. The checks do not stop the test, so one call can report up to three
// failures.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Needs a live TestWorld, because the object is created in an engine. Only the position is set, so
// the rotation stays at its default, looking along +Z.
SceneObject& Point(const char* name, const Vector3& p) {
    SceneObject& go = SceneObject::Create(name);
    go.GetTransform().SetPosition(p);
    return go;
}

// A fixed virtual camera at `p` looking along +Z.
VirtualCamera& FixedCamera(const char* name, const Vector3& p, int priority) {
    SceneObject& go = Point(name, p);
    auto& cam = go.AddComponent<VirtualCamera>();
    // Set after the component is added but before the next frame, which is when the brain compares
    // priorities.
    cam.priority = priority;
    return cam;
}

// Building a Rig adds the objects to the scene, so it must be declared after the TestWorld.
// Members initialise in declaration order, so `object` has to stay first because the other two are
// added to it.
struct Rig {
    SceneObject& object = SceneObject::Create("Render Camera");
    Camera& camera = object.AddComponent<Camera>();
    CameraBrain& brain = object.AddComponent<CameraBrain>();
};

}  // namespace

TEST(Cameras, ProjectionPutsPointsAheadAtTheScreenCentreAndRaysGoBackThroughThem) {
    testsupport::TestWorld world;
    // Fixes the screen centre at (640, 360) and the top edge at y = 720 for the checks below.
    world.engine().Service<Device>().SetScreenSize(1280, 720);
    SceneObject& go = Point("Cam", Vector3(1, 2, 3));
    go.GetTransform().SetRotation(Euler(0, 90, 0));  // looking along +X
    auto& cam = go.AddComponent<Camera>();
    EXPECT_NEAR(cam.Aspect(), 1280.0f / 720.0f, 1e-6f) << "aspect from the device's screen";

    // The camera stands at x = 1 and looks along +X, so x = 11 is 10 units ahead. Screen z carries
    // that depth, and it turns negative for the point at x = -9.
    const Vector3 ahead = cam.WorldToScreen(Vector3(11, 2, 3));
    ExpectNear(ahead, Vector3(640, 360, 10), 1e-3f, "straight ahead: centre, 10 units deep");
    const Vector3 behind = cam.WorldToScreen(Vector3(-9, 2, 3));
    EXPECT_LT(behind.z, 0.0f) << "behind the camera";

    // Top edge of the view: half the vertical field of view above the axis.
    const float up = 10.0f * std::tan(30.0f * kDeg2Rad);
    // The default vertical field of view is 60 degrees, so the edge at depth 10 is 10 * tan(30) =
    // 5.77 above the axis. It lands on y = 720, so screen y grows upwards.
    EXPECT_NEAR(cam.WorldToScreen(Vector3(11, 2 + up, 3)).y, 720.0f, 1e-2f);

    // All have x above 1 and so lie in front of the camera, at depths 10, 7, 19 and 4, on and off
    // the axis.
    const Vector3 points[] = {{11, 2, 3}, {8, 3, -1}, {20, -4, 6}, {5, 2.5f, 3.5f}};
    for (const Vector3& p : points) {
        const Vector3 s = cam.WorldToScreen(p);
        const Ray r = cam.RayThroughScreenPoint(Vector2(s));
        // The point of the ray nearest to `p`, found by projecting `p` onto it. This relies on a
        // direction of unit length, and it works wherever along the line the ray starts.
        const Vector3 onRay = r.origin + r.direction * glm::dot(p - r.origin, r.direction);
        ExpectNear(onRay, p, 2e-3f, "the ray through a point's screen position passes through it");
        ExpectNear(cam.ScreenToWorld(s), p, 2e-3f, "screen to world inverts world to screen");
    }
}

TEST(Cameras, CullDistancesPerLayerFallBackToTheFarPlane) {
    testsupport::TestWorld world;
    auto& cam = SceneObject::Create("Cam").AddComponent<Camera>();
    cam.farPlane = 300.0f;
    // The braces zero every layer, and a zero means no distance of its own. Layer 0 therefore
    // falls back to the far plane at 300, while layer 11 keeps its 35.
    std::array<float, 32> d{};
    d[11] = 35.0f;
    cam.SetCullDistances(d);
    EXPECT_FLOAT_EQ(cam.CullDistance(11), 35.0f);
    EXPECT_FLOAT_EQ(cam.CullDistance(0), 300.0f);
    // Layer 40 lies beyond the 32 entries of the array, so it must get the fallback instead of an
    // indexed value.
    EXPECT_FLOAT_EQ(cam.CullDistance(40), 300.0f) << "out-of-range layer";
}

TEST(Cameras, TheMainCameraIsTheEnabledOneTaggedMainCameraOfThisEngine) {
    testsupport::TestWorld world;
    EXPECT_EQ(Camera::FindMain(), nullptr);
    // Enabled but untagged, so it must not be picked, not even once the tagged camera is disabled
    // below.
    SceneObject::Create("Other").AddComponent<Camera>();
    SceneObject& tagged = SceneObject::Create("Main");
    tagged.SetTag("MainCamera");
    auto& main = tagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::FindMain(world.engine()), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::FindMain(), nullptr) << "a disabled camera is not the main camera";
    {
        Engine other;  // another engine has its own cameras
        EXPECT_EQ(Camera::FindMain(other), nullptr);
    }
}

TEST(OrbitCameras, PoseFollowsTheOrbitFormulaForHeadingAndHeight) {
    testsupport::TestWorld world;
    SceneObject& player = Point("Player", Vector3(2, 0, -1));
    Rig rig;
    auto& orbit = SceneObject::Create("Orbit").AddComponent<OrbitCamera>();
    orbit.followTarget = Ref<Transform>(&player.GetTransform());
    // Each orbit is a height above the target and a radius around it. The vertical axis runs from
    // the bottom orbit at 0 through the middle at 0.5 to the top at 1.
    orbit.topOrbit = {5.0f, 2.0f};
    orbit.middleOrbit = {2.0f, 4.0f};
    orbit.bottomOrbit = {0.5f, 1.0f};
    // With a top speed of 0 the axes cannot move by themselves, so the values written in the loop
    // are the ones the frame uses.
    orbit.headingAxis.topSpeed = 0.0f;
    orbit.verticalAxis.topSpeed = 0.0f;

    // Between the orbits, height and radius follow a parabola through all three, whose weights add
    // up to 1. At 0.25 the height is 0.1875 + 1.5 - 0.625 = 1.0625 and the radius 0.375 + 3 - 0.25
    // = 3.125.
    struct Case {
        float heading, vertical, height, radius;
    } cases[] = {
        {0, 0.5f, 2.0f, 4.0f},   {90, 0.5f, 2.0f, 4.0f},  {-135, 1.0f, 5.0f, 2.0f}, {180, 0.0f, 0.5f, 1.0f},
        // y = 0.25: weights 0.375 bottom, 0.75 middle, -0.125 top
        {45, 0.25f, 0.375f * 0.5f + 0.75f * 2.0f - 0.125f * 5.0f, 0.375f * 1.0f + 0.75f * 4.0f - 0.125f * 2.0f},
        // y = 0.75: weights -0.125 bottom, 0.75 middle, 0.375 top
        {300, 0.75f, -0.125f * 0.5f + 0.75f * 2.0f + 0.375f * 5.0f, -0.125f * 1.0f + 0.75f * 4.0f + 0.375f * 2.0f},
    };
    for (const Case& c : cases) {
        orbit.headingAxis.value = c.heading;
        orbit.verticalAxis.value = c.vertical;
        world.Frame();
        // Heading is the direction the camera looks, so it stands on the opposite side of the
        // target, hence the minus before the radius. Heading 90 on the middle orbit gives (2 - 4,
        // 2, -1).
        const float a = c.heading * kDeg2Rad;
        const Vector3 expected =
            Vector3(2, 0, -1) + Vector3(0, c.height, 0) - Vector3(std::sin(a), 0, std::cos(a)) * c.radius;
        const Transform& shown = rig.object.GetTransform();
        ExpectNear(shown.GetPosition(), expected, 1e-4f, "the brain shows the orbit position");
        // The aim is at the target's own position, not at the orbit's height, so a camera on a
        // raised orbit looks down.
        const Vector3 toTarget = Normalized(Vector3(2, 0, -1) - expected);
        ExpectNear(shown.Forward(), toTarget, 1e-4f, "looking at the followTarget target");
    }
}

// An axis works on the time step passed to Update and needs no engine, so no TestWorld is created
// here.
TEST(OrbitCameras, AxesMoveByInputWithAccelerationAndWrapOrClamp) {
    OrbitAxis heading;  // -180..180, wraps
    heading.topSpeed = 100.0f;
    heading.speedUpTime = 0.5f;
    heading.slowDownTime = 0.25f;
    heading.inputValue = 1.0f;
    heading.Update(0.25f);
    EXPECT_NEAR(heading.Speed(), 50.0f, 1e-4f) << "half way to full speed after half the acceleration time";
    // Another full second, though 0.25 s would be enough, which shows that the speed stops at
    // topSpeed.
    for (int i = 0; i < 4; ++i) heading.Update(0.25f);
    EXPECT_NEAR(heading.Speed(), 100.0f, 1e-4f);
    heading.inputValue = 0.0f;
    // Slowing from 100 to 0 takes 0.25 s, so half that time leaves 50. At the speed-up rate of 200
    // per second it would still be 75.
    heading.Update(0.125f);
    EXPECT_NEAR(heading.Speed(), 50.0f, 1e-4f) << "decelerates at its own rate";

    OrbitAxis wrapping;
    // Zero times mean full speed within the same update, so 0.2 s at 100 moves exactly 20.
    wrapping.speedUpTime = wrapping.slowDownTime = 0.0f;
    wrapping.topSpeed = 100.0f;
    wrapping.value = 170.0f;
    wrapping.inputValue = 1.0f;
    wrapping.Update(0.2f);
    EXPECT_NEAR(wrapping.value, -170.0f, 1e-3f) << "170 + 20 wraps to -170";

    // Starts at 0.5 in the range 0 to 1 without wrapping, at a top speed of 2. One second would
    // carry it to 2.5, so it must stop at 1.
    OrbitAxis vertical(0.5f, 0.0f, 1.0f, false, 2.0f, 0.0f, 0.0f);
    vertical.inputValue = 1.0f;
    vertical.Update(1.0f);
    EXPECT_FLOAT_EQ(vertical.value, 1.0f) << "clamped at the top";
    EXPECT_FLOAT_EQ(vertical.Speed(), 0.0f) << "a clamped end stops the axis";
}

TEST(CameraBrains, ShowsTheHighestPriorityAndBreaksTiesByLatestEnabled) {
    testsupport::TestWorld world;
    Rig rig;
    // Cuts keep blends out of the way, so the camera's position can be checked in the frame of the
    // switch.
    rig.brain.defaultBlend = CameraBlend(BlendStyle::Cut, 0.0f);
    VirtualCamera& a = FixedCamera("A", Vector3(0, 0, 0), 10);
    world.Frame();
    EXPECT_EQ(rig.brain.LiveCamera(), &a);
    VirtualCamera& b = FixedCamera("B", Vector3(5, 0, 0), 10);
    world.Frame();
    EXPECT_EQ(rig.brain.LiveCamera(), &b) << "equal priority: the one enabled later";
    // B was enabled later, yet A wins with 11 against 10. The order of enabling only settles equal
    // priorities.
    a.priority = 11;
    world.Frame();
    EXPECT_EQ(rig.brain.LiveCamera(), &a) << "priority raised above";
    ExpectNear(rig.object.GetTransform().GetPosition(), Vector3(0, 0, 0), 1e-6f);
    // The priority changes while B is disabled, and enabling it again makes it the latest. With
    // both at 11 that decides for B.
    b.SetEnabled(false);
    b.priority = 11;
    b.SetEnabled(true);
    world.Frame();
    EXPECT_EQ(rig.brain.LiveCamera(), &b) << "re-enabled: now the latest of priority 11";
    b.GetSceneObject().SetActive(false);
    world.Frame();
    EXPECT_EQ(rig.brain.LiveCamera(), &a) << "a deactivated camera is not a candidate";
}

TEST(CameraBrains, ACutSwitchesInTheSameFrame) {
    testsupport::TestWorld world;
    Rig rig;
    // The 2 s duration must have no effect, because the Cut style alone decides that there is no
    // blend.
    rig.brain.defaultBlend = CameraBlend(BlendStyle::Cut, 2.0f);
    FixedCamera("A", Vector3(0, 0, 0), 10);
    // Makes A live first, so the next frame is a real switch from one camera to another.
    world.Frame();
    FixedCamera("B", Vector3(10, 0, 0), 20);
    world.Frame();
    EXPECT_FALSE(rig.brain.IsBlending());
    ExpectNear(rig.object.GetTransform().GetPosition(), Vector3(10, 0, 0), 1e-6f);
}

struct BlendCase {
    // Becomes part of the generated test's name, so it must be unique and use only letters and
    // digits.
    const char* name;
    CameraBlend blend;
    float expectedX;  // at half duration, blending from x = 0 to x = 10
};

class BlendAtHalf : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendAtHalf, PoseAtHalfDurationFollowsTheCurve) {
    // At 50 frames a second, 50 frames are 1 s and 100 frames cover the whole 2 s blend.
    testsupport::TestWorld world(50.0);
    Rig rig;
    // Differs from both lenses below, so a field of view measured later must come from the virtual
    // cameras.
    rig.camera.verticalFov = 60.0f;
    VirtualCamera& a = FixedCamera("A", Vector3(0, 0, 0), 10);
    a.lens.verticalFov = 40.0f;
    world.Frame();
    // Set while A is live and before B appears, so it is in place when the brain starts the
    // switch.
    rig.brain.defaultBlend = GetParam().blend;
    VirtualCamera& b = FixedCamera("B", Vector3(10, 0, 0), 20);
    b.lens.verticalFov = 80.0f;
    world.Frame();
    ASSERT_TRUE(rig.brain.IsBlending());
    EXPECT_NEAR(rig.object.GetTransform().GetPosition().x, 0.0f, 1e-5f) << "the change frame shows the old camera";
    // Blend time starts counting after the change frame, which showed weight 0. Exactly 50 more
    // frames therefore give a progress of 0.5.
    world.Frames(50);  // 1 s of a 2 s blend
    const CameraBlendState s = rig.brain.ActiveBlend();
    ASSERT_TRUE(s.active);
    EXPECT_EQ(s.from, &a);
    EXPECT_EQ(s.to, &b);
    EXPECT_NEAR(s.progress, 0.5f, 1e-4f);
    EXPECT_NEAR(rig.object.GetTransform().GetPosition().x, GetParam().expectedX, 1e-3f);
    // The field of view goes from 40 to 80 while x goes from 0 to 10, so each unit of x is worth 4
    // degrees. EaseIn at x = 2.5 gives 50, the custom curve at x = 8 gives 72.
    EXPECT_NEAR(rig.camera.verticalFov, 40.0f + GetParam().expectedX * 4.0f, 1e-2f) << "the lens blends too";
    world.Frames(50);
    EXPECT_FALSE(rig.brain.IsBlending());
    EXPECT_NEAR(rig.object.GetTransform().GetPosition().x, 10.0f, 1e-5f);
}

CameraBlend CustomCurve() {
    CameraBlend d(BlendStyle::Custom, 2.0f);
    // Pairs of progress and weight. One key sits exactly at 0.5, so the expected x of 0.8 * 10 = 8
    // does not depend on how values between keys are interpolated.
    d.curve = {{0.0f, 0.0f}, {0.5f, 0.8f}, {1.0f, 1.0f}};
    return d;
}

// EaseIn has reached a weight of 0.25 at half time, hence 2.5. EaseInOut is symmetric and meets
// Linear at 5 there, so its shape is checked at the quarter points in the next test.
INSTANTIATE_TEST_SUITE_P(Curves, BlendAtHalf,
                         ::testing::Values(BlendCase{"Linear", CameraBlend(BlendStyle::Linear, 2.0f), 5.0f},
                                           BlendCase{"EaseIn", CameraBlend(BlendStyle::EaseIn, 2.0f), 2.5f},
                                           BlendCase{"EaseInOutAtHalf", CameraBlend(BlendStyle::EaseInOut, 2.0f), 5.0f},
                                           BlendCase{"Custom", CustomCurve(), 8.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraBrains, EaseInOutIsSlowAtTheEndsAndPerPairRulesBeatTheDefault) {
    // The weight matches 3t² - 2t³. At 0.25 that is 0.1875 - 0.03125 = 0.15625, and 0.75 mirrors
    // it to 1 - 0.15625.
    CameraBlend ease(BlendStyle::EaseInOut, 1.0f);
    EXPECT_NEAR(ease.Weight(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.Weight(0.75f), 0.84375f, 1e-6f);

    testsupport::TestWorld world;
    Rig rig;
    rig.brain.defaultBlend = CameraBlend(BlendStyle::Linear, 3.0f);
    BlendPairRule rule;
    // Rules match cameras by the names of their scene objects, as given to FixedCamera below.
    rule.from = "A";
    rule.to = "B";
    rule.blend = CameraBlend(BlendStyle::Cut, 0.0f);
    rig.brain.pairBlends.push_back(rule);
    VirtualCamera& a = FixedCamera("A", Vector3(0, 0, 0), 10);
    // Starts below A's 10 so that A is live first. Raising B to 20 and then dropping it to 0
    // drives the switch there and back.
    VirtualCamera& b = FixedCamera("B", Vector3(10, 0, 0), 5);
    world.Frame();
    b.priority = 20;
    world.Frame();
    EXPECT_FALSE(rig.brain.IsBlending()) << "A to B: the pair rule's cut";
    b.priority = 0;
    world.Frame();
    EXPECT_TRUE(rig.brain.IsBlending()) << "B to A: the rule is one-way, the default applies";
    EXPECT_FLOAT_EQ(rig.brain.ActiveBlend().duration, 3.0f);
    // The live camera is the one being blended to, already while the blend is running.
    EXPECT_EQ(rig.brain.LiveCamera(), &a);
}

TEST(VirtualCameras, DampingGivesTheSameResultAtThirtyAndOneHundredTwentyFps) {
    // Each run has its own world, which ends with the call. The lambda returns the position by
    // value, so it outlives the scene it was read from.
    auto run = [](double fps, bool moving) {
        testsupport::TestWorld world(fps);
        Rig rig;
        SceneObject& target = Point("Target", Vector3(0, 0, 0));
        auto& cam = SceneObject::Create("Follow").AddComponent<VirtualCamera>();
        cam.followTarget = Ref<Transform>(&target.GetTransform());
        cam.targetOffset = Vector3(0, 0, -5);
        cam.damping = Vector3(1.0f, 0.5f, 2.0f);
        // Lets the camera settle at its offset, z = -5, before the target moves. The damping then
        // works on known gaps of 10, 4 and 6.
        world.Frame();
        const int frames = static_cast<int>(fps);  // one second
        if (!moving) target.GetTransform().SetPosition(Vector3(10, 4, 6));
        for (int i = 0; i < frames; ++i) {
            // The position is computed from elapsed time, not added up per frame, so both rates
            // follow the same path and end at (3, 0, 1).
            if (moving) target.GetTransform().SetPosition(Vector3(3, 0, 1) * static_cast<float>((i + 1) / fps));
            world.Frame();
        }
        return rig.object.GetTransform().GetPosition();
    };
    // The part of the gap left after t seconds is 0.01^(t / damping). After 1 s that is 0.01 for x
    // with damping 1, 0.0001 for y with 0.5, and 0.1 for z with 2.
    const Vector3 step30 = run(30.0, false), step120 = run(120.0, false);
    ExpectNear(step30, step120, 1e-3f, "a step of the target");
    // 99 % per damping time: after 1 s the x gap is 1 %, y 0.01 %, z 10 %.
    ExpectNear(step120, Vector3(10 - 0.1f, 4 - 0.0004f, (6 - 5) - 0.6f), 2e-3f, "exponential closing");
    const Vector3 move30 = run(30.0, true), move120 = run(120.0, true);
    // Looser than for the step, because the target advances once per frame and the camera's lag
    // then depends slightly on the frame length.
    ExpectNear(move30, move120, 0.05f, "a moving target");
}

TEST(VirtualCameras, AWallPullsTheCameraInAndItEasesBackOutWhenTheWayClears) {
    testsupport::TestWorld world;
    Rig rig;
    SceneObject& target = Point("Target", Vector3(0, 1, 0));
    auto& cam = SceneObject::Create("Follow").AddComponent<VirtualCamera>();
    cam.followTarget = Ref<Transform>(&target.GetTransform());
    cam.lookTarget = Ref<Transform>(&target.GetTransform());
    cam.targetOffset = Vector3(0, 0, -6);
    cam.avoidWalls = true;
    cam.wallRadius = 0.25f;
    cam.wallReturnDamping = 1.0f;
    world.Frame();
    EXPECT_NEAR(rig.object.GetTransform().GetPosition().z, -6.0f, 1e-4f) << "nothing in the way";

    // The wall is 0.2 thick and centred on z = -3, so the face towards the target is at -2.9. A
    // sphere of radius 0.25 touching it has its centre at -2.65.
    SceneObject& wall = Point("Wall", Vector3(0, 1, -3));
    wall.AddComponent<BoxCollider>().size = Vector3(10, 10, 0.2f);
    world.Frame();
    const float pulled = rig.object.GetTransform().GetPosition().z;
    EXPECT_NEAR(pulled, -3.0f + 0.1f + 0.25f, 0.02f) << "in front of the wall at once, the sphere's radius off it";
    // The pull is the distance taken off the wanted 6 units, here 3.35. It takes full effect in
    // the first frame, as damping applies only on the way back.
    EXPECT_NEAR(cam.WallPull(), 6.0f - 2.65f, 0.02f);

    wall.SetActive(false);
    world.Frame();
    const float easing = rig.object.GetTransform().GetPosition().z;
    // The camera is on the negative side of the target, so a smaller z means further out.
    EXPECT_LT(easing, pulled) << "moving back out";
    EXPECT_GT(easing, -5.0f) << "but not at once";
    // Twice the return damping. At 99 % per damping time, 3.35 shrinks to about 0.0003, inside the
    // tolerance.
    world.Seconds(2.0);
    EXPECT_NEAR(rig.object.GetTransform().GetPosition().z, -6.0f, 1e-3f) << "back at its distance";
}

TEST(CameraRigs, AreReadFromSceneFiles) {
    testsupport::TestWorld world;
    // The twelfth cull distance belongs to layer 11, as the list counts from layer 0. Zero damping
    // on the orbit camera lets the pose be checked after a single frame.
    world.Load(R"({"objects": [
        {"name": "Player", "position": [0, 0, 0]},
        {"name": "Render", "tag": "MainCamera", "components": [
            {"type": "Camera", "verticalFov": 50, "cullDistances": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 35]},
            {"type": "CameraBrain", "defaultBlend": {"style": "Linear", "duration": 0.5},
             "pairBlends": [{"from": "*", "to": "Focus", "blend": {"style": "Cut"}}]}]},
        {"name": "Orbit", "components": [
            {"type": "OrbitCamera", "followTarget": "Player", "priority": 10, "damping": [0, 0, 0],
             "headingAxis": {"value": 90, "inputSource": ""},
             "middleOrbit": {"height": 2, "radius": 5}}]}]})");
    Camera* main = Camera::FindMain();
    // Stops the test here, since the lines below dereference the pointer.
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->CullDistance(11), 35.0f);
    auto* brain = main->GetSceneObject().GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->defaultBlend.style, BlendStyle::Linear);
    ASSERT_EQ(brain->pairBlends.size(), 1u);
    EXPECT_EQ(brain->pairBlends[0].blend.style, BlendStyle::Cut);
    world.Frame();
    // Heading 90 looks along +X, so the camera stands 5 units towards -X of the player and 2 above
    // it.
    ExpectNear(main->GetTransform().GetPosition(), Vector3(-5, 2, 0), 1e-4f, "heading 90 on the middle orbit");
}

TEST(CameraRigs, BadFieldsAreReportedWithTheirPaths) {
    testsupport::TestWorld world;
    // Both components are faulty, and the load has to go on after the first to report the second.
    // Problems come in file order, and the path names the list index, here the -2 at index 1.
    const auto problems = world.LoadProblems(R"({"objects": [{"name": "Render", "components": [
        {"type": "Camera", "cullDistances": [1, -2]},
        {"type": "CameraBrain", "defaultBlend": {"style": "Wobbly"}}]}]})");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("cullDistances[1]"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("defaultBlend.style"), std::string::npos) << problems[1];
}
