// End to end: the PrisonBlock level played headless with its input timeline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GuardScenes.h"
#include "game/core/Activity.h"
#include "game/core/ActivityManager.h"
#include "game/core/UIManager.h"
#include "game/core/TaskCount.h"
#include "game/guards/AIWaypoints.h"
#include "game/player/ControllerInputManager.h"
#include "platform/core/SceneLoading.h"
#include "platform/input/InputTimeline.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Plays the PrisonBlock level frame by frame and judges the guards by what they see, where they go
// and who dies. The first test lets an input timeline move the player and makes the takedown tap
// itself, the second leaves the player standing until a guard beats him, and the third only
// presses the crouch button. The long runs note events in local variables inside the loop and
// check most of them afterwards, because many last only a moment. Find caches a guard's components
// by object name and leaves the pointers null for an unknown name, so callers check them before
// calling Position.
struct Guard {
    SceneObject* go = nullptr;
    game::AIController* brain = nullptr;
    game::FieldOfView* view = nullptr;
    game::CharacterHealth* health = nullptr;
    Animator* animator = nullptr;
    static Guard Find(const std::string& name) {
        Guard g;
        g.go = Engine::Current().FindSceneObject(name);
        if (!g.go) return g;
        g.brain = g.go->GetComponent<game::AIController>();
        g.view = g.go->GetComponent<game::FieldOfView>();
        g.health = g.go->GetComponent<game::CharacterHealth>();
        g.animator = g.go->GetComponent<Animator>();
        return g;
    }
    Vector3 Position() const { return go->GetTransform().GetPosition(); }
};

// Unlike the helper of the same name in GuardScenes.h, this takes the animator itself and also
// accepts a state that is still being cross-faded into, so a reaction counts from the start of its
// transition.
bool InState(Animator* a, const char* state) {
    return a && (a->CurrentStateInfo(0).IsName(state) || a->NextStateInfo(0).IsName(state));
}

// Angle (degrees) between the guard's forward and the direction to `point`, and the distance to it.
void Sector(const Guard& g, const Vector3& point, float& angle, float& distance) {
    const Transform& t = g.go->GetTransform();
    Vector3 to = point - t.GetPosition();
    // Works in the floor plane, so a difference in height changes neither the angle nor the
    // distance.
    to.y = 0.0f;
    distance = glm::length(to);
    // A point on the guard itself has no direction to normalise, so it counts as straight ahead. A
    // point 3 m ahead and 3 m to the right gives 4.24 m and 45 degrees.
    angle = distance > 1e-5f ? Angle(t.Forward(), to / distance) : 0.0f;
}

// The checks on the takedown's end add five seconds to this, which puts it at 9 s.
constexpr double kTakedownPress = 4.0;  // the tap on the takedown button (README: --press ...@4)

}  // namespace

TEST(PrisonBlock, TheTimelineTakesTheCorridorGuardDownPassesTheCellGuardUnseenAndBeatsTheRoomGuard) {
    // Meanwhile the yard guard follows the player from the start, held back by the yard fence.
    testsupport::TestWorld world;
    std::vector<LoadProblem> problems;
    Scene* scene = SceneLoading::LoadNow("PrisonBlock", LoadMode::Replace, &problems);
    ASSERT_NE(scene, nullptr);
    // Reports each load problem without stopping, so one run shows them all.
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    EXPECT_EQ(world.log().CountContaining("built in memory"), 0u) << "the baked navigation asset matches the scene";
    ASSERT_NE(NavigationWorld::Of(world.engine()).MeshOf(*scene), nullptr);
    std::string error;
    auto timeline = InputTimeline::LoadFile(std::string(TAVREL_SOURCE_DIR) + "/assets/input/PrisonBlock.json", error);
    ASSERT_TRUE(timeline) << error;
    timeline->Install(world.engine());

    SceneObject* player = Engine::Current().FindSceneObject("Player");
    ASSERT_NE(player, nullptr);
    auto* playerHealth = player->GetComponent<game::CharacterHealth>();
    auto* playerAnim = player->GetComponent<Animator>();
    auto* input = player->GetComponent<game::ControllerInputManager>();
    ASSERT_TRUE(playerHealth && playerAnim && input);
    Guard corridor = Guard::Find("Corridor Guard"), cell = Guard::Find("Cell Guard"), room = Guard::Find("Room Guard");
    Guard yard = Guard::Find("Yard Guard");
    // The frame loop uses these pointers unchecked, so a missing component has to end the test
    // here.
    for (const Guard* g : {&corridor, &cell, &room, &yard})
        ASSERT_TRUE(g->go && g->brain && g->view && g->health && g->animator);
    // Baseline for the follower: the gap must shrink by more than 5 m by the time the takedown
    // ends.
    const float yardStartDistance = glm::distance(yard.Position(), player->GetTransform().GetPosition());
    auto* tasks = Engine::Current().FindSceneObject("Tasks")->GetComponent<game::TaskCount>();
    auto* roomPatrol = room.go->GetComponent<game::AIWaypoints>();
    auto* cellPatrol = cell.go->GetComponent<game::AIWaypoints>();
    auto* button = game::UIManager::Instance()->StealthKillBtn.Get();
    ASSERT_TRUE(tasks && roomPatrol && cellPatrol && button);

    const float corridorStartZ = corridor.Position().z;
    // These flags latch: once an event is seen they stay true, so the checks after the loop can
    // ask about things that lasted a few frames.
    bool offeredStanding = false, roomAdvanced = false, cellAdvanced = false, pressed = false;
    bool roomReacted = false, playerReacted = false, roomDiedInDeadState = false;
    int framesInCellSectorBehindWall = 0;
    // Minus one means not yet; the tests for a value below zero make sure that only the first
    // occurrence is stored.
    double roomSawAt = -1, roomArrivedAt = -1, roomDiedAt = -1, corridorDeathEventAt = -1;
    float roomDistanceAtSighting = 0, corridorZAtPress = 0;
    Vector3 expectedAfterTakedown(0.0f);
    int tasksBefore = 0;
    std::vector<float> roomHealthSteps;
    bool yardFollowsFromTheStart = false;
    // Starts far above any position in the level so that the first frame replaces it.
    float yardClosestX = 1e9f, yardZAtTakedownEnd = 0, yardDistanceAtTakedownEnd = 0;
    // Runs for at most 2400 frames, 40 s at 60 a second. It normally ends earlier, when completing
    // the activity sets the time scale to zero.
    for (int frame = 0; frame < 40 * 60 && Time::GetTimeScale() > 0.0f; ++frame) {
        world.Frame();
        const double t = world.engine().UnscaledTime();
        const Vector3 p = player->GetTransform().GetPosition();

        // Sneaking: the button only ever shows to a crouching player.
        if (button->GetSceneObject().ActiveSelf() && !playerAnim->GetBool("Crouch") && !corridor.health->IsDead)
            offeredStanding = true;
        // Taken once, on the first frame at or past 4 s. The two assertions that follow end the
        // test if the player is not crouched or has no button, since the rest of the run depends
        // on this tap.
        if (!pressed && t >= kTakedownPress) {
            pressed = true;
            ASSERT_TRUE(playerAnim->GetBool("Crouch"));
            ASSERT_TRUE(button->GetSceneObject().ActiveSelf()) << "crouched behind the corridor guard at " << t << " s";
            EXPECT_FALSE(corridor.view->Detect) << "approached from behind, unseen";
            // Guard pose and task count are read before the press, because the press itself
            // changes the scene.
            corridorZAtPress = corridor.Position().z;
            const Transform& g = corridor.go->GetTransform();
            // The guard's own backward direction, turned into world space, so it holds whichever
            // way the corridor guard faces.
            expectedAfterTakedown = g.GetPosition() + g.GetRotation() * Vector3(0, 0, -0.8f);
            tasksBefore = tasks->Count();
            // The checks after this run before another frame, so they cover what the press does at
            // once: the player moved into place, the guard dead and stopped, the controls taken.
            EXPECT_EQ(UiPress::ByPath("HUD/Controls/StealthKill"), "");
            EXPECT_NEAR(glm::distance(player->GetTransform().GetPosition(), expectedAfterTakedown), 0.0f, 1e-3f);
            EXPECT_TRUE(corridor.health->IsDead);
            EXPECT_TRUE(corridor.brain->Stop);
            EXPECT_FALSE(input->CanControl) << "the takedown takes the controls";
        }
        // The count rises with a guard's death event. Requiring the room guard to be alive keeps
        // its death from being taken for the corridor guard's.
        if (corridorDeathEventAt < 0 && pressed && tasks->Count() > tasksBefore && !room.health->IsDead)
            corridorDeathEventAt = t;

        // The cell guard's wall: the player inside its sector and range, the wall between.
        if (cell.go && !cell.view->Detect) {
            float angle, distance;
            Sector(cell, p, angle, distance);
            // The line starts at the height given by RayCastOffSet and ends at that same height
            // above the player, so it stays level and meets walls rather than the floor.
            const Vector3 eye = cell.Position() + Vector3(0, cell.view->RayCastOffSet, 0);
            RayHit hit;
            // The sector spreads equally to both sides, hence half the view angle: a view of 90
            // degrees reaches 45 each way. The hit must also be the named wall, so another
            // obstacle in between does not count.
            if (angle < cell.view->viewAngle * 0.5f && distance < cell.view->viewRadius &&
                Physics::Linecast(eye, Vector3(p.x, eye.y, p.z), hit, cell.view->obstacleMask) &&
                hit.collider->GetSceneObject().GetName() == "Corridor East")
                ++framesInCellSectorBehindWall;
        }
        // Index 1 is the second waypoint of the route, so a single frame with it shows that the
        // guard moved on.
        cellAdvanced = cellAdvanced || cellPatrol->currentwaypoint == 1;

        // The room guard: patrol, sighting, chase, fight.
        if (room.go && Engine::Current().FindSceneObject("Room Guard")) {
            // Counts only before the sighting, since from then on the guard is chasing and not
            // patrolling.
            if (roomSawAt < 0) roomAdvanced = roomAdvanced || roomPatrol->currentwaypoint == 1;
            if (roomSawAt < 0 && room.view->Detect) {
                roomSawAt = t;
                roomDistanceAtSighting = glm::distance(room.Position(), p);
                EXPECT_EQ(room.view->DetectedTarget.Get(), &player->GetTransform());
            }
            // Half a metre of slack allows for a guard that halts slightly short. Arrival counts
            // only after the sighting, so passing close by on patrol is not mistaken for it.
            if (roomSawAt >= 0 && roomArrivedAt < 0 && glm::distance(room.Position(), p) < room.brain->StoppingDistance + 0.5f)
                roomArrivedAt = t;
            // Stores health only when it changes: the list holds the starting value plus one entry
            // per change.
            if (roomHealthSteps.empty() || roomHealthSteps.back() != room.health->currentHealth)
                roomHealthSteps.push_back(room.health->currentHealth);
            roomReacted = roomReacted || InState(room.animator, "Hit1") || InState(room.animator, "Hit2");
            // Caught on the first frame with IsDead set, so the Dead state must already be playing
            // or fading in on that very frame.
            if (room.health->IsDead && roomDiedAt < 0) {
                roomDiedAt = t;
                roomDiedInDeadState = InState(room.animator, "Dead");
            }
        }
        // The yard guard: after the game root is found, the player is its target for good.
        if (frame == 5) yardFollowsFromTheStart = yard.brain->target.Get() == &player->GetTransform();
        yardClosestX = std::min(yardClosestX, yard.Position().x);
        // Picks the frame nearest to 9 s: half a frame to either side leaves one match, where
        // comparing times for equality could miss. With frames of 1/60 s the window is about 8 ms
        // each way.
        if (std::abs(t - (kTakedownPress + 5.0)) < 0.5 * world.frameTime()) {
            yardZAtTakedownEnd = yard.Position().z;
            yardDistanceAtTakedownEnd = glm::distance(yard.Position(), p);
        }
        playerReacted = playerReacted || InState(playerAnim, "Hit1") || InState(playerAnim, "Hit2");
        // Setting BLOCK_TRACE in the environment prints a line every 30 frames, for following a
        // failed run; it does not alter the checks.
        if (std::getenv("BLOCK_TRACE") && frame % 30 == 0)
            std::printf("t=%.2f player (%.2f %.2f) hp %.0f | corridor z %.2f | cell yaw %.0f | room (%.2f %.2f) hp %.0f seen %d\n",
                        t, p.x, p.z, playerHealth->currentHealth, corridor.Position().z,
                        cell.go->GetTransform().GetEulerAngles().y, room.Position().x, room.Position().z,
                        room.health->currentHealth, room.view->Detect);
    }

    // Patrol: the corridor guard walked its route up to the takedown; the others moved on along theirs.
    EXPECT_GT(corridorZAtPress - corridorStartZ, 3.0f);
    EXPECT_TRUE(cellAdvanced) << "the cell guard left the bars for the door";
    EXPECT_TRUE(roomAdvanced) << "the room guard reached the west end of its route before it saw the player";
    // Takedown from behind while crouched, its death event five seconds after the tap.
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(offeredStanding);
    // Stops here if the event was never seen, because the -1 would make the difference below
    // meaningless.
    ASSERT_GT(corridorDeathEventAt, 0.0);
    // The tolerance of 0.05 s is three frames at 60 a second, enough for the tap and the event
    // both falling on frame boundaries.
    EXPECT_NEAR(corridorDeathEventAt - kTakedownPress, 5.0, 0.05);
    EXPECT_NE(Engine::Current().FindSceneObject("Corridor Guard"), nullptr) << "a takedown leaves the body";
    // The wall: the player spent a while inside the cell guard's cone, never seen.
    EXPECT_GT(framesInCellSectorBehindWall, 30);
    EXPECT_FALSE(cell.view->Detect);
    EXPECT_FALSE(cell.health->IsDead);
    // Sighting, chase and fight.
    ASSERT_GT(roomSawAt, 0.0);
    EXPECT_GT(roomSawAt, kTakedownPress + 5.0) << "seen only once in the guard room";
    // Seen from more than a metre beyond its stopping distance, so the guard had to cover ground
    // before it could count as arrived.
    EXPECT_GT(roomDistanceAtSighting, room.brain->StoppingDistance + 1.0f);
    ASSERT_GT(roomArrivedAt, roomSawAt) << "the room guard ran to the player";
    // More than three entries means the starting value and at least three drops or other changes.
    EXPECT_GT(roomHealthSteps.size(), 3u) << "several hits, not one";
    EXPECT_TRUE(roomReacted);
    EXPECT_TRUE(playerReacted) << "the guard hit back";
    ASSERT_GT(roomDiedAt, roomArrivedAt);
    EXPECT_TRUE(roomDiedInDeadState);
    EXPECT_LE(room.health->currentHealth, room.health->MinHealth);
    EXPECT_FALSE(playerHealth->IsDead);
    EXPECT_LT(playerHealth->currentHealth, playerHealth->MaxHealth);
    // The follower: its target from the start, closer while the player waited, along the fence as he went north.
    EXPECT_TRUE(yardFollowsFromTheStart);
    // Compares with the gap at loading: the guard came closer while the player was held up by the
    // takedown.
    EXPECT_LT(yardDistanceAtTakedownEnd, yardStartDistance - 5.0f);
    // The minimum over the whole run, so even a brief crossing of the fence would fail.
    EXPECT_GT(yardClosestX, 12.0f) << "the fence held it";
    EXPECT_GT(yard.Position().z, yardZAtTakedownEnd + 3.0f);
    EXPECT_EQ(yard.brain->target.Get(), &player->GetTransform());
    EXPECT_FALSE(yard.health->IsDead);
    // Outcome: both deaths counted, the activity complete.
    EXPECT_EQ(tasks->Count(), 2);
    // This is also what ended the loop; a run that merely reached the 40 s limit fails here.
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_TRUE(game::UIManager::Instance()->MissionCompletePanel->ActiveSelf());
    // The activity can complete while the timeline still has input left, so time past the room
    // guard's death is accepted too.
    EXPECT_TRUE(timeline->Finished() || world.engine().UnscaledTime() > roomDiedAt);
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}

// No timeline is installed, so the player stands where the scene puts him and the corridor guard's
// own patrol brings it to him.
TEST(PrisonBlock, APlayerWhoStaysInTheCorridorIsFoundOnTheGuardsWayBackBeatenAndTheActivityFails) {
    testsupport::TestWorld world;
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("PrisonBlock", LoadMode::Replace, &problems), nullptr);
    SceneObject* player = Engine::Current().FindSceneObject("Player");
    auto* playerHealth = player->GetComponent<game::CharacterHealth>();
    Guard corridor = Guard::Find("Corridor Guard");
    ASSERT_TRUE(playerHealth && corridor.view && corridor.health);
    int failed = 0;
    auto* activity = Engine::Current().FindSceneObject("Activities")->GetTransform().Find("ClearTheBlock");
    ASSERT_NE(activity, nullptr);
    // Counts calls rather than setting a flag, so that a second report of the failure would show.
    // The loop also uses the count to stop.
    activity->GetSceneObject().GetComponent<game::Activity>()->OnFailed.AddListener([&] { ++failed; });

    double seenAt = -1;
    float closestBeforeSighting = 1e9f;
    // The limit is 5400 frames, 90 s at 60 a second, for the walk away, the way back and the
    // fight.
    for (int frame = 0; frame < 90 * 60 && failed == 0; ++frame) {
        world.Frame();
        const float d = glm::distance(corridor.Position(), player->GetTransform().GetPosition());
        if (seenAt < 0 && corridor.view->Detect) seenAt = world.engine().UnscaledTime();
        // The sighting is recorded one line earlier, so the distance on that frame is left out and
        // the minimum covers only the time the player was unseen.
        if (seenAt < 0) closestBeforeSighting = std::min(closestBeforeSighting, d);
    }
    // A sighting that never came leaves -1 and fails here as well.
    ASSERT_GT(seenAt, 10.0) << "unseen while the guard walked away, seen once it turned back";
    EXPECT_GT(closestBeforeSighting, 7.0f);
    EXPECT_TRUE(playerHealth->IsDead);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(corridor.health->IsDead);
    EXPECT_TRUE(game::UIManager::Instance()->MissionFailedPanel->ActiveSelf());
    // The world keeps stepping after the failure, which gives a repeated report time to appear.
    world.Seconds(5.0);
    EXPECT_EQ(failed, 1) << "the failure is reported once";
}

TEST(PrisonBlock, TheHudsStealthButtonCrouchesThePlayerAndStandsHimUpAgain) {
    testsupport::TestWorld world;
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("PrisonBlock", LoadMode::Replace, &problems), nullptr);
    auto* anim = Engine::Current().FindSceneObject("Player")->GetComponent<Animator>();
    world.Frames(2);
    EXPECT_FALSE(anim->GetBool("Crouch"));
    EXPECT_EQ(UiPress::ByPath("HUD/Controls/StealthMode"), "");
    // The crouch parameter is read only after a frame has run, so the press has time to reach the
    // animator. The second press needs the same step, since the same button has to undo the first.
    world.Frame();
    EXPECT_TRUE(anim->GetBool("Crouch"));
    EXPECT_EQ(UiPress::ByPath("HUD/Controls/StealthMode"), "");
    world.Frame();
    EXPECT_FALSE(anim->GetBool("Crouch"));
}
