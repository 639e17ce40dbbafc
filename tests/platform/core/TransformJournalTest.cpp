// The transform journal: each changed transform once, at the place of its
// latest change; gone ones leave a gap; a position too far back is reported.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Collects what the journal holds from the position up to, but not including, Head. At gives null
// for a gap, such as the place a transform left when it changed again or was destroyed, and gaps
// are skipped.
std::vector<Transform*> ChangedSince(std::uint64_t position) {
    const TransformJournal& journal = *TransformJournal::Current();
    std::vector<Transform*> out;
    for (std::uint64_t at = position; at < journal.Head(); ++at)
        if (Transform* t = journal.At(at)) out.push_back(t);
    return out;
}

TEST(TransformJournal, HoldsEachChangedTransformOnceInTheOrderOfItsLatestChange) {
    testsupport::TestWorld world;
    Transform& a = SceneObject::Create("A").GetTransform();
    Transform& b = SceneObject::Create("B").GetTransform();
    Transform& c = SceneObject::Create("C").GetTransform();
    // Taken after the objects are made, so whatever creating them recorded lies before start and
    // stays out of the comparison.
    const std::uint64_t start = TransformJournal::Current()->Head();
    a.SetPosition(Vector3(1, 0, 0));
    b.SetLocalScale(Vector3(2.0f));
    // The order so far is a, b, a. The earlier place of a becomes a gap, so with c added the walk
    // reads b, a, c.
    a.SetLocalEulerAngles(Vector3(0, 90, 0));  // moves to the end
    c.SetParent(&b);
    EXPECT_EQ(ChangedSince(start), (std::vector<Transform*>{&b, &a, &c}));
    (void)a.GetPosition();  // reading records nothing
    EXPECT_EQ(ChangedSince(start).size(), 3u);
}

TEST(TransformJournal, ADestroyedTransformLeavesAGap) {
    testsupport::TestWorld world;
    SceneObject& gone = SceneObject::Create("Gone");
    Transform& stays = SceneObject::Create("Stays").GetTransform();
    const std::uint64_t start = TransformJournal::Current()->Head();
    gone.GetTransform().SetPosition(Vector3(1, 0, 0));
    stays.SetPosition(Vector3(2, 0, 0));
    // Destroys at once, so the journal must have dropped the transform without a frame running.
    DestroyImmediate(&gone);
    EXPECT_EQ(ChangedSince(start), (std::vector<Transform*>{&stays}));
}

TEST(TransformJournal, APositionMoreThanItsCapacityBackIsNoLongerHeld) {
    testsupport::TestWorld world;
    std::vector<Transform*> many;
    for (int i = 0; i < 16; ++i) many.push_back(&SceneObject::Create("T").GetTransform());
    const TransformJournal& journal = *TransformJournal::Current();
    const std::uint64_t start = journal.Head();
    // Sixteen changes a round for kCapacity / 16 rounds fill the journal exactly, which holds as
    // long as the capacity is a multiple of 16.
    for (std::uint64_t n = 0; n < TransformJournal::kCapacity / many.size(); ++n)
        for (Transform* t : many) t->SetLocalPosition(Vector3(static_cast<float>(n), 0, 0));
    EXPECT_TRUE(journal.Holds(start));
    EXPECT_EQ(ChangedSince(start).size(), many.size()) << "repeated changes are held once";
    // One change past the capacity, so start is now one position too far back.
    many[0]->SetLocalPosition(Vector3(-1, 0, 0));
    EXPECT_FALSE(journal.Holds(start));
    // The newest entry must still be held, so losing start does not mean the journal was emptied.
    EXPECT_TRUE(journal.Holds(journal.Head() - 1));
}

}  // namespace
