/*
 * Checks a seeded random number generator and the static access to it through the current engine.
 * Expected values come from fixed seeds or from a second generator given the same seed, so results
 * repeat from run to run. The order of draws matters: each one moves the state on, and two
 * generators agree only while they have made the same calls.
 */
#include "platform/math/Random.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/TestWorld.h"

#include <glm/geometric.hpp>
#include <limits>
#include <vector>

namespace platform {
namespace {

TEST(RandomService, GeneratorMatchesTheXoshiro128StarStarReference) {
    RandomService random;
    // The output is rotl(s1 * 5, 7) * 9, taken before the state moves on. With s1 = 2 that is 10,
    // then 1280, then 11520. The first step leaves s1 at 0, hence the second output, and the next
    // step makes it 1029, which gives 5927040.
    random.SetState({1, 2, 3, 4});
    EXPECT_EQ(random.NextUInt(), 11520u);
    EXPECT_EQ(random.NextUInt(), 0u);
    EXPECT_EQ(random.NextUInt(), 5927040u);
}

TEST(RandomService, SeedingExpandsTheSeedWithSplitMix64) {
    // splitmix64 from 0 yields 0xE220A8397B1DCDAF, 0x6E789E6AA1B965F4.
    const RandomService random(0);
    // Each 64-bit output fills two state words, low half first: 0xE220A8397B1DCDAF becomes
    // 0x7B1DCDAF and then 0xE220A839. Swapping the halves would change every seeded sequence.
    const RandomService::State expected{0x7B1DCDAFu, 0xE220A839u, 0xA1B965F4u, 0x6E789E6Au};
    EXPECT_EQ(random.GetState(), expected);
}

TEST(RandomService, SameSeedSameSequenceAndStateResumes) {
    RandomService a(1234);
    RandomService b(1234);
    RandomService other(1235);
    std::vector<float> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float v = a.Range(-5.0f, 5.0f);
        first.push_back(v);
        EXPECT_EQ(v, b.Range(-5.0f, 5.0f));
        differs = differs || v != other.Range(-5.0f, 5.0f);
    }
    EXPECT_TRUE(differs);
    const RandomService::State saved = a.GetState();
    const int next = a.Range(0, 1000);
    // Seeding with something else moves the state away, so the next check can pass only if
    // SetState really restores the saved one.
    a.Seed(99);
    a.SetState(saved);
    EXPECT_EQ(a.Range(0, 1000), next);
    // Seeding a used generator must leave nothing of its earlier draws: the first value comes
    // round again.
    a.Seed(1234);
    EXPECT_EQ(a.Range(-5.0f, 5.0f), first[0]);
}

TEST(RandomService, IntegerRangeExcludesTheTopAndCoversEveryValue) {
    RandomService random(7);
    std::vector<int> counts(6, 0);
    for (int i = 0; i < 60000; ++i) {
        const int v = random.Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        // The six possible values -3 to 2 map to slots 0 to 5, so 60000 draws should put about
        // 10000 in each.
        ++counts[static_cast<std::size_t>(v + 3)];
    }
    for (int count : counts) EXPECT_NEAR(count, 10000, 500);  // fixed seed: not flaky
    // An empty or reversed integer range has no value to choose from and gives back its first
    // argument.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(9, 2), 9);
    // The width of this range is 4294967295, which does not fit an int, so the span has to be
    // worked out in a wider or unsigned type.
    const int wide = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(RandomService, FloatRangesIncludeBothEnds) {
    RandomService random(11);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float r = random.Range(2.0f, -1.0f);  // either order
        ASSERT_GE(r, -1.0f);
        ASSERT_LE(r, 2.0f);
    }
    // Twenty thousand draws need not hit 0 or 1 exactly, so these two checks only ask that the
    // draws come close to both ends.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(random.Range(4.5f, 4.5f), 4.5f);
}

TEST(RandomService, PointsInAndOnTheUnitShapes) {
    RandomService random(3);
    glm::vec3 sum{0.0f};
    for (int i = 0; i < 5000; ++i) {
        const glm::vec3 inside = random.InsideUnitSphere();
        ASSERT_LE(glm::length(inside), 1.0f + 1e-6f);
        const glm::vec3 on = random.OnUnitSphere();
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        sum += on;
        ASSERT_LE(glm::length(random.InsideUnitCircle()), 1.0f + 1e-6f);
    }
    // Evenly spread unit vectors nearly cancel out: the mean of 5000 has a typical length of about
    // 1 / sqrt(5000) = 0.014, well under the limit.
    EXPECT_LT(glm::length(sum / 5000.0f), 0.05f);  // no favoured direction
}

TEST(RandomFacade, UsesTheCurrentEnginesServiceAndCanBeReseeded) {
    testsupport::TestWorld world;
    Random::InitState(42);
    RandomService reference(42);
    EXPECT_EQ(Random::Value(), reference.Value());
    EXPECT_EQ(Random::Range(0, 100), reference.Range(0, 100));
    EXPECT_EQ(&Random::Current(), &world.engine().Service<RandomService>());
}

TEST(RandomFacade, EachEngineHasItsOwnSequence) {
    testsupport::TestWorld a;
    // The service is held by reference so that it can still be reached while the second world is
    // the current one.
    RandomService& serviceA = a.engine().Service<RandomService>();
    serviceA.Seed(9);
    RandomService reference(9);
    EXPECT_EQ(serviceA.Value(), reference.Value());
    {
        testsupport::TestWorld b;  // current while it lives
        Random::InitState(9);
        for (int i = 0; i < 10; ++i) Random::Value();  // draws from b only
        EXPECT_NE(&Random::Current(), &serviceA);
    }
    EXPECT_EQ(&Random::Current(), &serviceA);
    // The reference has made one draw, as has the service of a, so this compares their second
    // values. Had any of the ten draws above reached a, the two would differ.
    EXPECT_EQ(Random::Value(), reference.Value());  // a continued where it was
}

TEST(RandomFacade, WithoutTheServiceTheErrorNamesIt) {
    Engine bare;
    EXPECT_THROW(Random::Value(), MissingServiceError);
}

}  // namespace
}  // namespace platform
