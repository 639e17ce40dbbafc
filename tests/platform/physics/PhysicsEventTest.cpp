// Trigger and collision callbacks: order on both objects, exits on disable,
// deactivation and destruction, contained exceptions, no steps at time scale 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "PhysicsTestHelpers.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "support/TestWorld.h"

using namespace platform;
using physicstest::Ball;
using physicstest::Box;

namespace {

// Records trigger callbacks as "Enter Other", "Stay Other", "Exit Other".
class TriggerLog : public Component {
public:
    // Not owned. Several logs share one list, which is what makes the order between different
    // objects visible. It must be set before the first callback, because Add uses it unchecked.
    std::vector<std::string>* out = nullptr;
    std::string who;
    bool throwOnEnter = false;
    void OnTriggerEnter(Collider& other) override {
        // Recorded before the throw, so the call shows up in the list even when the callback
        // fails.
        Add("Enter", other);
        if (throwOnEnter) throw std::runtime_error("enter failed");
    }
    void OnTriggerStay(Collider& other) override { Add("Stay", other); }
    void OnTriggerExit(Collider& other) override { Add("Exit", other); }
    // Uses the name of the collider's own object, not that of the body it belongs to. The tests
    // with child colliders depend on this difference.
    void Add(const char* what, Collider& other) {
        out->push_back(who + " " + what + " " + other.GetSceneObject().GetName());
    }
};

// Keeps a list per component, unlike TriggerLog, so it shows the order of calls on one object but
// not between two objects.
class CollisionLog : public Component {
public:
    std::vector<std::string> calls;
    Collision lastEnter;
    void OnCollisionEnter(const Collision& c) override {
        calls.push_back("Enter " + c.sceneObject->GetName());
        // Copied so that a test can look at contacts and velocities after the frame in which the
        // callback ran.
        lastEnter = c;
    }
    void OnCollisionExit(const Collision& c) override { calls.push_back("Exit " + c.sceneObject->GetName()); }
};

// Adds a new log on each call, so two calls on one object give two listeners. Returns the
// component so that a caller can change its fields after the defaults are set here.
TriggerLog& Watch(SceneObject& go, std::vector<std::string>& out) {
    auto& t = go.AddComponent<TriggerLog>();
    t.out = &out;
    t.who = go.GetName();
    return t;
}

// A kinematic "player" ball that the test moves through its transform.
SceneObject& Player(const Vector3& at) {
    SceneObject& p = Ball("Player", at, 0.5f);
    // Kinematic, so gravity leaves it alone and it stays exactly where a test puts it.
    p.AddComponent<PhysicsBody>().kinematic = true;
    return p;
}

// For tests in which stays may come between the calls of interest and only the number of enters or
// exits matters.
std::size_t CountOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), s));
}

}  // namespace

TEST(PhysicsTriggers, EnterStayExitReachBothObjectsInOrder) {
    testsupport::TestWorld world(50.0);  // one physics step per frame
    std::vector<std::string> log;
    // A trigger reaching from -1 to 1 on each axis. The player, with radius 0.5, is well clear of
    // it at -5 and fully inside at 0.
    SceneObject& zone = Box("Zone", Vector3(0), Vector3(2), 0, true);
    SceneObject& player = Player(Vector3(-5, 0, 0));
    Watch(zone, log);
    Watch(player, log);

    world.Frame();
    EXPECT_TRUE(log.empty()) << "apart";
    player.GetTransform().SetPosition(Vector3(0));
    world.Frame();
    // The frame of the first overlap gives only the enter, with no stay alongside it. The zone
    // hears it before the player.
    EXPECT_EQ(log, (std::vector<std::string>{"Zone Enter Player", "Player Enter Zone"}));
    log.clear();
    world.Frames(2);
    // Two frames with one step each make two rounds of stays, both in the same order as the enter.
    EXPECT_EQ(log, (std::vector<std::string>{"Zone Stay Player", "Player Stay Zone", "Zone Stay Player",
                                             "Player Stay Zone"}));
    log.clear();
    player.GetTransform().SetPosition(Vector3(5, 0, 0));
    world.Frame();
    // The step that finds the two apart reports the exit at once and no further stay.
    EXPECT_EQ(log, (std::vector<std::string>{"Zone Exit Player", "Player Exit Zone"}));
    log.clear();
    world.Frames(3);
    EXPECT_TRUE(log.empty());
}

struct Ending {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*end)(SceneObject& player);
    bool playerStillHears;  // the ending object's own components get the exit
};

class PhysicsTriggerEndings : public ::testing::TestWithParam<Ending> {};

TEST_P(PhysicsTriggerEndings, EndThePairWithOneExit) {
    const Ending& e = GetParam();
    testsupport::TestWorld world(50.0);
    std::vector<std::string> log;
    SceneObject& zone = Box("Zone", Vector3(0), Vector3(2), 0, true);
    // Placed inside the zone, so the first frame already makes the pair that each ending then has
    // to close.
    SceneObject& player = Player(Vector3(0));
    Watch(zone, log);
    Watch(player, log);
    world.Frame();
    ASSERT_EQ(CountOf(log, "Zone Enter Player"), 1u);
    log.clear();

    e.end(player);
    // Three frames instead of one: this gives a deferred Destroy time to happen and would reveal
    // an exit that is sent twice.
    world.Frames(3);
    EXPECT_EQ(CountOf(log, "Zone Exit Player"), 1u);
    EXPECT_EQ(CountOf(log, "Player Exit Zone"), e.playerStillHears ? 1u : 0u);
    // A deferred Destroy lets the step of its own frame still report a stay.
    const auto exit = std::find(log.begin(), log.end(), "Zone Exit Player");
    // The search starts at the exit. Without an exit it would start at the end and find nothing,
    // so it relies on the count of 1 checked above.
    EXPECT_EQ(std::find(exit, log.end(), "Zone Stay Player"), log.end()) << "nothing after the exit";
}

// Where only the collider goes, the object and its log live on and hear the exit. Where the whole
// object is switched off or destroyed, its log goes with it and only the zone hears it.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsTriggerEndings,
    ::testing::Values(
        Ending{"ColliderDisabled", [](SceneObject& p) { p.GetComponent<SphereCollider>()->SetEnabled(false); }, true},
        Ending{"ObjectDeactivated", [](SceneObject& p) { p.SetActive(false); }, false},
        Ending{"ObjectDestroyed", [](SceneObject& p) { Destroy(&p); }, false},
        Ending{"ObjectDestroyedNow", [](SceneObject& p) { DestroyImmediate(&p); }, false},
        Ending{"ColliderDestroyed", [](SceneObject& p) { Destroy(p.GetComponent<SphereCollider>()); }, true}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST(PhysicsTriggers, ReenablingInsideTheZoneEntersAgain) {
    testsupport::TestWorld world(50.0);
    std::vector<std::string> log;
    SceneObject& zone = Box("Zone", Vector3(0), Vector3(2), 0, true);
    SceneObject& player = Player(Vector3(0));
    Watch(zone, log);
    world.Frame();
    // Switched off and on again with no step in between. The old pair must still be closed, so the
    // zone gets an exit and a fresh enter rather than a stay.
    player.SetActive(false);
    player.SetActive(true);
    world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Zone Enter Player", "Zone Exit Player", "Zone Enter Player"}));
}

TEST(PhysicsTriggers, FireForDynamicBodiesAndPlainCollidersMovedByTheirTransform) {
    testsupport::TestWorld world(50.0);
    std::vector<std::string> log;
    SceneObject& zone = Box("Zone", Vector3(0), Vector3(2), 0, true);
    Watch(zone, log);
    SceneObject& plain = Ball("Plain", Vector3(-5, 0, 0), 0.3f);
    SceneObject& still = Ball("Still", Vector3(0.6f, 0, 0.6f), 0.3f);  // static inside the zone from the start
    // Starts 3 above the zone's centre and has to drop 4.3 to leave it completely. That takes
    // about 0.94 s, and the 60 frames below last 1.2 s.
    SceneObject& falling = Ball("Falling", Vector3(0, 3, -0.6f), 0.3f);
    falling.AddComponent<PhysicsBody>();
    world.Frame();
    // A collider without a body begins to report once its transform changes. The three balls keep
    // at least 1.2 apart sideways, so they never touch each other.
    plain.GetTransform().SetPosition(Vector3(-0.6f, 0, 0.6f));
    world.Frames(60);
    EXPECT_EQ(CountOf(log, "Zone Enter Plain"), 1u);
    EXPECT_EQ(CountOf(log, "Zone Enter Falling"), 1u);
    EXPECT_EQ(CountOf(log, "Zone Exit Falling"), 1u) << "it fell through";
    EXPECT_EQ(CountOf(log, "Zone Enter Still"), 0u) << "never-moved statics do not report";
    (void)still;
}

TEST(PhysicsTriggers, ABodysChildColliderReportsToTheBodyObjectToo) {
    testsupport::TestWorld world(50.0);
    std::vector<std::string> log;
    SceneObject& zone = Box("Zone", Vector3(0), Vector3(2), 0, true);
    auto& guard = SceneObject::Create("Guard");
    guard.AddComponent<PhysicsBody>().kinematic = true;
    guard.GetTransform().SetPosition(Vector3(0, 0, -5));
    SceneObject& hand = Ball("Hand", Vector3(0), 0.2f);
    // Parenting with false keeps the local position of zero, so the hand moves to the guard at z =
    // -5 and begins outside the zone.
    hand.GetTransform().SetParent(&guard.GetTransform(), false);
    Watch(guard, log);
    Watch(hand, log);
    Watch(zone, log);
    world.Frame();
    guard.GetTransform().SetPosition(Vector3(0));
    world.Frame();
    // One contact, three calls: the zone, the hand that owns the collider, then the object with
    // the body. The zone is told of the hand, since the collider sits there.
    EXPECT_EQ(log, (std::vector<std::string>{"Zone Enter Hand", "Hand Enter Zone", "Guard Enter Zone"}));
}

TEST(PhysicsTriggers, TwoTriggersReportWhenOneOfThemMoves) {
    // The player's own trigger volume meeting a takedown zone on a guard.
    testsupport::TestWorld world(50.0);
    std::vector<std::string> log;
    SceneObject& zone = Box("Zone", Vector3(0), Vector3(2), 0, true);
    SceneObject& player = Player(Vector3(-5, 0, 0));
    SceneObject& sense = Ball("Sense", Vector3(0), 1.0f, 0, true);
    sense.GetTransform().SetParent(&player.GetTransform(), false);
    Watch(zone, log);
    world.Frame();
    player.GetTransform().SetPosition(Vector3(0));
    world.Frame();
    // Pairs are kept per collider, not per body. The player's solid ball and its trigger volume
    // each give the zone an enter of their own.
    EXPECT_EQ(CountOf(log, "Zone Enter Sense"), 1u);
    EXPECT_EQ(CountOf(log, "Zone Enter Player"), 1u);
}

TEST(PhysicsTriggers, AThrowingCallbackIsContainedAndTheOthersStillRun) {
    testsupport::TestWorld world(50.0);
    std::vector<std::string> log;
    SceneObject& zone = Box("Zone", Vector3(0), Vector3(2), 0, true);
    SceneObject& player = Player(Vector3(0));
    // The throwing log is added first, so the calls after it show that both the second component
    // on the zone and the player are still reached.
    Watch(zone, log).throwOnEnter = true;
    Watch(zone, log).who = "Zone2";
    Watch(player, log);
    world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Zone Enter Player", "Zone2 Enter Player", "Player Enter Zone"}));
    EXPECT_TRUE(world.log().HasContaining("enter failed"));
}

TEST(PhysicsTriggers, TimeScaleZeroRunsNoStepsAndNoCallbacks) {
    testsupport::TestWorld world(50.0);
    std::vector<std::string> log;
    SceneObject& zone = Box("Zone", Vector3(0), Vector3(2), 0, true);
    SceneObject& player = Player(Vector3(-5, 0, 0));
    SceneObject& ball = Ball("Ball", Vector3(10, 10, 0), 0.5f);
    ball.AddComponent<PhysicsBody>();
    Watch(zone, log);
    world.Frame();
    const float y = ball.GetTransform().GetPosition().y;
    world.engine().SetTimeScale(0.0f);
    // Moved while time stands still. The overlap is not lost: the first step after the scale
    // returns to 1 reports it as a single enter.
    player.GetTransform().SetPosition(Vector3(0));
    world.Frames(10);
    EXPECT_TRUE(log.empty());
    // Exact equality, because without a step nothing may write to the ball's position.
    EXPECT_EQ(ball.GetTransform().GetPosition().y, y) << "nothing falls";
    world.engine().SetTimeScale(1.0f);
    world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Zone Enter Player"}));
}

TEST(PhysicsCollisions, EnterOnLandingAndExitOnLeavingReachBothSides) {
    testsupport::TestWorld world(50.0);
    SceneObject& floor = Box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    SceneObject& ball = Ball("Ball", Vector3(0, 1, 0), 0.5f);
    auto& body = ball.AddComponent<PhysicsBody>();
    auto& ballLog = ball.AddComponent<CollisionLog>();
    auto& floorLog = floor.AddComponent<CollisionLog>();
    // The ball has 0.5 to fall, about 0.32 s or 16 frames. The other frames show that it stays
    // down: a bounce would add an exit and a second enter to the list.
    world.Frames(40);
    ASSERT_EQ(ballLog.calls, (std::vector<std::string>{"Enter Floor"}));
    EXPECT_EQ(floorLog.calls, (std::vector<std::string>{"Enter Ball"}));
    EXPECT_EQ(ballLog.lastEnter.collider, floor.GetComponent<BoxCollider>());
    // The floor has no body, so only its collider identifies it. The floor's side below gets the
    // ball's body.
    EXPECT_EQ(ballLog.lastEnter.rigidbody, nullptr);
    ASSERT_FALSE(ballLog.lastEnter.contacts.empty());
    EXPECT_NEAR(ballLog.lastEnter.contacts[0].normal.y, 1.0f, 0.05f) << "from the floor towards the ball";
    EXPECT_NEAR(ballLog.lastEnter.contacts[0].point.y, 0.0f, 0.05f);
    // Velocity is that of the other object minus one's own. The ball lands at about -3.1, so it
    // sees 0 - (-3.1) = 3.1 and the floor sees -3.1.
    EXPECT_GT(ballLog.lastEnter.relativeVelocity.y, 0.5f) << "the floor comes up at the falling ball";
    EXPECT_EQ(floorLog.lastEnter.rigidbody, &body);
    EXPECT_LT(floorLog.lastEnter.relativeVelocity.y, -0.5f);

    // At 8 upwards the ball rises about 0.75 in five frames, far enough to break the contact for
    // certain.
    body.SetVelocity(Vector3(0, 8, 0));
    world.Frames(5);
    EXPECT_EQ(ballLog.calls, (std::vector<std::string>{"Enter Floor", "Exit Floor"}));
    EXPECT_EQ(floorLog.calls, (std::vector<std::string>{"Enter Ball", "Exit Ball"}));
}

TEST(PhysicsCollisions, KinematicBodiesMovedByTransformPushDynamicOnes) {
    testsupport::TestWorld world(50.0);
    Physics::SetGravity(Vector3(0));
    SceneObject& pusher = Box("Pusher", Vector3(-2, 0, 0), Vector3(1));
    pusher.AddComponent<PhysicsBody>().kinematic = true;
    SceneObject& crate = Box("Crate", Vector3(0, 0, 0), Vector3(1));
    crate.AddComponent<PhysicsBody>();
    auto& log = crate.AddComponent<CollisionLog>();
    world.Frame();
    // Forty moves of 0.1 take the pusher from -2 to 2. Small steps let it meet the crate's near
    // side at -0.5 instead of jumping into or past it.
    for (int i = 0; i < 40; ++i) {
        pusher.GetTransform().Translate(Vector3(0.1f, 0, 0), true);
        world.Frame();
    }
    EXPECT_EQ(pusher.GetTransform().GetPosition().x, pusher.GetComponent<PhysicsBody>()->GetPosition().x);
    EXPECT_NEAR(pusher.GetTransform().GetPosition().x, 2.0f, 1e-4f) << "kinematic: only the transform moves it";
    // The pusher's front ends at 2.5, so the crate's centre must at least lie beyond that face.
    EXPECT_GT(crate.GetTransform().GetPosition().x, 2.5f) << "pushed ahead";
    ASSERT_FALSE(log.calls.empty());
    // Only the first call is fixed. The crate may break away and be caught again, which adds more
    // calls.
    EXPECT_EQ(log.calls[0], "Enter Pusher");
}
