// Animation sound sets: clip choice, the occasional random sounds, particle
// placement and the forwarder.
#include <gtest/gtest.h>

#include <string>

#include "game/player/AnimationEventSound.h"
#include "game/player/AnimationEventSoundMultiple.h"
#include "platform/audio/AudioLog.h"
#include "platform/core/Engine.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/math/Random.h"
#include "platform/math/RandomService.h"
#include "support/TestWorld.h"

using namespace platform;
using game::AnimationEventSound;

namespace {

// Holds a hero with a silent AudioSource, the sound component under test, a "Foot" marker and an
// idle "Dust" particle system, above a floor whose top is at y = 0.
class AnimationSounds : public ::testing::Test {
protected:
    // `sounds` is the JSON array for the component's Sounds field. `extra` is appended after the
    // last object, so it must begin with a comma. The returned reference is valid as long as the
    // fixture's world keeps the hero.
    AnimationEventSound& Load(const std::string& sounds, const std::string& extra = "") {
        world.Load(R"({"objects": [
          {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
          {"name": "Hero", "components": [{"type": "AudioSource", "playOnAwake": false},
                                          {"type": "AnimationEventSound", "Sounds": )" + sounds + R"(}],
           "children": [{"name": "Foot", "position": [0.2, 1.0, 0.5], "rotation": [0, 90, 0]},
                        {"name": "Dust", "components": [{"type": "ParticleSystem", "main": {"playOnAwake": false}}]}]})" +
                   extra + "]}");
        world.Frame();
        // Cleared after the first frame, so that the counts cover only what the test itself plays.
        AudioLog::Clear();
        return *world.engine().FindSceneObject("Hero")->GetComponent<AnimationEventSound>();
    }
    // Counts the log entries marked as one-shots. The log is not cleared between calls in a test,
    // so the number is a running total.
    std::size_t OneShots() const {
        std::size_t n = 0;
        for (const auto& e : AudioLog::Entries()) n += e.oneShot() ? 1 : 0;
        return n;
    }
    testsupport::TestWorld world;
};

}  // namespace

TEST_F(AnimationSounds, EveryMatchingEntryPlaysItsFixedRandomAndLayeredClipsAsOneShots) {
    AnimationEventSound& sound = Load(R"([
      {"SoundName": "Step", "Sound": "Thud", "Sounds": ["StepA", "StepB"], "SoundsAllAtOnce": ["Cloth", "Keys"]},
      {"SoundName": "Swing", "Sound": "Whoosh"},
      {"SoundName": "Step", "Sound": "Echo"}])");
    // Both "Step" entries answer: Thud, either StepA or StepB, Cloth and Keys from the first, Echo
    // from the second. That makes five plays.
    sound.PlaySound("Step");
    EXPECT_EQ(OneShots(), 5u) << "fixed + one random + two layered, then the second entry's fixed clip";
    EXPECT_EQ(AudioLog::CountPlays("Thud"), 1u);
    // The pick between the two is random, so only their sum is fixed.
    EXPECT_EQ(AudioLog::CountPlays("StepA") + AudioLog::CountPlays("StepB"), 1u);
    EXPECT_EQ(AudioLog::CountPlays("Cloth"), 1u);
    EXPECT_EQ(AudioLog::CountPlays("Keys"), 1u);
    EXPECT_EQ(AudioLog::CountPlays("Echo"), 1u);
    EXPECT_EQ(AudioLog::CountPlays("Whoosh"), 0u);
    sound.PlaySound("Nothing");
    // The total is still the five from before: a name that matches no entry plays nothing.
    EXPECT_EQ(OneShots(), 5u);
}

TEST_F(AnimationSounds, RandomSoundsPlayOnAboutFiveCallsInNine) {
    AnimationEventSound& sound = Load(R"([{"SoundName": "Grunt", "RandomSounds": ["GruntA", "GruntB"]}])");
    // A fixed seed gives the same sequence on each run, so the statistical bounds below cannot
    // fail by chance from one run to the next.
    Random::InitState(1234);
    constexpr int kCalls = 9000;
    for (int i = 0; i < kCalls; ++i) sound.PlaySound("Grunt");
    const std::size_t a = AudioLog::CountPlays("GruntA"), b = AudioLog::CountPlays("GruntB");
    // 5/9 of 9000 is 5000; the binomial spread is about 47.
    EXPECT_NEAR(static_cast<double>(a + b), 5000.0, 200.0);
    // Of about 5000 plays shared evenly, the difference between the two clips spreads by about 71,
    // so 300 leaves roughly four spreads.
    EXPECT_NEAR(static_cast<double>(a), static_cast<double>(b), 300.0) << "either clip, evenly";
}

TEST_F(AnimationSounds, ParticlesAreDetachedAndLeftBehindOnlyWhenIndipendant) {
    struct Case {
        bool independent;
        bool staysPut;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        // A world per case, because the first case takes the dust out of the hero's hierarchy and
        // the second needs it back as a child.
        testsupport::TestWorld w;
        w.Load(std::string(R"({"objects": [{"name": "Hero", "components": [{"type": "AudioSource", "playOnAwake": false},
            {"type": "AnimationEventSound", "Sounds": [{"SoundName": "Land", "ParticleToPlay": "Hero/Dust",
              "ParticlePosition": "Hero/Foot", "Indipendant": )") +
               (c.independent ? "true" : "false") + R"(}]}],
           "children": [{"name": "Foot", "position": [0.2, 0, 0.5]},
                        {"name": "Dust", "components": [{"type": "ParticleSystem", "main": {"playOnAwake": false}}]}]}]})");
        w.Frame();
        SceneObject& hero = *w.engine().FindSceneObject("Hero");
        ParticleSystem& dust = *hero.GetInChildren<ParticleSystem>();
        hero.GetComponent<AnimationEventSound>()->PlaySound("Land");
        EXPECT_TRUE(dust.isPlaying());
        // Kept before the hero moves, as the reference for both outcomes. The hero is still at the
        // origin here, so the foot's local position is also its world position.
        const Vector3 emitted = dust.Position();
        EXPECT_NEAR(glm::length(emitted - Vector3(0.2f, 0.0f, 0.5f)), 0.0f, 1e-5f) << "put at ParticlePosition";
        // After this move a detached effect is still at (0.2, 0, 0.5), while one that stayed a
        // child is carried along to (5.2, 0, 3.5).
        hero.GetTransform().SetPosition(Vector3(5.0f, 0.0f, 3.0f));
        w.Frame();
        if (c.staysPut) {
            EXPECT_EQ(dust.GetTransform().GetParent(), nullptr);
            EXPECT_NEAR(glm::length(dust.Position() - emitted), 0.0f, 1e-5f);
        } else {
            EXPECT_EQ(dust.GetTransform().GetParent(), &hero.GetTransform());
            EXPECT_NEAR(glm::length(dust.Position() - (emitted + Vector3(5.0f, 0.0f, 3.0f))), 0.0f, 1e-5f);
        }
    }
}

// The height comes from the ground below the foot, the other two coordinates from the foot itself,
// and the offset is turned by the foot's rotation before it is added.
TEST_F(AnimationSounds, AGroundedEffectSitsOnTheDefaultLayerBelowItsPositionWithTheOffsetInItsFrame) {
    AnimationEventSound& sound = Load(R"([{"SoundName": "Land", "ParticleToPlay": "Hero/Dust", "ParticlePosition": "Hero/Foot",
                                          "StayGrounded": true, "GroundedOffset": [0, 0.1, 0.3]}])",
                                      // A trigger above the floor is ignored by the ground ray.
                                      R"(, {"name": "Zone", "position": [0.2, 0.5, 0.5], "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    sound.PlaySound("Land");
    // Played effects are detached (Indipendant by default), so it is a root now.
    const Vector3 at = world.engine().FindSceneObject("Dust")->GetTransform().GetPosition();
    // Foot at (0.2, 1, 0.5) turned 90° about Y: its +z offset points along world +x.
    EXPECT_NEAR(at.x, 0.5f, 1e-4f);
    // The floor's top at 0 plus the offset's 0.1. The foot's own height of 1 does not enter, and a
    // ray stopped by the trigger would give a larger value.
    EXPECT_NEAR(at.y, 0.1f, 1e-4f);
    EXPECT_NEAR(at.z, 0.5f, 1e-4f);
}

// The entry names no clip and no particle, only the event. The dust does not play on awake, so
// both counted plays come from the two calls.
TEST_F(AnimationSounds, AnyEventFiresOnEveryCall) {
    AnimationEventSound& sound = Load(R"([{"SoundName": "Hit", "AnyEvent": [{"target": "Hero/Dust", "component": "ParticleSystem", "method": "Play"}]}])");
    ParticleSystem& dust = *world.engine().FindSceneObject("Hero/Dust")->GetComponent<ParticleSystem>();
    sound.PlaySound("Hit");
    sound.PlaySound("Hit");
    EXPECT_EQ(dust.playCount(), 2);
}

TEST_F(AnimationSounds, TheForwarderFindsTheSoundComponentAmongItsChildren) {
    // Loaded directly instead of through the fixture's Load, because the sound component has to
    // sit on a child of the forwarder's object.
    world.Load(R"({"objects": [{"name": "Rig", "components": [{"type": "AnimationEventSoundMultiple"}],
      "children": [{"name": "Body", "components": [{"type": "AudioSource", "playOnAwake": false},
                     {"type": "AnimationEventSound", "Sounds": [{"SoundName": "Step", "Sound": "Thud"}]}]}]}]})");
    world.Frame();
    AudioLog::Clear();
    auto& forwarder = *world.engine().FindSceneObject("Rig")->GetComponent<game::AnimationEventSoundMultiple>();
    // The forwarder has found its receiver by itself within the first frame; the scene does not
    // name one.
    EXPECT_TRUE(forwarder.Recivier);
    forwarder.PlaySound("Step");
    EXPECT_EQ(AudioLog::CountPlays("Thud"), 1u);
    // A receiver that went away is searched for again.
    forwarder.Recivier.Reset();
    forwarder.PlaySound("Step");
    // Two in total, one for each call, as the log was not cleared in between.
    EXPECT_EQ(AudioLog::CountPlays("Thud"), 2u);
}
