// Transform sync before queries: a move is seen by the very next query, and
// only the colliders and bodies whose own transform or a parent's changed are
// read again (the rest of the scene is left alone).
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "PhysicsTestHelpers.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

using namespace platform;
using physicstest::Box;

namespace {

// The crowd's last box stands at x = 33. The full sync check relies on this count plus the one
// mover.
constexpr int kCrowd = 12;

// A row of unit boxes at x = 0, 3, 6, ... that never move.
void MakeCrowd() {
    // Each box covers half a unit either side of its centre, so the row has gaps of 2 units. The
    // whole row lies at z = 0, clear of the rays that the tests cast at z = 10 and beyond.
    for (int i = 0; i < kCrowd; ++i) Box("Still", Vector3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f), Vector3(1.0f));
}

// What a downward ray at (x, z) hits first, or nullptr.
const Collider* DownAt(float x, float z) {
    // The cast itself brings pending moves into the physics world, so a call here is also what
    // advances the sync counters. The ray runs from y = 20 down to y = -30, through boxes centred
    // at y = 0.
    RayHit hit;
    if (!Physics::Raycast(Vector3(x, 20.0f, z), Vector3(0, -1, 0), hit, 50.0f)) return nullptr;
    return hit.collider;
}

// Throws instead of using an ASSERT macro, because those return void and this function must return
// a reference.
PhysicsWorld& WorldOf(testsupport::TestWorld& world) {
    PhysicsWorld* w = PhysicsWorld::Find(&world.engine());
    if (!w) throw std::runtime_error("no physics world");
    return *w;
}

TEST(PhysicsSync, AMoveIsSeenByTheNextQueryAndOnlyTheMovedColliderIsReadAgain) {
    testsupport::TestWorld world;
    MakeCrowd();
    SceneObject& mover = Box("Mover", Vector3(0.0f, 0.0f, 10.0f), Vector3(1.0f));
    const Collider* moverCollider = mover.GetComponent<BoxCollider>();
    // This first query also takes in the newly created boxes, so the count read below starts after
    // that work and covers the move alone.
    ASSERT_EQ(DownAt(0.0f, 10.0f), moverCollider);
    PhysicsWorld& physics = WorldOf(world);

    const std::uint64_t before = physics.SyncedColliderCountForTests();
    mover.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 20.0f));
    EXPECT_EQ(DownAt(0.0f, 20.0f), moverCollider) << "the move is seen at once";
    EXPECT_EQ(DownAt(0.0f, 10.0f), nullptr) << "nothing left at the old place";
    // Two queries ran since the count was taken. A total of 1 means the first read the mover and
    // the second read nothing.
    EXPECT_EQ(physics.SyncedColliderCountForTests() - before, 1u) << "the still boxes are not read again";
    EXPECT_NE(DownAt(6.0f, 0.0f), nullptr) << "the others are still where they were";

    // Nothing moved since: queries read nothing.
    const std::uint64_t idle = physics.SyncedColliderCountForTests();
    for (int i = 0; i < 3; ++i) (void)DownAt(0.0f, 20.0f);
    EXPECT_EQ(physics.SyncedColliderCountForTests(), idle);

    // A full sync still reads everything.
    Physics::SyncTransforms();
    // Twelve still boxes and the mover make 13 reads, though none of them moved since the last
    // query.
    EXPECT_EQ(physics.SyncedColliderCountForTests() - idle, static_cast<std::uint64_t>(kCrowd + 1));
}

// Which transform of the chain grandparent -> parent -> collider object moves.
enum class Moved { Self, Parent, Grandparent };

// Runs one test body for each choice of moved transform; the fixture itself holds no state.
class PhysicsSyncChain : public ::testing::TestWithParam<Moved> {};

TEST_P(PhysicsSyncChain, AMovedAncestorCarriesTheColliderAndNothingElseIsRead) {
    testsupport::TestWorld world;
    MakeCrowd();
    SceneObject& grandparent = SceneObject::Create("Grandparent");
    SceneObject& parent = SceneObject::Create("Parent");
    parent.GetTransform().SetParent(&grandparent.GetTransform());
    SceneObject& child = Box("Child", Vector3(0.0f, 0.0f, 10.0f), Vector3(1.0f));
    child.GetTransform().SetParent(&parent.GetTransform());
    // A collider on the grandparent itself: read again only when it is the one moved.
    SceneObject& side = SceneObject::Create("Side");
    side.GetTransform().SetParent(&grandparent.GetTransform());
    // Set after parenting, so this is where the box stands in the world, 10 units to the side of
    // the child's ray.
    side.GetTransform().SetPosition(Vector3(-10.0f, 0.0f, 10.0f));
    auto& ground = side.AddComponent<BoxCollider>();
    ground.size = Vector3(1.0f);
    const Collider* childCollider = child.GetComponent<BoxCollider>();
    ASSERT_EQ(DownAt(0.0f, 10.0f), childCollider);
    PhysicsWorld& physics = WorldOf(world);

    const std::uint64_t before = physics.SyncedColliderCountForTests();
    // Whichever transform is picked, it shifts by 10 along z and takes the child from z = 10 to z
    // = 20, so the same two rays fit all three cases.
    Transform& moved = GetParam() == Moved::Self     ? child.GetTransform()
                       : GetParam() == Moved::Parent ? parent.GetTransform()
                                                     : grandparent.GetTransform();
    moved.SetPosition(moved.GetPosition() + Vector3(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(DownAt(0.0f, 20.0f), childCollider);
    EXPECT_EQ(DownAt(0.0f, 10.0f), nullptr);
    // The child and the side box both hang below the grandparent, so moving it costs two reads.
    // Moving the parent or the child leaves the side box alone and costs one.
    const std::uint64_t expected = GetParam() == Moved::Grandparent ? 2u : 1u;
    EXPECT_EQ(physics.SyncedColliderCountForTests() - before, expected);
    // The side box goes to z = 20 only along with the grandparent; otherwise it must still be at z
    // = 10.
    if (GetParam() == Moved::Grandparent) EXPECT_EQ(DownAt(-10.0f, 20.0f), &ground);
    else EXPECT_EQ(DownAt(-10.0f, 10.0f), &ground);
}

INSTANTIATE_TEST_SUITE_P(Chain, PhysicsSyncChain, ::testing::Values(Moved::Self, Moved::Parent, Moved::Grandparent));

TEST(PhysicsSync, AKinematicBodyUnderAMovedParentFollowsAndStillBodiesAreNotRead) {
    testsupport::TestWorld world;
    SceneObject& carrier = SceneObject::Create("Carrier");
    SceneObject& riding = Box("Riding", Vector3(0.0f, 0.0f, 10.0f), Vector3(1.0f));
    riding.AddComponent<PhysicsBody>().kinematic = true;
    riding.GetTransform().SetParent(&carrier.GetTransform());
    SceneObject& still = Box("StillBody", Vector3(5.0f, 0.0f, 0.0f), Vector3(1.0f));
    still.AddComponent<PhysicsBody>().kinematic = true;
    // A frame and a query run before the body count is taken, so setting up the bodies is not
    // counted.
    world.Frame();
    const Collider* ridingCollider = riding.GetComponent<BoxCollider>();
    ASSERT_EQ(DownAt(0.0f, 10.0f), ridingCollider);
    PhysicsWorld& physics = WorldOf(world);

    const std::uint64_t bodiesBefore = physics.SyncedBodyCountForTests();
    // Only the carrier is written to. The riding body goes from z = 10 to z = 20 through its
    // parent, and that must still count as its one body read.
    carrier.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(DownAt(0.0f, 20.0f), ridingCollider);
    EXPECT_EQ(DownAt(0.0f, 10.0f), nullptr);
    EXPECT_EQ(physics.SyncedBodyCountForTests() - bodiesBefore, 1u);
    EXPECT_EQ(DownAt(5.0f, 0.0f), still.GetComponent<BoxCollider>());
}

TEST(PhysicsSync, ReparentingWithoutKeepingTheWorldPoseMovesTheCollider) {
    testsupport::TestWorld world;
    SceneObject& box = Box("Box", Vector3(0.0f), Vector3(1.0f));
    SceneObject& holder = SceneObject::Create("Holder");
    holder.GetTransform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    const Collider* collider = box.GetComponent<BoxCollider>();
    ASSERT_EQ(DownAt(0.0f, 0.0f), collider);

    // Passing false keeps the local position, (0, 0, 0), which under the holder means x = 10 in
    // the world. No position is set on the box, so the change of parent alone has to mark its
    // collider as moved.
    box.GetTransform().SetParent(&holder.GetTransform(), false);  // now at the holder's place
    EXPECT_EQ(DownAt(10.0f, 0.0f), collider);
    EXPECT_EQ(DownAt(0.0f, 0.0f), nullptr);
}

TEST(PhysicsSync, MoreChangesThanTheJournalHoldsAreAllSeen) {
    testsupport::TestWorld world;
    MakeCrowd();
    SceneObject& mover = Box("Mover", Vector3(0.0f, 0.0f, 10.0f), Vector3(1.0f));
    ASSERT_NE(DownAt(0.0f, 10.0f), nullptr);
    // The mover goes first, then so many other transforms change that its
    // change falls out of the journal before the next query.
    mover.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 30.0f));
    SceneObject& busy = SceneObject::Create("Busy");
    std::vector<SceneObject*> others;
    for (int i = 0; i < 64; ++i) {
        others.push_back(&SceneObject::Create("Other"));
        others.back()->GetTransform().SetParent(&busy.GetTransform());
    }
    // The rounds number kCapacity / 64 + 1 with 64 changes each, which exceeds the capacity even
    // when the division rounds down. A capacity of 1000 would give 16 rounds and 1024 changes.
    for (std::uint64_t n = 0; n <= TransformJournal::kCapacity / 64; ++n)
        for (SceneObject* o : others) o->GetTransform().SetLocalPosition(Vector3(static_cast<float>(n), 0.0f, 0.0f));
    // Only positions are checked here, not the read count, so the sync is free to read the whole
    // scene again once changes have been lost.
    EXPECT_EQ(DownAt(0.0f, 30.0f), mover.GetComponent<BoxCollider>());
    EXPECT_EQ(DownAt(0.0f, 10.0f), nullptr);
    EXPECT_NE(DownAt(6.0f, 0.0f), nullptr);
}

TEST(PhysicsSync, AnObjectDestroyedAfterItsMoveLeavesTheOthersMovesIntact) {
    testsupport::TestWorld world;
    SceneObject& gone = Box("Gone", Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f));
    SceneObject& stays = Box("Stays", Vector3(5.0f, 0.0f, 0.0f), Vector3(1.0f));
    ASSERT_NE(DownAt(0.0f, 0.0f), nullptr);
    gone.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 10.0f));
    stays.GetTransform().SetPosition(Vector3(5.0f, 0.0f, 10.0f));
    // Destroyed before any query, so the next sync meets a pending move whose object is gone and
    // must still apply the one made after it.
    DestroyImmediate(&gone);
    EXPECT_EQ(DownAt(0.0f, 10.0f), nullptr);
    EXPECT_EQ(DownAt(5.0f, 10.0f), stays.GetComponent<BoxCollider>());
}

TEST(PhysicsSync, TwoEnginesOnOneThreadEachSeeTheirOwnMoves) {
    testsupport::TestWorld first;
    SceneObject& a = Box("A", Vector3(0.0f), Vector3(1.0f));
    ASSERT_EQ(DownAt(0.0f, 0.0f), a.GetComponent<BoxCollider>());
    const Collider* inSecond = nullptr;
    SceneObject* b = nullptr;
    {
        testsupport::TestWorld second;  // current while it lives
        b = &Box("B", Vector3(0.0f), Vector3(1.0f));
        inSecond = b->GetComponent<BoxCollider>();
        ASSERT_EQ(DownAt(0.0f, 0.0f), inSecond);
        b->GetTransform().SetPosition(Vector3(0.0f, 0.0f, 10.0f));
        EXPECT_EQ(DownAt(0.0f, 10.0f), inSecond);
        // A move in the first engine while the second one syncs.
        a.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 20.0f));
        // The query goes to the second engine's world, which has no box there. Its sync must not
        // use up the move that belongs to the first engine.
        EXPECT_EQ(DownAt(0.0f, 20.0f), nullptr);
    }
    // The second world ended with the block, so queries reach the first engine again, and its move
    // is still waiting to be applied.
    EXPECT_EQ(DownAt(0.0f, 20.0f), a.GetComponent<BoxCollider>()) << "the first engine's world saw its move";
    EXPECT_EQ(DownAt(0.0f, 0.0f), nullptr);
}

}  // namespace
