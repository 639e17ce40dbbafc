// Scene queries: rays, sphere casts and overlaps by shape, layer mask and
// trigger treatment; queries see moves made in the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "PhysicsTestHelpers.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

using namespace platform;
using physicstest::Ball;
using physicstest::Box;

namespace {

// Sends queries through the static Physics functions at colliders placed in known spots and
// compares hits, distances and counts with values worked out by hand. A table of shape, mask and
// trigger treatment drives one parameterised test that puts the same question to rays, lines,
// sphere casts and overlaps. The tests after it cover bad input, child colliders of a body, bounds
// and mesh data. They advance no frame after changing a scene, so the queries themselves have to
// pick up changes to transforms, layers and enabled state. Two tests also read a counter of
// PhysicsWorld to see how many shape tests an overlap costs.
constexpr int kGroundLayer = 10;
constexpr int kWallLayer = 13;

enum class Shape { Box, Sphere, CapsuleY, CapsuleX, Mesh, ConvexMesh };

// Puts a shape whose top surface is at y = 1 around (0, 0, 0).
SceneObject& MakeShape(Shape shape, int layer, bool trigger) {
    auto& go = SceneObject::Create("Target");
    go.SetLayer(layer);
    // Points to whichever collider the switch adds, so the trigger flag can be set once for all
    // shapes. A new Shape value needs a case, or this stays null when it is used below.
    Collider* c = nullptr;
    switch (shape) {
        case Shape::Box: {
            auto& b = go.AddComponent<BoxCollider>();
            b.size = Vector3(2.0f);
            c = &b;
            break;
        }
        case Shape::Sphere: {
            auto& s = go.AddComponent<SphereCollider>();
            s.radius = 1.0f;
            c = &s;
            break;
        }
        case Shape::CapsuleY: {
            auto& k = go.AddComponent<CapsuleCollider>();
            // The height includes the round ends: 2 in all, centred at 0, puts the top at 1.
            k.radius = 0.5f;
            k.height = 2.0f;
            c = &k;
            break;
        }
        case Shape::CapsuleX: {
            // Lying along X: its top is at the radius.
            auto& k = go.AddComponent<CapsuleCollider>();
            // For a capsule lying down the radius sets the top, so it is 1 here. The height of 4
            // only makes it longer along X.
            k.radius = 1.0f;
            k.height = 4.0f;
            k.direction = 0;
            c = &k;
            break;
        }
        case Shape::Mesh:
        case Shape::ConvexMesh: {
            // A 2 x 2 quad at y = 1 (two triangles), or the hull of a 2 x 2 x 2 cube.
            auto& m = go.AddComponent<MeshCollider>();
            if (shape == Shape::Mesh) {
                m.vertices = {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}};
                m.indices = {0, 1, 2, 0, 2, 3};
            } else {
                m.vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
                // Needs no indices, since the hull is built from the corner points alone. Its
                // upper face is at y = 1, like the quad's.
                m.convex = true;
            }
            c = &m;
            break;
        }
    }
    c->isTrigger = trigger;
    return go;
}

// One row of the table: what stands in the scene, how it is asked for, and whether it should be
// found. The same expectation applies to each kind of query in the test.
struct QueryCase {
    Shape shape;
    bool trigger;
    LayerMask mask;
    TriggerQuery treatment;
    // Matters only for a trigger queried with UseGlobal. Collide and Ignore override it.
    bool globalHitsTriggers;
    bool expectHit;
    const char* name;
};

// A mask has one bit per layer: layer 10 is 1 << 10 = 1024. The target is placed on this layer, so
// rows with only kWall must miss.
const LayerMask kGround{1u << kGroundLayer};
const LayerMask kWall{1u << kWallLayer};
const LayerMask kBoth{(1u << kGroundLayer) | (1u << kWallLayer)};
using Q = TriggerQuery;

// A hit needs the layer in the mask and, for a trigger, permission as well. A trigger queried with
// UseGlobal while the global is off is missed, but with Collide it is found under the same global.
// A solid shape is found even with Ignore.
const QueryCase kCases[] = {
    {Shape::Box, false, kGround, Q::UseGlobal, true, true, "box on its layer"},
    {Shape::Box, false, kWall, Q::UseGlobal, true, false, "box off the mask"},
    {Shape::Box, false, kBoth, Q::Ignore, true, true, "solid box ignores the trigger treatment"},
    {Shape::Sphere, false, kGround, Q::UseGlobal, true, true, "sphere"},
    {Shape::Sphere, false, LayerMask(0), Q::Collide, true, false, "empty mask"},
    {Shape::CapsuleY, false, kGround, Q::UseGlobal, true, true, "upright capsule"},
    {Shape::CapsuleX, false, kBoth, Q::UseGlobal, true, true, "capsule along X"},
    {Shape::Mesh, false, kGround, Q::UseGlobal, true, true, "triangle mesh"},
    {Shape::Mesh, false, kWall, Q::Collide, true, false, "mesh off the mask"},
    {Shape::ConvexMesh, false, kGround, Q::UseGlobal, true, true, "convex mesh"},
    {Shape::Box, true, kGround, Q::UseGlobal, true, true, "trigger, global default hits triggers"},
    {Shape::Box, true, kGround, Q::UseGlobal, false, false, "trigger, global switched off"},
    {Shape::Box, true, kGround, Q::Ignore, true, false, "trigger ignored"},
    {Shape::Box, true, kGround, Q::Collide, false, true, "trigger collided despite the global"},
    {Shape::Sphere, true, kWall, Q::Collide, true, false, "trigger off the mask"},
    {Shape::CapsuleY, true, kGround, Q::Ignore, true, false, "capsule trigger ignored"},
};

class ShapeQueries : public ::testing::TestWithParam<QueryCase> {};

}  // namespace

TEST_P(ShapeQueries, RaysSphereCastsAndOverlapsAgreeOnWhatTheyFind) {
    const QueryCase& k = GetParam();
    testsupport::TestWorld world;
    SceneObject& target = MakeShape(k.shape, kGroundLayer, k.trigger);
    // Set for each row, because the rows with UseGlobal depend on its value.
    Physics::SetQueriesHitTriggers(k.globalHitsTriggers);

    RayHit hit;
    // Starts at y = 5 and meets the top at 1 after 4, well within the limit of 10.
    const bool rayHit = Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 10.0f, k.mask, k.treatment);
    EXPECT_EQ(rayHit, k.expectHit) << "ray";
    // The hit fields are compared only after a hit. Rows that expect a miss end with the check
    // above.
    if (rayHit) {
        EXPECT_NEAR(hit.point.y, 1.0f, 0.02f);
        EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 0.02f);
        EXPECT_EQ(&hit.collider->GetSceneObject(), &target);
        // The target has no body, so the transform is that of the collider's own object and the
        // body is null.
        EXPECT_EQ(hit.transform, &target.GetTransform());
        EXPECT_EQ(hit.rigidbody, nullptr);
    }
    EXPECT_EQ(Physics::Linecast(Vector3(0, 5, 0), Vector3(0, -5, 0), k.mask, k.treatment), k.expectHit) << "line";
    // One entry per collider, however many of its faces the ray passes through.
    EXPECT_EQ(Physics::RaycastAll(Vector3(0, 5, 0), Vector3(0, -1, 0), 10.0f, k.mask, k.treatment).size(),
              k.expectHit ? 1u : 0u)
        << "all";

    RayHit sweep;
    const bool swept =
        Physics::SphereCast(Vector3(0, 5, 0), 0.25f, Vector3(0, -1, 0), sweep, 10.0f, k.mask, k.treatment);
    EXPECT_EQ(swept, k.expectHit) << "sphere cast";
    if (swept) {
        // The centre stops at y = 1.25, where the sphere of radius 0.25 touches the top: 5 - 1.25
        // = 3.75.
        EXPECT_NEAR(sweep.distance, 3.75f, 0.05f) << "the sphere's centre stops one radius short";
    }

    // A sphere reaching 0.1 below the top surface overlaps; one 0.1 above does not.
    const auto touching = Physics::OverlapSphere(Vector3(0, 1.4f, 0), 0.5f, k.mask, k.treatment);
    // The query sphere reaches down to 1.4 - 0.5 = 0.9, just below the surface at 1. Moved up to
    // 1.6 it ends at 1.1 and has to miss, even in rows that expect a hit.
    EXPECT_EQ(touching.size(), k.expectHit ? 1u : 0u) << "overlap sphere";
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 1.6f, 0), 0.5f, k.mask, k.treatment).empty());
    EXPECT_EQ(Physics::CheckSphere(Vector3(0, 1.4f, 0), 0.5f, k.mask, k.treatment), k.expectHit);
    const auto boxed =
        Physics::OverlapBox(Vector3(0, 1.4f, 0), Vector3(0.5f), kQuaternionIdentity, k.mask, k.treatment);
    // The second argument is half the size, so this box also ends at 0.9.
    EXPECT_EQ(boxed.size(), k.expectHit ? 1u : 0u) << "overlap box";
    // Turned 45 degrees about Z, the same box reaches down to 1.4 - 0.707.
    const auto turned = Physics::OverlapBox(Vector3(0, 1.6f, 0), Vector3(0.5f), Euler(0, 0, 45), k.mask, k.treatment);
    // From its centre at 1.6 the turned box reaches down 0.707 to 0.893. Unturned it would end at
    // 1.1 and miss, so a hit shows that the rotation is used.
    EXPECT_EQ(turned.size(), k.expectHit ? 1u : 0u) << "turned overlap box";
}

INSTANTIATE_TEST_SUITE_P(Table, ShapeQueries, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<QueryCase>& info) {
                             std::string n = info.param.name;
                             // Test names may hold only letters, digits and underscores, so "box
                             // on its layer" becomes "box_on_its_layer". Two row names that differ
                             // only in punctuation would clash.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(PhysicsQueries, FindNothingWithoutAWorldOrWithABadRay) {
    testsupport::TestWorld world;
    RayHit hit;
    // The world is still empty at this point, so the ray and the overlap after it have nothing to
    // find.
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, -1, 0), hit));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0), 10.0f).empty());
    Box("Floor", Vector3(0), Vector3(10, 1, 10));
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0), hit)) << "zero direction";
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 0.0f)) << "zero distance";
    // The floor's top is at 0.5 and therefore 4.5 away. A limit of 4 ends the ray at y = 1.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 4.0f)) << "stops short";
    // A NaN origin, a negative radius and a NaN radius must each count as finding nothing.
    EXPECT_FALSE(Physics::Raycast(Vector3(NAN, 5, 0), Vector3(0, -1, 0), hit));
    EXPECT_FALSE(Physics::SphereCast(Vector3(0, 5, 0), -1.0f, Vector3(0, -1, 0), hit));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 5, 0), NAN).empty());
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -2, 0), hit)) << "direction need not be unit";
    // Distance is measured in world units and not in lengths of the direction given. With (0, -2,
    // 0) the latter would be 2.25.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST(PhysicsQueries, RaysStartingInsideAShapeDoNotHitIt) {
    testsupport::TestWorld world;
    SceneObject& body = Ball("Body", Vector3(0, 1, 0), 0.5f);
    SceneObject& floor = Box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    RayHit hit;
    // The ray starts at the ball's centre and leaves through its surface. That must not count as a
    // hit, so the floor at y = 0 is the first one.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(&hit.collider->GetSceneObject(), &floor);
    EXPECT_NE(&hit.collider->GetSceneObject(), &body);
}

TEST(PhysicsQueries, SeeObjectsMovedEnabledAndDisabledInTheSameFrame) {
    testsupport::TestWorld world;
    SceneObject& wall = Box("Wall", Vector3(0, 0, 5), Vector3(4, 4, 1));
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit));
    // The wall is 1 thick and centred at 5, so its near face is at 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    wall.GetTransform().SetPosition(Vector3(0, 0, 8));
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit)) << "moved, no frame in between";
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

    wall.GetTransform().SetLocalScale(Vector3(1, 1, 3));
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit)) << "scaled";
    // Three times as thick, the wall reaches 1.5 to either side of 8, which brings the near face
    // to 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);

    wall.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit)) << "disabled";
    // Enabled again before the object is switched off, so that the next miss can come only from
    // the inactive object.
    wall.GetComponent<BoxCollider>()->SetEnabled(true);
    wall.SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit)) << "inactive object";
    wall.SetActive(true);
    EXPECT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit));

    // A child collider of a moved parent follows it.
    auto& parent = SceneObject::Create("Parent");
    SceneObject& child = Box("Child", Vector3(0), Vector3(1));
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    child.GetTransform().SetLocalPosition(Vector3(0, 0, 1));
    // The parent moves after the child is attached, which takes the child to (0, 3, 1). The ray at
    // height 3 passes over the wall, whose top is at 2.
    parent.GetTransform().SetPosition(Vector3(0, 3, 0));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 3, -5), Vector3(0, 0, 1), hit));
    EXPECT_EQ(&hit.collider->GetSceneObject(), &child);
    // The child's near face is at z = 0.5, and the ray starts at -5.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

TEST(PhysicsQueries, RaycastAllReportsEveryColliderOnceNearestFirst) {
    testsupport::TestWorld world;
    // Created before the nearer box, so the expected order can come only from sorting by distance.
    Box("Far", Vector3(0, 0, 9), Vector3(1));
    Box("Near", Vector3(0, 0, 3), Vector3(1));
    Ball("Trigger", Vector3(0, 0, 6), 0.5f, 0, true);
    auto& mesh = SceneObject::Create("Slab").AddComponent<MeshCollider>();
    // A closed box mesh: the ray crosses two of its faces but it counts once.
    // (Off-centre, so the ray does not run along a shared edge.)
    mesh.vertices = {{-0.7f, -1, 11}, {1.3f, -1, 11}, {1.3f, 1, 11}, {-0.7f, 1, 11},
                     {-0.7f, -1, 12}, {1.3f, -1, 12}, {1.3f, 1, 12}, {-0.7f, 1, 12}};
    // Four triangles form the faces at z = 11 and z = 12. The diagonal of each crosses y = 0 at x
    // = 0.3, so the ray at x = 0 runs through the inside of one triangle per face.
    mesh.indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
    const auto hits = Physics::RaycastAll(Vector3(0), Vector3(0, 0, 1));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider->GetSceneObject().GetName(), "Near");
    EXPECT_EQ(hits[1].collider->GetSceneObject().GetName(), "Trigger");
    EXPECT_EQ(hits[2].collider->GetSceneObject().GetName(), "Far");
    EXPECT_EQ(hits[3].collider->GetSceneObject().GetName(), "Slab");
    // Of the two faces crossed, the nearer one gives the distance.
    EXPECT_NEAR(hits[3].distance, 11.0f, 1e-3f);
    // Leaving out the trigger ball takes the count from 4 to 3.
    EXPECT_EQ(Physics::RaycastAll(Vector3(0), Vector3(0, 0, 1), kInfinity, Physics::kDefaultRaycastLayers,
                                  TriggerQuery::Ignore)
                  .size(),
              3u);
}

TEST(PhysicsQueries, TheIgnoreRaycastLayerIsSkippedByDefaultOnly) {
    testsupport::TestWorld world;
    // Layer 2 is the one that the default mask for rays leaves out. The box can still be reached
    // by asking for all layers.
    Box("Hidden", Vector3(0, 0, 3), Vector3(1), 2);
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1)));
    EXPECT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), kInfinity, Physics::kAllLayers));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 3), 1.0f).size(), 1u) << "overlaps default to all layers";
}

TEST(PhysicsQueries, HitsOnABodyNameItsChildColliderAndTheBodyTransform) {
    testsupport::TestWorld world;
    auto& root = SceneObject::Create("Guard");
    auto& body = root.AddComponent<PhysicsBody>();
    body.kinematic = true;
    root.AddComponent<CapsuleCollider>();
    SceneObject& hand = Box("Hand", Vector3(0), Vector3(0.5f), kWallLayer);
    hand.GetTransform().SetParent(&root.GetTransform(), false);
    hand.GetTransform().SetLocalPosition(Vector3(2, 0, 0));

    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(&hit.collider->GetSceneObject(), &hand);
    EXPECT_EQ(hit.rigidbody, &body);
    // With a body, the transform is that of the body's object, while the collider still names the
    // child that was struck. Code that needs the exact part has to go through the collider.
    EXPECT_EQ(hit.transform, &root.GetTransform());
    EXPECT_EQ(hit.collider->AttachedPhysicsBody(), &body);
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-3f);
    // Masks apply per child collider.
    EXPECT_FALSE(Physics::Raycast(Vector3(2, 5, 0), Vector3(0, -1, 0), 10.0f, LayerMask(1u)));
    // The sphere reaches from x = -0.2 to 2.2. That takes in the capsule at 0 and the hand, which
    // begins at 1.75.
    const auto found = Physics::OverlapSphere(Vector3(1, 0, 0), 1.2f);
    EXPECT_EQ(found.size(), 2u) << "both children of the body";
    // The mask picks single colliders of a body: the hand is reported without the capsule that
    // shares its body.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(1, 0, 0), 1.2f, LayerMask(1u << kWallLayer)).size(), 1u);
}

TEST(PhysicsQueries, AnOverlapShapeTestsOnlyTheBodiesWithAColliderItCanReport) {
    testsupport::TestWorld world;
    constexpr int kEnemyLayer = 9, kPlayerLayer = 8;
    // A ring of guards (bodies on the enemy layer, one with a hand on the wall
    // layer) around one player body; every body's box reaches into the query.
    std::vector<SceneObject*> guards;
    for (int i = 0; i < 12; ++i) {
        auto& g = SceneObject::Create("Guard");
        g.SetLayer(kEnemyLayer);
        g.AddComponent<PhysicsBody>().kinematic = true;
        g.AddComponent<SphereCollider>().radius = 0.3f;
        // Steps of 0.5236 radians are 30 degrees, so twelve guards close the circle. At distance 2
        // with radius 0.3 they lie wholly inside the query radius of 3.
        const float a = static_cast<float>(i) * 0.5236f;
        g.GetTransform().SetPosition(Vector3(std::cos(a) * 2.0f, 0, std::sin(a) * 2.0f));
        guards.push_back(&g);
    }
    // Gives the first guard's body colliders on two layers, which a single layer per body could
    // not describe.
    SceneObject& hand = Box("Hand", Vector3(0), Vector3(0.2f), kWallLayer);
    hand.GetTransform().SetParent(&guards[0]->GetTransform(), false);
    auto& player = SceneObject::Create("Player");
    player.SetLayer(kPlayerLayer);
    player.AddComponent<PhysicsBody>().kinematic = true;
    player.AddComponent<SphereCollider>().radius = 0.3f;
    PhysicsWorld& physics = PhysicsWorld::Of(world.engine());

    struct Case {
        std::uint32_t mask;
        std::size_t found;
        // Expected number of exact shape tests. It equals the number found in each row, so none
        // may be spent on a collider that the mask rules out.
        std::uint64_t shapeTests;
    };
    // The wall mask, for example, must find the hand with one test although its body also owns a
    // sphere on the enemy layer. Layer 4 is empty and must cost no test at all.
    for (const Case& c : {Case{1u << kPlayerLayer, 1, 1}, Case{1u << kEnemyLayer, 12, 12},
                          Case{1u << kWallLayer, 1, 1}, Case{(1u << kPlayerLayer) | (1u << kEnemyLayer), 13, 13},
                          Case{1u << 4, 0, 0}}) {
        // The counter keeps adding up, so each row looks at the difference from here.
        const std::uint64_t before = physics.OverlapShapeTestCountForTests();
        EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 3.0f, LayerMask(c.mask)).size(), c.found) << "mask " << c.mask;
        EXPECT_EQ(physics.OverlapShapeTestCountForTests() - before, c.shapeTests) << "mask " << c.mask;
    }
    // A body whose collider changes layer is found on its new layer at once.
    player.SetLayer(kEnemyLayer);
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0), 3.0f, LayerMask(1u << kPlayerLayer)).empty());
    // The twelve guards and the player, which now shares their layer, make 13.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 3.0f, LayerMask(1u << kEnemyLayer)).size(), 13u);
    // Rays keep the same rule: a mask without the guard's layer passes through it.
    RayHit hit;
    // Guard 0 stands at angle 0, which is (2, 0, 0), right below this ray. Its own layer decides
    // whether the ray stops there.
    EXPECT_FALSE(Physics::Raycast(Vector3(2, 5, 0), Vector3(0, -1, 0), hit, 10.0f, LayerMask(1u << kPlayerLayer)));
    ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 0), Vector3(0, -1, 0), hit, 10.0f, LayerMask(1u << kEnemyLayer)));
    EXPECT_EQ(&hit.collider->GetSceneObject(), guards[0]);
}

TEST(PhysicsQueries, CollidersInBoundsListsWhatTheBoundsReachByLayerAndTriggerWithoutShapeTests) {
    testsupport::TestWorld world;
    constexpr int kEnemyLayer = 9;
    // Spans x from 1.5 to 2.5, inside both the query box of half size 3 and the sphere of radius
    // 3.
    SceneObject& near = Box("Near", Vector3(2, 0, 0), Vector3(1), kWallLayer);
    // A thin wall across the box's corner: its bounds overlap, its shape does not touch a sphere of radius 3.
    SceneObject& corner = Box("Corner", Vector3(2.9f, 0, 2.9f), Vector3(0.1f), kWallLayer);
    Box("Far", Vector3(10, 0, 0), Vector3(1), kWallLayer);
    SceneObject& zone = Box("Zone", Vector3(-2, 0, 0), Vector3(1), kWallLayer, true);
    SceneObject& guard = Box("Guard", Vector3(0, 0, -2), Vector3(0.5f), kEnemyLayer);
    guard.AddComponent<PhysicsBody>().kinematic = true;
    PhysicsWorld& physics = PhysicsWorld::Of(world.engine());
    // Sorts the names, so the checks do not depend on the order in which colliders are returned.
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (const Collider* c : found) out.push_back(c->GetSceneObject().GetName());
        std::sort(out.begin(), out.end());
        return out;
    };

    // Used again for each call without clearing. The expected lists hold only if a call replaces
    // the old contents instead of adding to them.
    std::vector<Collider*> found;
    const std::uint64_t shapeTests = physics.OverlapShapeTestCountForTests();
    Physics::CollidersInBounds(Vector3(0), Vector3(3), found, LayerMask(1u << kWallLayer));
    // The corner box is listed because its bounds begin at 2.85 on X and Z, inside the limit of 3.
    // The guard lies within reach too but is not on the mask.
    EXPECT_EQ(names(found), (std::vector<std::string>{"Corner", "Near", "Zone"}));
    Physics::CollidersInBounds(Vector3(0), Vector3(3), found, LayerMask(1u << kWallLayer), TriggerQuery::Ignore);
    EXPECT_EQ(names(found), (std::vector<std::string>{"Corner", "Near"}));
    Physics::CollidersInBounds(Vector3(0), Vector3(3), found, LayerMask((1u << kWallLayer) | (1u << kEnemyLayer)),
                               TriggerQuery::Ignore);
    EXPECT_EQ(names(found), (std::vector<std::string>{"Corner", "Guard", "Near"})) << "a body's collider on the mask";
    // The counter has not moved since before the three calls, so they decided by bounds, layer and
    // trigger flag alone.
    EXPECT_EQ(physics.OverlapShapeTestCountForTests(), shapeTests) << "bounds only";
    // The sphere overlap tests the shapes: the corner wall is outside it.
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0), 3.0f, LayerMask(1u << kWallLayer), TriggerQuery::Ignore)),
              (std::vector<std::string>{"Near"}));
    // Moves made since are seen.
    near.GetTransform().SetPosition(Vector3(20, 0, 0));
    // Near now stands at x = 20, and no frame has run since. It must be gone from the list at
    // once.
    Physics::CollidersInBounds(Vector3(0), Vector3(3), found, LayerMask(1u << kWallLayer), TriggerQuery::Ignore);
    EXPECT_EQ(names(found), (std::vector<std::string>{"Corner"}));
    (void)zone;
}

TEST(PhysicsQueries, OverlapsReportShapesThatTouchNotShapesThatAreMerelyClose) {
    testsupport::TestWorld world;
    struct Case {
        float radius;  // of the query sphere (and half the query box)
        float size;    // of the box collider
        float reach;   // how far the query's surface reaches past the box (negative: short of it)
    };
    // The rows with a negative reach must miss. With radius 3 and reach -0.2 the sphere's bounding
    // box still overlaps the collider's bounds, so a test by bounds alone would wrongly report it.
    for (const Case& c : {Case{3.0f, 0.1f, -1.0f}, Case{3.0f, 0.1f, -0.2f}, Case{1.0f, 1.0f, -0.5f},
                          Case{1.0f, 1.0f, -0.05f}, Case{3.0f, 0.1f, 0.05f}, Case{1.0f, 1.0f, 0.3f}}) {
        SceneObject& box = Box("Box", Vector3(0), Vector3(c.size), kWallLayer);
        // Along the box's diagonal in the ground plane, where the sphere reaches its corner edge.
        const float d = (c.size * 0.5f + c.radius - c.reach) / std::sqrt(2.0f) + c.size * 0.5f * (1.0f - 1.0f / std::sqrt(2.0f));
        const Vector3 centre(d, 0, d);
        // The terms of d reduce to size / 2 + (radius - reach) / sqrt(2), which makes the gap
        // equal to -reach. For radius 1, size 1 and reach 0.3, d is about 0.995, the corner edge
        // is 0.7 from the centre and the gap is -0.3.
        const float gap = glm::length(Vector3(d - c.size * 0.5f, 0, d - c.size * 0.5f)) - c.radius;
        const bool touches = gap < 0.0f;
        EXPECT_EQ(Physics::OverlapSphere(centre, c.radius).size(), touches ? 1u : 0u) << "gap " << gap;
        EXPECT_EQ(Physics::CheckSphere(centre, c.radius), touches) << "gap " << gap;
        // Removed at once, because the next row puts its box in the same place and expects a count
        // of at most 1.
        DestroyImmediate(&box);
    }
}

TEST(PhysicsQueries, ColliderBoundsAndClosestPoints) {
    testsupport::TestWorld world;
    SceneObject& box = Box("Box", Vector3(1, 2, 3), Vector3(2, 2, 2));
    box.GetTransform().SetLocalScale(Vector3(2, 1, 1));
    auto* c = box.GetComponent<BoxCollider>();
    const Bounds b = c->GetBounds();
    // Size 2 with scale 2 makes the box 4 wide on X. Centred at 1 it spans from -1 to 3, so the
    // bounds include the object's scale.
    EXPECT_NEAR(b.Min().x, -1.0f, 1e-4f);
    EXPECT_NEAR(b.Max().x, 3.0f, 1e-4f);
    EXPECT_NEAR(b.Max().y, 3.0f, 1e-4f);
    const Vector3 p = c->ClosestPoint(Vector3(10, 2, 3));
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);
    // A point within the box is its own closest point and is not pushed out to the surface.
    EXPECT_EQ(c->ClosestPoint(Vector3(1, 2, 3)), Vector3(1, 2, 3)) << "inside";
    SceneObject& ball = Ball("Ball", Vector3(0), 1.0f);
    const Vector3 q = ball.GetComponent<SphereCollider>()->ClosestPoint(Vector3(0, 0, 5));
    EXPECT_NEAR(q.z, 1.0f, 1e-4f);
}

TEST(PhysicsQueries, BadMeshDataLeavesTheColliderWithoutAShape) {
    testsupport::TestWorld world;
    auto& go = SceneObject::Create("Broken");
    auto& m = go.AddComponent<MeshCollider>();
    m.vertices = {{0, 0, 0}, {1, 0, 0}};
    // Three indices form a whole triangle, but 7 points past the two vertices. The collider must
    // refuse this with a logged message naming the object, and rays must find nothing there.
    m.indices = {0, 1, 7};
    EXPECT_FALSE(Physics::Raycast(Vector3(0.2f, 1, 0.1f), Vector3(0, -1, 0)));
    EXPECT_TRUE(world.log().HasContaining("MeshCollider on 'Broken'"));

    std::string error;
    // From here the same kind of data is checked while it is read from JSON. Two indices cannot
    // make a triangle, so the result is null and the reason is in the error text.
    EXPECT_EQ(TriangleMesh::FromJson(Json::parse(R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0, 1]})"),
                                     error),
              nullptr);
    EXPECT_NE(error.find("multiple of 3"), std::string::npos);
    // A vertex with two numbers, and in the next check an index below zero, are refused as well.
    EXPECT_EQ(TriangleMesh::FromJson(Json::parse(R"({"vertices": [[0,0]], "indices": []})"), error), nullptr);
    EXPECT_EQ(TriangleMesh::FromJson(Json::parse(R"({"vertices": [[0,0,0]], "indices": [-1, 0, 0]})"), error),
              nullptr);
    auto ok = TriangleMesh::FromJson(Json::parse(R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0,1,2]})"),
                                     error);
    // The counterpart to the refusals: three proper vertices and one triangle load, so the nulls
    // above come from the bad data.
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->indices.size(), 3u);
}
