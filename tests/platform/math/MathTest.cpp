/*
 * Pins down the conventions and edge cases of the math functions by comparing them with results
 * worked out by hand. The tests share no state and need no engine, so they can run in any order.
 * Vectors are compared component by component and rotations by the angle between them, in degrees.
 * Exact equality is used where a function must return a given value, such as a target or a limit,
 * and a tolerance where rounding is expected.
 */
#include "platform/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

// An absolute tolerance, meant for values around 1; angles read back from a rotation get a wider
// one at the call.
constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectSameRotation(const Quaternion& a, const Quaternion& b) { EXPECT_LT(Angle(a, b), 0.01f); }

TEST(MathRotation, EulerTurnsForwardByTheDocumentedSense) {
    // Forward is +z, right +x and up +y. A quarter turn about y takes forward to right, one about
    // x tips forward down, and one about z lifts right to up.
    ExpectNear(Euler(0, 90, 0) * kVectorForward, kVectorRight);
    ExpectNear(Euler(90, 0, 0) * kVectorForward, Vector3{0, -1, 0});
    ExpectNear(Euler(0, 0, 90) * kVectorRight, kVectorUp);
    for (float heading : {0.0f, 30.0f, 90.0f, 200.0f, -45.0f}) {
        ExpectNear(Forward(Euler(0, heading, 0)), HeadingDirection(heading));
        // A heading of 0 looks along +z and grows towards +x: 30 degrees gives (0.5, 0, 0.866).
        ExpectNear(HeadingDirection(heading), Vector3{std::sin(heading * kDeg2Rad), 0, std::cos(heading * kDeg2Rad)});
    }
}

TEST(MathRotation, EulerAppliesZThenXThenY) {
    const Vector3 e{30, 40, 50};
    // In a quaternion product the rightmost factor acts first, so the z turn stands last here.
    const Quaternion expected = AngleAxis(e.y, kVectorUp) * AngleAxis(e.x, kVectorRight) * AngleAxis(e.z, kVectorForward);
    ExpectSameRotation(Euler(e), expected);
    const Quaternion otherOrder = AngleAxis(e.x, kVectorRight) * AngleAxis(e.y, kVectorUp) * AngleAxis(e.z, kVectorForward);
    // Guards the check above: the same angles in another order must give a clearly different
    // rotation, or the test could not tell the orders apart.
    EXPECT_GT(Angle(Euler(e), otherOrder), 1.0f);
}

TEST(MathRotation, EulerAnglesReadsBackWhatEulerBuilt) {
    // The x angles stay within 90 degrees of level (350 is -10, 275 is -85), where a rotation has
    // only one set of angles. Outside that range the angles read back would differ from those put
    // in.
    const Vector3 cases[] = {{30, 45, 60}, {350, 10, 200}, {0, 270, 0}, {80, 123, 321}, {275, 5, 359}, {0, 0, 0}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vector3 back = EulerAngles(Euler(e));
        ExpectNear(back, e, 0.01f);
        ExpectSameRotation(Euler(back), Euler(e));
    }
}

TEST(MathRotation, EulerAnglesAreWrappedIntoZeroTo360) {
    ExpectNear(EulerAngles(Euler(-30, 0, 0)), Vector3{330, 0, 0}, 0.01f);
    ExpectNear(EulerAngles(Euler(0, -90, 720 + 10)), Vector3{0, 270, 10}, 0.01f);
    // Pitching past the pole is read back as the equivalent angles with x in range.
    const Vector3 back = EulerAngles(Euler(120, 0, 0));
    // A pitch of 120 is 30 past straight down, the same as pitching 180 - 120 = 60 after turning
    // round, hence 180 in both y and z.
    ExpectNear(back, Vector3{60, 180, 180}, 0.01f);
    // The range is half open: a full turn has to read as 0, not as 360.
    for (float c : {back.x, back.y, back.z}) {
        EXPECT_GE(c, 0.0f);
        EXPECT_LT(c, 360.0f);
    }
}

TEST(MathRotation, EulerAnglesAtStraightDownPutsTheTurnInY) {
    // At a pitch of 90 the y and z turns share one axis, so only their difference counts. All of
    // it goes into y, 30 - 20 = 10, and z reads 0.
    const Vector3 back = EulerAngles(Euler(90, 30, 20));
    EXPECT_NEAR(back.x, 90.0f, 0.05f);
    EXPECT_NEAR(back.z, 0.0f, 0.05f);
    ExpectSameRotation(Euler(back), Euler(90, 30, 20));
}

TEST(MathRotation, LookRotationFacesTheDirectionWithUpKept) {
    // Normalized because Forward returns a unit vector and the two are compared by component.
    const Vector3 forward = Normalized(Vector3{1, 0.5f, 2});
    const Quaternion q = LookRotation(forward);
    ExpectNear(Forward(q), forward);
    EXPECT_NEAR(glm::dot(Right(q), kVectorUp), 0.0f, kTolerance);  // no roll
    EXPECT_GT(Up(q).y, 0.0f);
    ExpectSameRotation(LookRotation(HeadingDirection(135)), Euler(0, 135, 0));
}

TEST(MathRotation, LookRotationEdgeCases) {
    // A zero direction has nothing to face, so the result is no rotation.
    ExpectSameRotation(LookRotation(Vector3{0}), kQuaternionIdentity);
    const Quaternion up = LookRotation(kVectorUp);  // parallel to the up hint
    ExpectNear(Forward(up), kVectorUp);
    // With direction and up hint parallel, their cross product is zero. A NaN from normalizing it
    // would fail this length check.
    EXPECT_NEAR(glm::length(up), 1.0f, kTolerance);
    ExpectNear(Forward(LookRotation(-kVectorForward)), -kVectorForward);
}

TEST(MathRotation, SlerpIsClampedAndRotateTowardsStepsByDegrees) {
    ExpectSameRotation(Slerp(Euler(0, 0, 0), Euler(0, 90, 0), 0.5f), Euler(0, 45, 0));
    ExpectSameRotation(Slerp(Euler(0, 0, 0), Euler(0, 90, 0), 2.0f), Euler(0, 90, 0));
    // Going 1.5 times along a 90 degree turn gives 135, where the clamped version stops at 90.
    ExpectSameRotation(SlerpUnclamped(Euler(0, 0, 0), Euler(0, 90, 0), 1.5f), Euler(0, 135, 0));
    // Shorter arc: 350 to 10 goes through 0.
    ExpectSameRotation(Slerp(Euler(0, 350, 0), Euler(0, 10, 0), 0.5f), Euler(0, 0, 0));
    const Quaternion stepped = RotateTowards(kQuaternionIdentity, Euler(0, 90, 0), 30);
    EXPECT_NEAR(Angle(kQuaternionIdentity, stepped), 30.0f, 0.01f);
    EXPECT_NEAR(Angle(stepped, Euler(0, 90, 0)), 60.0f, 0.01f);
    // A step of 200 is more than the 90 degrees left, so the result is the target itself.
    ExpectSameRotation(RotateTowards(kQuaternionIdentity, Euler(0, 90, 0), 200), Euler(0, 90, 0));
}

TEST(MathVector, AnglesBetweenVectors) {
    EXPECT_NEAR(Angle(kVectorForward, kVectorRight), 90.0f, kTolerance);
    EXPECT_NEAR(Angle(kVectorForward, -kVectorForward), 180.0f, kTolerance);
    // The vectors are not unit length, so the lengths must be divided out: 2 / (2 * 1.414) =
    // 0.707, which is 45 degrees.
    EXPECT_NEAR(Angle(Vector3{2, 0, 0}, Vector3{1, 1, 0}), 45.0f, kTolerance);
    EXPECT_EQ(Angle(Vector3{0}, kVectorRight), 0.0f);
    // The sign follows the heading sense: seen around up, forward to right is positive.
    EXPECT_NEAR(SignedAngle(kVectorForward, kVectorRight, kVectorUp), 90.0f, kTolerance);
    EXPECT_NEAR(SignedAngle(kVectorRight, kVectorForward, kVectorUp), -90.0f, kTolerance);
    EXPECT_NEAR(SignedAngle(kVectorForward, HeadingDirection(-30), kVectorUp), -30.0f, 1e-3f);
}

TEST(MathVector, ProjectionsClampAndNormalize) {
    // The normal need not be unit length: 10 / 25 * 5 = 2 is taken from y. A zero normal, below,
    // removes nothing.
    ExpectNear(ProjectOnPlane(Vector3{1, 2, 3}, Vector3{0, 5, 0}), Vector3{1, 0, 3});
    ExpectNear(ProjectOnPlane(Vector3{1, 2, 3}, Vector3{0}), Vector3{1, 2, 3});
    ExpectNear(Project(Vector3{1, 2, 3}, Vector3{0, 0, 2}), Vector3{0, 0, 3});
    ExpectNear(Project(Vector3{1, 2, 3}, Vector3{0}), Vector3{0});
    // The length is 5, so the vector is halved to 2.5; the shorter one on the next line is left as
    // it is.
    ExpectNear(ClampMagnitude(Vector3{3, 0, 4}, 2.5f), Vector3{1.5f, 0, 2});
    ExpectNear(ClampMagnitude(Vector3{0.3f, 0, 0.4f}, 2.5f), Vector3{0.3f, 0, 0.4f});
    ExpectNear(Normalized(Vector3{0, 0, 5}), kVectorForward);
    EXPECT_EQ(Normalized(Vector3{0}), Vector3{0});
    // Very short vectors count as zero, as their direction would be mostly rounding noise.
    EXPECT_EQ(Normalized(Vector3{1e-7f, 0, 0}), Vector3{0});
    EXPECT_EQ(Normalized(Vector2{0}), Vector2{0});
}

TEST(MathVector, MoveTowardsReachesTheTargetExactlyAndNeverOvershoots) {
    EXPECT_EQ(MoveTowards(Vector3{0}, Vector3{0, 0, 10}, 4), (Vector3{0, 0, 4}));
    // Only 1 is left and the step is 4, so the target itself comes back.
    EXPECT_EQ(MoveTowards(Vector3{0, 0, 9}, Vector3{0, 0, 10}, 4), (Vector3{0, 0, 10}));
    EXPECT_EQ(MoveTowards(1.0f, 10.0f, 4.0f), 5.0f);
    EXPECT_EQ(MoveTowards(9.0f, 10.0f, 4.0f), 10.0f);
    EXPECT_EQ(MoveTowards(10.0f, 1.0f, 4.0f), 6.0f);
    // Start and target coincide, so dividing by the distance would give NaN.
    EXPECT_EQ(MoveTowards(Vector2{1, 1}, Vector2{1, 1}, 0.0f), (Vector2{1, 1}));
}

// One input with the result expected from each of the three roundings.
struct RoundCase {
    float value;
    int round, floor, ceil;
};

TEST(MathScalar, RoundingToIntegers) {
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    // Halves round to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Values beyond int are held
    // at its limits and NaN gives 0, since C++ leaves a plain cast of them undefined.
    const RoundCase cases[] = {
        {2.5f, 2, 2, 3},     {3.5f, 4, 3, 4},     {-2.5f, -2, -3, -2}, {0.5f, 0, 0, 1},
        {1.4f, 1, 1, 2},     {-1.6f, -2, -2, -1}, {-0.5f, 0, -1, 0},   {7.0f, 7, 7, 7},
        {1e20f, kMax, kMax, kMax}, {-1e20f, kMin, kMin, kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundToInt(c.value), c.round);
        EXPECT_EQ(FloorToInt(c.value), c.floor);
        EXPECT_EQ(CeilToInt(c.value), c.ceil);
    }
}

TEST(MathScalar, InterpolationAndClamping) {
    EXPECT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_EQ(Lerp(Vector3{0}, Vector3{10}, 0.25f), Vector3{2.5f});
    EXPECT_EQ(Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
    EXPECT_EQ(InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_EQ(InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // An empty range would divide 0 by 0; the answer is 0 instead.
    EXPECT_EQ(InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-2.0f, -1.0f, 1.0f), -1.0f);
    EXPECT_EQ(Clamp01(0.25f), 0.25f);
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    // The margin lies between 1e-7 and 1e-4 near 1, but is below 1e-6 near 0, so it shrinks with
    // the values.
    EXPECT_FALSE(Approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Approximately(0.0f, 1e-6f));
}

TEST(MathScalar, AnglesWrapAround) {
    // Wraps upwards for negative input, where std::fmod would keep the sign and give -1.
    EXPECT_NEAR(Repeat(-1.0f, 3.0f), 2.0f, kTolerance);
    EXPECT_NEAR(Repeat(7.5f, 3.0f), 1.5f, kTolerance);
    EXPECT_NEAR(DeltaAngle(350.0f, 10.0f), 20.0f, kTolerance);
    EXPECT_NEAR(DeltaAngle(10.0f, 350.0f), -20.0f, kTolerance);
    EXPECT_NEAR(DeltaAngle(0.0f, 180.0f), 180.0f, kTolerance);
    EXPECT_NEAR(DeltaAngle(0.0f, 540.0f + 90.0f), -90.0f, kTolerance);
    EXPECT_NEAR(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, kTolerance);
    // The way from 350 to 10 is 20, less than the step, so the target is returned as given and not
    // as 370.
    EXPECT_EQ(MoveTowardsAngle(350.0f, 10.0f, 25.0f), 10.0f);
}

TEST(MathScalar, SmoothDampApproachesWithoutOvershootAndHonoursLimits) {
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    for (int frame = 0; frame < 300; ++frame) {
        // `velocity` is passed by reference and carries the motion from one call to the next, so
        // each moving value needs its own variable.
        value = SmoothDamp(value, 10.0f, velocity, 0.3f, kInfinity, 1.0f / 60.0f);
        ASSERT_GE(value, previous);
        ASSERT_LE(value, 10.0f);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);

    float limitedVelocity = 0.0f;
    const float step = SmoothDamp(0.0f, 100.0f, limitedVelocity, 0.1f, 2.0f, 0.5f);
    EXPECT_LE(step, 2.0f * 0.5f + 1e-4f);  // at most maxSpeed * deltaTime

    float unchangedVelocity = 3.0f;
    // No time has passed, so value and velocity stay as they were; dividing by the zero time step
    // would spoil the velocity.
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, unchangedVelocity, 0.3f, kInfinity, 0.0f), 1.0f);
    EXPECT_EQ(unchangedVelocity, 3.0f);
}

TEST(MathBounds, ContainsAndEncapsulate) {
    // The arguments are centre and full size, so this box runs from (-1, 0, -1) to (1, 2, 1).
    Bounds b(Vector3{0, 1, 0}, Vector3{2, 2, 2});
    EXPECT_TRUE(b.Contains(Vector3{1, 2, -1}));  // a corner counts
    EXPECT_FALSE(b.Contains(Vector3{1.01f, 1, 0}));
    b.Encapsulate(Vector3{3, 0, 0});
    EXPECT_EQ(b.Min(), (Vector3{-1, 0, -1}));
    EXPECT_EQ(b.Max(), (Vector3{3, 2, 1}));
    // This box spans y from 9.5 to 10.5; all of it must be covered, not just its centre.
    b.Encapsulate(Bounds(Vector3{0, 10, 0}, Vector3{1, 1, 1}));
    EXPECT_EQ(b.Max(), (Vector3{3, 10.5f, 1}));
    EXPECT_TRUE(b.Contains(Vector3{0, 10.5f, 0}));
    // The other box starts at x = 3.5 - 0.5 = 3, exactly on this one's face, and touching counts.
    // The next one starts at 4.5 and misses.
    EXPECT_TRUE(b.Intersects(Bounds(Vector3{3.5f, 0, 0}, Vector3{1, 1, 1})));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3{5, 0, 0}, Vector3{1, 1, 1})));
}

}  // namespace
}  // namespace platform
