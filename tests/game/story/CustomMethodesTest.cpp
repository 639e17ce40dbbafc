// Damping, yaw-only look-at and the nearest-element search.
#include <gtest/gtest.h>

#include <cmath>

#include "game/story/CustomMethodes.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

using namespace platform;
using game::CustomMethodes;

// The expected values follow source + (target - source) * k, where k = 1 - exp(-speed * dt) is
// held between 0 and 1.
TEST(CustomMethodesTest, DampMovesByOneMinusTheExponentialOfSpeedTimesFrameTime) {
    struct Case {
        float source, target, speed, dt, expected;
    };
    // In the second row speed * dt is 0.5, so k is about 0.393 and the result about 2 - 4 * 0.393
    // = 0.43. In the last row k would be 1 - e, about -1.72, which would move away from the target
    // without the clamp.
    const Case cases[] = {
        {0.0f, 10.0f, 1.0f, 1.0f, 10.0f * (1.0f - std::exp(-1.0f))},
        {2.0f, -2.0f, 5.0f, 0.1f, 2.0f - 4.0f * (1.0f - std::exp(-0.5f))},
        {3.0f, 7.0f, 0.0f, 0.5f, 3.0f},     // no speed: stays
        {3.0f, 7.0f, 1e6f, 1.0f, 7.0f},     // k saturates at 1: never overshoots
        {3.0f, 7.0f, 1.0f, -1.0f, 3.0f},    // negative k is clamped to 0
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CustomMethodes::Damp(c.source, c.target, c.speed, c.dt), c.expected, 1e-5f)
            << c.source << " -> " << c.target << " speed " << c.speed << " dt " << c.dt;
    }
    // The vector form uses one k for all three components: 2 * 0.25 gives 0.5, so k is again about
    // 0.393 and y falls from 10 to about 6.07.
    const Vector3 v = CustomMethodes::Damp(Vector3(0, 10, -4), Vector3(2, 0, 4), 2.0f, 0.25f);
    const float k = 1.0f - std::exp(-0.5f);
    EXPECT_NEAR(v.x, 2.0f * k, 1e-5f);
    EXPECT_NEAR(v.y, 10.0f - 10.0f * k, 1e-5f);
    EXPECT_NEAR(v.z, -4.0f + 8.0f * k, 1e-5f);
}

TEST(CustomMethodesTest, BoolToFloatAndColorPickTheFirstWhenTrue) {
    // The chosen argument comes back untouched, so exact comparison is right even for floats.
    EXPECT_EQ(CustomMethodes::BoolToFloat(true, 1.5f, -2.0f), 1.5f);
    EXPECT_EQ(CustomMethodes::BoolToFloat(false, 1.5f, -2.0f), -2.0f);
    EXPECT_EQ(CustomMethodes::BoolToColor(true, Color::Red(), Color::Blue()), Color::Red());
    EXPECT_EQ(CustomMethodes::BoolToColor(false, Color::Red(), Color::Blue()), Color::Blue());
}

TEST(CustomMethodesTest, LookAtTurnsAboutTheVerticalAxisOnly) {
    testsupport::TestWorld world;
    Transform& t = SceneObject::Create("Guard").GetTransform();
    t.SetPosition({1, 0, 1});
    // A target up and to the right: the guard turns right (+X) without tilting.
    CustomMethodes::LookAt({5, 4, 1}, t);
    // The offset to the target is (4, 4, 0). A full look-at would give a forward of about (0.71,
    // 0.71, 0); with the height dropped it is (1, 0, 0).
    const Vector3 forward = t.Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    EXPECT_NEAR(t.Up().y, 1.0f, 1e-4f);
    // The rotation must stay a unit quaternion, or directions derived from it would be scaled.
    EXPECT_NEAR(glm::length(t.GetRotation()), 1.0f, 1e-5f);

    // Now the target lies 3 below and 6 behind, starting from the turned pose: the forward becomes
    // -Z and stays level.
    CustomMethodes::LookAt({1, -3, -5}, t);
    EXPECT_NEAR(t.Forward().z, -1.0f, 1e-4f);
    EXPECT_NEAR(t.Forward().y, 0.0f, 1e-4f);
}

TEST(CustomMethodesTest, SmoothLookAtMovesByTheFrameTimeFactor) {
    testsupport::TestWorld world;
    world.Frame();  // frame time 1/60 s
    Transform& t = SceneObject::Create("Guard").GetTransform();
    const float smoothness = 6.0f;
    CustomMethodes::LookAt({10, 0, 0}, t, smoothness);
    // With 6 / 60 = 0.1 in the exponent, k is about 0.095, so the first call turns the guard about
    // 8.6 of the 90 degrees.
    const float k = 1.0f - std::exp(-(1.0f / 60.0f) * smoothness);
    EXPECT_NEAR(EulerAngles(t.GetRotation()).y, 90.0f * k, 0.05f);
    // No frame passes between these calls, so each uses the same frame time and leaves exp(-0.1)
    // of the remaining angle; after 300 of them practically nothing is left.
    for (int i = 0; i < 300; ++i) CustomMethodes::LookAt({10, 0, 0}, t, smoothness);
    EXPECT_NEAR(t.Forward().x, 1.0f, 1e-3f);
}

TEST(CustomMethodesTest, GetClosestTranfromReturnsTheNearestAndTheFirstOnATie) {
    testsupport::TestWorld world;
    auto make = [](const char* name, Vector3 p) {
        Transform& t = SceneObject::Create(name).GetTransform();
        t.SetPosition(p);
        return &t;
    };
    Transform* east = make("East", {2, 0, 0});
    Transform* west = make("West", {-2, 0, 0});
    Transform* far = make("Far", {0, 0, 9});
    Transform* from = make("From", {0, 0, 0});

    // East and West are both 2 away from the origin, so their order in the list decides, as the
    // swapped list in the next check confirms.
    EXPECT_EQ(CustomMethodes::GetClosestTranfrom({far, east, west}, *from), east) << "equal distance: the first";
    EXPECT_EQ(CustomMethodes::GetClosestTranfrom({far, west, east}, *from), west);
    // Measured from a point instead of a transform, Far is 1 away and the other two about 8.2.
    EXPECT_EQ(CustomMethodes::GetClosestTranfrom({far, west, east}, Vector3(0, 0, 8)), far);
    // The element type is spelled out because a bare {} would not say whether transforms or
    // colliders are meant.
    EXPECT_EQ(CustomMethodes::GetClosestTranfrom(std::vector<Transform*>{}, *from), nullptr);
    EXPECT_EQ(CustomMethodes::GetClosestTranfrom(std::vector<Transform*>{}, Vector3(0)), nullptr);

    // Colliders are searched by their objects' positions and the answer is a Transform; West comes
    // before East here, so it wins the tie.
    std::vector<Collider*> colliders = {&far->GetSceneObject().AddComponent<SphereCollider>(),
                                        &west->GetSceneObject().AddComponent<SphereCollider>(),
                                        &east->GetSceneObject().AddComponent<SphereCollider>()};
    EXPECT_EQ(CustomMethodes::GetClosestTranfrom(colliders, *from), west);
    EXPECT_EQ(CustomMethodes::GetClosestTranfrom(std::vector<Collider*>{}, *from), nullptr);
}
