// Audio sources on the headless back end: what plays is logged, playback
// follows the clip length in scaled time, the listener's volume and pause.
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "support/TestWorld.h"

using namespace platform;

// The log and the listener are used through static calls, so the TestWorld has to be built before
// anything plays.
TEST(Audio, PlayAndOneShotAreLoggedWithSourceVolumeAndTime) {
    testsupport::TestWorld world;
    SceneObject& go = SceneObject::Create("AudioManager");
    auto& src = go.AddComponent<AudioSource>();
    src.volume = 0.8f;
    src.clip = AudioClip::Create("win", 2.0f);
    // 30 frames are half a second at the world's default rate, which is the 0.5 expected in the
    // first entry's time.
    world.Frames(30);
    src.Play();
    src.PlayOneShot(AudioClip::Create("buttonclick"), 0.5f);
    // The master volume changes between the two one-shots. The first is logged at 0.8 * 0.5 = 0.4
    // from source volume and its own scale. The second passes no scale, so its heard volume is 0.8
    // * 0.5 = 0.4 from the master.
    AudioListener::SetVolume(0.5f);
    src.PlayOneShot(AudioClip::Create("buttonclick"));

    const auto& log = AudioLog::Entries();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].event, AudioEvent::Play);
    EXPECT_EQ(log[0].clip, "win");
    EXPECT_EQ(log[0].source, "AudioManager");
    EXPECT_FLOAT_EQ(log[0].volume, 0.8f);
    EXPECT_NEAR(log[0].time, 0.5, 1e-6);
    EXPECT_TRUE(log[1].oneShot());
    EXPECT_FLOAT_EQ(log[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(log[2].heardVolume, 0.4f);  // master volume 0.5
    EXPECT_EQ(AudioLog::CountPlays("buttonclick"), 2u);
    EXPECT_TRUE(src.IsPlaying());  // one-shots leave the clip playing
}

TEST(Audio, IsPlayingFollowsTheClipLengthInScaledTime) {
    testsupport::TestWorld world;
    auto& src = SceneObject::Create("S").AddComponent<AudioSource>();
    src.clip = AudioClip::Create("lose", 1.0f);
    src.Play();
    world.Frames(30);
    // Half of the 1 s clip has played by now. The next 120 frames would outlast it if time were
    // running.
    Time::SetTimeScale(0.0f);
    world.Frames(120);
    EXPECT_TRUE(src.IsPlaying());  // stopped time does not run the clip out
    Time::SetTimeScale(1.0f);
    // One frame more than the remaining half second, so rounding in the summed frame times cannot
    // decide the result.
    world.Frames(31);
    EXPECT_FALSE(src.IsPlaying());

    src.loop = true;
    src.Play();
    // 2.5 s, well past the end of the 1 s clip, so only looping can keep it playing.
    world.Frames(150);
    EXPECT_TRUE(src.IsPlaying());
    src.Stop();
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_EQ(AudioLog::Last()->event, AudioEvent::Stop);
}

TEST(Audio, ListenerPauseHoldsSourcesExceptThoseThatIgnoreIt) {
    testsupport::TestWorld world;
    auto& held = SceneObject::Create("Held").AddComponent<AudioSource>();
    auto& free = SceneObject::Create("Free").AddComponent<AudioSource>();
    held.clip = free.clip = AudioClip::Create("music", 1.0f);
    free.ignoreListenerPause = true;
    held.Play();
    free.Play();
    AudioListener::SetPause(true);
    // 1.5 s outlasts the 1 s clip. The held source still counts as playing while paused, and the
    // free one runs out.
    world.Frames(90);
    EXPECT_TRUE(held.IsPlaying());
    EXPECT_FALSE(free.IsPlaying());
}

TEST(Audio, PlayOnAwakeMuteAndANewEngineStartsAtFullVolume) {
    {
        testsupport::TestWorld world;
        world.Load(R"({"objects": [{"name": "Music", "components": [
            {"type": "AudioSource", "clip": "theme", "mute": true, "loop": true}]}]})");
        // Nothing here calls Play, so the entry comes from loading the scene. Muting logs the play
        // at volume 0 instead of dropping it.
        ASSERT_EQ(AudioLog::Entries().size(), 1u);
        EXPECT_EQ(AudioLog::Entries()[0].clip, "theme");
        EXPECT_FLOAT_EQ(AudioLog::Entries()[0].volume, 0.0f);
        // Still 0 when this world ends at the closing brace, so the 1.0 read under the next world
        // cannot be a leftover.
        AudioListener::SetVolume(0.0f);
        world.engine().FindSceneObject("Music")->SetActive(false);
        // Lookup by name skips inactive objects, so a caller that wants to reactivate one must
        // keep its own reference.
        EXPECT_FALSE(world.engine().FindSceneObject("Music") != nullptr);
    }
    testsupport::TestWorld next;
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(), 1.0f);
    EXPECT_TRUE(AudioLog::Entries().empty());
}
