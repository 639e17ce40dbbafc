// Combat and health: hits, recovery, hit pause, damage numbers, the camera
// shake request, death, attack windows and combo chaining.
#include <gtest/gtest.h>

#include "GuardScenes.h"
#include "game/core/Activity.h"
#include "game/core/ActivityManager.h"
#include "game/core/FlowScenes.h"
#include "game/guards/HitBox.h"
#include "game/guards/HitData.h"
#include "game/guards/HitShake.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace guardtest;
using game::CharacterHealth;
using game::CombatMechanics;
using game::HitData;

namespace {

// Stands in for the camera. SetHandler takes a plain function and a context pointer, so Record is
// static and gets its log back from self. The count adds up over a test, while amount and seconds
// keep only the latest request.
struct ShakeLog {
    int count = 0;
    float amount = 0, seconds = 0;
    static void Record(void* self, float a, float s) {
        auto* log = static_cast<ShakeLog*>(self);
        ++log->count;
        log->amount = a;
        log->seconds = s;
    }
};

class Combat : public ::testing::Test {
protected:
    // The handler holds the address of a fixture member, so TearDown has to clear it with the same
    // pointer before shakes is destroyed.
    void SetUp() override { game::HitShake::SetHandler(&ShakeLog::Record, &shakes); }
    void TearDown() override { game::HitShake::ClearHandler(&shakes); }
    // Player at (0,0,-1.2) facing +z, a standing guard at the origin facing the player.
    void LoadDuel(const std::string& guardOverrides = R"({"": {"AIController": {"UseWayPoints": false}, "FieldOfView": {"Detect": false, "targetMask": []}}})") {
        // The two stand 1.2 apart, face to face. The default overrides switch off the guard's
        // waypoints and detection, so he neither patrols nor picks a fight during a test. A
        // caller's string replaces that default entirely and has to repeat both entries to keep
        // him passive.
        world.Load(Scene(RootObject() + "," + HudObject() + "," + PlayerObject("[0, 0, -1.2]") + "," +
                         GuardObject("Guard", "[0, 0, 0]", guardOverrides, "[0, 180, 0]")));
        world.Frames(2);
        player = On<CharacterHealth>("Player");
        guard = On<CharacterHealth>("Guard");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(guard, nullptr);
    }
    // Enemy is the attacker's Animator, which the hit pause slows along with the victim's. The 0.4
    // s RecoverTime sets the pace of these tests: a second hit on the same fighter counts only
    // after a longer wait.
    HitData HitFrom(const char* attacker, float damage) {
        HitData d;
        d.Damage = damage;
        d.DamageAnimation = "Hit1";
        d.Enemy = On<platform::Animator>(attacker);
        d.RecoverTime = 0.4f;
        return d;
    }
    testsupport::TestWorld world;
    ShakeLog shakes;
    // Both point into the scene that LoadDuel loads and stay null in a test that doesn't call it.
    // A killed guard is later removed, so after that he is looked up by name and not through this
    // pointer.
    CharacterHealth* player = nullptr;
    CharacterHealth* guard = nullptr;
};

TEST_F(Combat, AHitReactsShowsTheNumberPausesBothFightersAndShakesTheCamera) {
    LoadDuel();
    // From 100 health a 12.5 hit leaves 87.5, and the fraction also shows that the damage number
    // keeps its decimal.
    guard->Damage(HitFrom("Player", 12.5f));
    EXPECT_FLOAT_EQ(guard->currentHealth, 87.5f);
    EXPECT_TRUE(guard->Recovering);
    EXPECT_TRUE(On<platform::Animator>("Guard")->GetBool("DamageReceiving"));
    auto* text = On<platform::Text>("Canvas/EnemyDamage");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->GetSceneObject().ActiveSelf());
    EXPECT_EQ(text->GetText(), "-12.5");
    EXPECT_FALSE(On<platform::Text>("Canvas/PlayerDamage")->GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(On<platform::Animator>("Guard")->speed, 0.5f);
    EXPECT_FLOAT_EQ(On<platform::Animator>("Player")->speed, 0.5f);
    EXPECT_EQ(shakes.count, 1);
    EXPECT_FLOAT_EQ(shakes.amount, 0.03f);
    EXPECT_FLOAT_EQ(shakes.seconds, 0.2f);
    EXPECT_EQ(guard->EnemyAnim.Get(), On<platform::Animator>("Player"));

    world.Frames(2);
    EXPECT_TRUE(InOrEntering("Guard", "Hit1"));
    // At this point the pause has run out but the 0.4 s recovery has not, so speed is back to 1
    // while Recovering still holds. The further 0.3 s brings the total past 0.45 s and ends it.
    world.Seconds(0.15);  // past the 0.1 s hit pause
    EXPECT_FLOAT_EQ(On<platform::Animator>("Guard")->speed, 1.0f);
    EXPECT_FLOAT_EQ(On<platform::Animator>("Player")->speed, 1.0f);
    EXPECT_TRUE(guard->Recovering);
    world.Seconds(0.3);
    EXPECT_FALSE(guard->Recovering);
}

TEST_F(Combat, HitsWhileRecoveringOrDeadAreIgnoredAndWholeDamagesShowWithoutDecimals) {
    LoadDuel();
    guard->Damage(HitFrom("Player", 10));
    // This lands in the same frame as the first hit, so health stops at 90 instead of 80.
    guard->Damage(HitFrom("Player", 10));
    EXPECT_FLOAT_EQ(guard->currentHealth, 90);
    EXPECT_EQ(On<platform::Text>("Canvas/EnemyDamage")->GetText(), "-10");
    world.Seconds(0.5);
    player->Damage(HitFrom("Guard", 7));
    EXPECT_EQ(On<platform::Text>("Canvas/PlayerDamage")->GetText(), "-7");
    // One shake for the guard's first hit and one for the player's; the ignored hit asked for
    // none.
    EXPECT_EQ(shakes.count, 2);
}

TEST_F(Combat, HealthExactlyAtMinimumKillsAndTheBodyGoesThreeSecondsLater) {
    // With 20 health and a minimum of 5, the 14-point hit leaves 6 and he lives; one more point
    // leaves exactly 5, which already counts as dead.
    LoadDuel(R"({"": {"AIController": {"UseWayPoints": false}, "FieldOfView": {"Detect": false, "targetMask": []}, "CharacterHealth": {"MaxHealth": 20, "MinHealth": 5}}})");
    int deaths = 0;
    guard->OnDead.AddListener([&] { ++deaths; });
    guard->Damage(HitFrom("Player", 14));
    EXPECT_FALSE(guard->IsDead);
    // Outlasts the recovery, otherwise the killing hit would be ignored.
    world.Seconds(0.5);
    guard->Damage(HitFrom("Player", 1));
    EXPECT_TRUE(guard->IsDead);
    EXPECT_EQ(deaths, 1);
    world.Frames(2);
    EXPECT_TRUE(InOrEntering("Guard", "Dead"));
    guard->Damage(HitFrom("Player", 50));  // the dead ignore hits
    EXPECT_FLOAT_EQ(guard->currentHealth, 5);
    // Together with the two frames above this stays just short of three seconds after death; the
    // next 0.4 s crosses it.
    world.Seconds(2.7);
    EXPECT_NE(platform::Engine::Current().FindSceneObject("Guard"), nullptr);
    world.Seconds(0.4);
    EXPECT_EQ(platform::Engine::Current().FindSceneObject("Guard"), nullptr);
}

// A guard standing at his target keeps wanting to attack; killed early in a
// punch, he must go down rather than chain the rest of his combo.
TEST_F(Combat, AFighterKilledMidAttackFallsInsteadOfChainingTheCombo) {
    LoadDuel();
    auto* combat = On<CombatMechanics>("Guard");
    auto* a = On<platform::Animator>("Guard");
    // Left true on purpose, unlike in the player's tests, so the wish to chain is still there when
    // he dies.
    combat->AttackInput = true;
    combat->Attack();
    // Waits until the punch is well under way. The cap of 60 frames turns an attack that never
    // starts into a failed assertion instead of an endless loop.
    for (int i = 0; i < 60 && !(a->CurrentStateInfo(0).IsName("Attack1") &&
                                a->CurrentStateInfo(0).NormalisedTime() > 0.4f);
         ++i)
        world.Frame();
    ASSERT_TRUE(a->CurrentStateInfo(0).IsName("Attack1"));
    ASSERT_TRUE(combat->AttackInput);
    const float playerBefore = player->currentHealth;  // the punch in hand may already have landed
    guard->Damage(HitFrom("Player", 200));
    ASSERT_TRUE(guard->IsDead);
    bool chained = false;
    // Looks at each frame because a chained attack could begin and end between two samples. The
    // loop has to finish before the body is removed, since the Dead state is checked afterwards.
    for (int i = 0; i < 90; ++i) {
        world.Frame();
        chained |= InOrEntering("Guard", "Attack2") || InOrEntering("Guard", "Attack3");
    }
    EXPECT_FALSE(chained);
    EXPECT_TRUE(InState("Guard", "Dead"));
    EXPECT_FLOAT_EQ(player->currentHealth, playerBefore) << "no blow after the fall";
}

// The attack windows freeze the fighter's turning; a hit reaction that cuts
// an attack short must not leave him frozen until his next attack.
TEST_F(Combat, AHitThatInterruptsAnAttackLeavesTheFighterFreeToTurn) {
    LoadDuel();
    auto* combat = On<CombatMechanics>("Player");
    auto* a = On<platform::Animator>("Player");
    combat->AttackInput = true;
    combat->Attack();
    combat->AttackInput = false;
    // The hit has to fall inside the attack window, so the test waits for the flag that the window
    // sets.
    for (int i = 0; i < 60 && !a->GetBool("FreezeRotation"); ++i) world.Frame();
    ASSERT_TRUE(a->GetBool("FreezeRotation"));
    player->Damage(HitFrom("Guard", 10));
    for (int i = 0; i < 30 && !InState("Player", "Hit1"); ++i) world.Frame();
    ASSERT_TRUE(InState("Player", "Hit1"));
    world.Seconds(1.5);
    EXPECT_TRUE(InState("Player", "Grounded"));
    EXPECT_FALSE(a->GetBool("FreezeRotation"));
}

TEST_F(Combat, GetHitAndRunAwaySetTheBrainsTarget) {
    LoadDuel();
    auto* brain = On<game::AIController>("Guard");
    // The guard's own transform is just a target that differs from the player's, so the GetHit
    // below has to change it. No Damage call comes first, so the player is found without a
    // recorded hit.
    guard->RunAway(&On<platform::Animator>("Guard")->GetTransform());
    EXPECT_EQ(brain->target.Get(), &On<platform::Animator>("Guard")->GetTransform());
    guard->GetHit();
    EXPECT_EQ(brain->target.Get(), &On<platform::Animator>("Player")->GetTransform());
}

TEST_F(Combat, AttackStartsTheComboOnlyWhenFreeAndFacesTheNearestOpponent) {
    LoadDuel();
    auto* combat = On<CombatMechanics>("Player");
    auto* animator = On<platform::Animator>("Player");
    animator->GetTransform().SetRotation(platform::Euler(0, 90, 0));  // looking away
    // Set by hand to imitate a hit reaction. With the input held for two frames, neither Attack
    // nor the held input may start the combo.
    animator->SetBool("DamageReceiving", true);
    combat->AttackInput = true;
    combat->Attack();
    world.Frames(2);
    EXPECT_FALSE(InState("Player", "Attack1"));
    animator->SetBool("DamageReceiving", false);
    combat->Attack();
    combat->AttackInput = false;
    // No frame runs after Attack, so the turn is complete when the call returns. The guard lies
    // along +z from the player, which is a yaw of 0.
    EXPECT_NEAR(animator->GetTransform().GetEulerAngles().y, 0.0f, 0.5f);  // turned to the guard ahead
    world.Frames(3);
    EXPECT_TRUE(InOrEntering("Player", "Attack1"));
}

// Presses of the player's attack: one frame each, at normalised times of Attack1.
struct ChainCase {
    float pressAt;
    bool chains;
};

TEST_F(Combat, APressAfterNextAttackTimeChainsOnceAnEarlierOneIsLost) {
    for (const ChainCase c : {ChainCase{0.2f, false}, ChainCase{0.7f, true}}) {
        SCOPED_TRACE(c.pressAt);
        // A fresh world for each case keeps the first combo's state out of the second. There is no
        // guard in it, so nothing can interrupt the attack.
        testsupport::TestWorld w;
        w.Load(Scene(RootObject() + "," + PlayerObject("[0, 0, -6]")));
        w.Frames(2);
        auto* combat = On<CombatMechanics>("Player");
        auto* a = On<platform::Animator>("Player");
        combat->AttackInput = true;
        combat->Attack();
        combat->AttackInput = false;
        bool pressed = false;
        bool chained = false;
        for (int i = 0; i < 90 && !chained; ++i) {
            const platform::AnimationStateInfo s = a->CurrentStateInfo(0);
            if (!pressed && s.IsName("Attack1") && s.NormalisedTime() >= c.pressAt) {
                combat->AttackInput = true;
                pressed = true;
                w.Frame();
                combat->AttackInput = false;
                // The press has already stepped its one frame, so the loop goes back to read the
                // new state instead of stepping twice.
                continue;
            }
            chained = s.IsName("Attack2") || a->NextStateInfo(0).IsName("Attack2");
            w.Frame();
        }
        // Without this the early case could pass simply because no press was ever made.
        EXPECT_TRUE(pressed);
        EXPECT_EQ(chained, c.chains);
    }
}

TEST_F(Combat, TheHitBoxOpensOnlyInsideTheWindowAndLandsOneHitPerAttack) {
    LoadDuel();
    auto* combat = On<CombatMechanics>("Player");
    auto* a = On<platform::Animator>("Player");
    game::HitBox* box = combat->m_HitBox.Get();
    ASSERT_NE(box, nullptr);
    combat->AttackInput = true;
    combat->Attack();
    combat->AttackInput = false;
    bool openOutside = false, openInside = false;
    for (int i = 0; i < 60; ++i) {
        world.Frame();
        const platform::AnimationStateInfo s = a->CurrentStateInfo(0);
        // Frames that blend between states are skipped, as the time of Attack1 alone does not
        // describe them.
        if (!s.IsName("Attack1") || a->IsInTransition(0)) continue;
        const float t = s.NormalisedTime();
        const bool open = box->_state != game::ColliderState::Closed;
        // One open frame between 0.33 and 0.52 is enough, while a single one before 0.27 or after
        // 0.58 fails the test. The gaps between these bands leave room for the frame on which the
        // box opens or closes.
        if (t > 0.33f && t < 0.52f) openInside |= open;
        if (t < 0.27f || t > 0.58f) openOutside |= open;
    }
    EXPECT_TRUE(openInside);
    EXPECT_FALSE(openOutside);
    EXPECT_FLOAT_EQ(guard->currentHealth, 85.0f);   // one 15-point hit although open for many steps
    EXPECT_FLOAT_EQ(player->currentHealth, 100.0f);  // never its own
    EXPECT_EQ(box->_state, game::ColliderState::Closed);
}

TEST(HitBoxAlone, WithoutAnOwnerItWarnsOnceAndStillHitsOthers) {
    testsupport::TestWorld world;
    world.Load(Scene(RootObject() + "," + PlayerObject("[0, 0, 0.6]") +
                     R"(, {"name": "Spikes", "position": [0, 1, 0], "components": [{"type": "HitBox", "useSphere": true, "Sphereradius": 1.0, "mask": ["Player"]}]})"));
    world.Frames(2);
    auto* box = On<game::HitBox>("Spikes");
    box->hitData.Damage = 5;
    // Far longer than the half second simulated, so the player can lose 5 points only once,
    // however often the box checks.
    box->hitData.RecoverTime = 10;
    box->startCheckingCollision();
    world.Seconds(0.5);
    EXPECT_EQ(box->_state, game::ColliderState::Colliding);
    EXPECT_FLOAT_EQ(On<CharacterHealth>("Player")->currentHealth, 95.0f);
    EXPECT_EQ(world.log().CountContaining("has no damageable owner"), 1u);
    // The argument is added to the radius: 1.0 plus 0.5 gives 1.5, and ResetRadius returns to the
    // original 1.0.
    box->SetRadius(0.5f);
    EXPECT_FLOAT_EQ(box->Sphereradius, 1.5f);
    box->ResetRadius();
    EXPECT_FLOAT_EQ(box->Sphereradius, 1.0f);
}

TEST(PlayerDeath, FailsTheCurrentActivityExactlyOnce) {
    testsupport::TestWorld world;
    std::string hud = flowtest::HudObjects();
    // Has to match the HUD's text exactly, because it is swapped for a full player with 10 health.
    // If that text changes, the assertion below stops the test before it runs with the wrong
    // player.
    const std::string bare = R"({"name": "Player", "components": [{"type": "Animator"}, {"type": "ControllerInputManager"}]},)";
    const auto at = hud.find(bare);
    ASSERT_NE(at, std::string::npos);
    hud.replace(at, bare.size(), PlayerObject("[0, 0, -6]", R"(, "MaxHealth": 10)", R"({"type": "ControllerInputManager"},)") + ",");
    world.Load(flowtest::Scene(hud + "," + Floor() + R"(,
        {"name": "A0", "components": [{"type": "Activity", "OnFailed": [)" + flowtest::ProbeCall("failed") + R"(]}]},
        {"name": "Activities", "components": [{"type": "ActivityManager", "Activity": [{"Index": 0, "Activity": "A0"}]}]})"));
    world.Frames(3);
    // The probe's list is static, so calls recorded earlier are dropped before counting.
    flowtest::FlowProbe::Calls().clear();
    auto* health = On<CharacterHealth>("Player");
    // Has no Enemy and no animation, so it also covers damage that comes from no attacker.
    HitData d;
    d.Damage = 10;
    health->Damage(d);
    EXPECT_TRUE(health->IsDead);
    // Checked before any frame runs, so the failure has to be raised within the Damage call
    // itself.
    EXPECT_EQ(flowtest::FlowProbe::Count("failed"), 1);
    health->Damage(d);
    world.Frames(2);
    EXPECT_EQ(flowtest::FlowProbe::Count("failed"), 1);
}

}  // namespace
