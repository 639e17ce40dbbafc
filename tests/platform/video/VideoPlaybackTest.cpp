// The video player over FFmpeg on the engine's manual clock: prepare reads
// the stream's facts, play runs on unscaled time with start and end
// notifications, looping starts over, frames reach a render target, and a
// file that is not a video is a clear error.
#include "platform/video/VideoPlayback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

// A 2 s, 10 frames a second test video made by the ffmpeg command; "" when
// the command is missing.
const std::string& SampleVideo() {
    // The directory is static as well, so it outlives the first call and the clip is encoded once
    // for all tests. It is declared before path because path's initialiser writes into it.
    static testsupport::TempDir dir;
    static const std::string path = [] {
        const std::string file = dir.path() + "/clip.mp4";
        const std::string command = "ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc=size=64x48:rate=10:duration=2 "
                                    "-c:v mpeg4 -pix_fmt yuv420p -y '" + file + "'";
        // Both checks must hold: the command exits with 0 and leaves a file. A failure is
        // remembered as the empty string, so later tests skip at once without running the command
        // again.
        return std::system(command.c_str()) == 0 && std::filesystem::exists(file) ? file : std::string();
    }();
    return path;
}

class VideoPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp returns here and the test body does not run, so the null player is not
        // dereferenced.
        if (SampleVideo().empty()) GTEST_SKIP() << "the ffmpeg command is not installed";
        player = &SceneObject::Create("Screen").AddComponent<VideoPlayback>();
        player->source = SampleVideo();
        player->onReady.Add([this](VideoPlayback&) { events.push_back("ready@" + Now()); });
        player->onStarted.Add([this](VideoPlayback&) { events.push_back("started@" + Now()); });
        player->onEnded.Add([this](VideoPlayback&) { events.push_back("ended@" + Now()); });
        player->onFailed.Add([this](VideoPlayback&, const std::string& e) { events.push_back("error:" + e); });
        // This frame counts towards the times the tests expect: the next frame a test runs is the
        // second one, at 0.2 s.
        world.Frame();
    }
    // Time in whole tenths of a second, which is also the frame number. Adding 0.5 rounds before
    // the cast cuts: a sum of 0.29999 s gives 3, where plain truncation would give 2.
    static std::string Now() { return std::to_string(static_cast<int>(Time::UnscaledTime() * 10.0 + 0.5)); }

    testsupport::TestWorld world{10.0};  // 0.1 s frames
    VideoPlayback* player = nullptr;
    std::vector<std::string> events;
};

TEST_F(VideoPlaybackTest, PrepareReadsLengthSizeAndFramesThenPlayEndsAfterTheLength) {
    player->Prepare();
    // Ready at once after Prepare, while the notification is expected only in the next frame, as
    // "ready@2" below.
    EXPECT_TRUE(player->IsReady());
    EXPECT_EQ(player->Width(), 64);
    EXPECT_EQ(player->Height(), 48);
    EXPECT_NEAR(player->FrameRate(), 10.0, 1e-6);
    EXPECT_EQ(player->FrameCount(), 20u);
    EXPECT_NEAR(player->Length(), 2.0, 1e-6);
    world.Frame();
    player->Play();
    // 25 frames, five more than the clip needs. Started in frame 3, its 20 frames of 0.1 s end in
    // frame 23.
    world.Seconds(2.5);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "ready@2");
    EXPECT_EQ(events[1], "started@3");
    EXPECT_EQ(events[2], "ended@23") << "2 s after the start";
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(VideoPlaybackTest, ALoopingPlayerStartsOverAndStopGoesBackToTheStart) {
    player->loop = true;
    player->Play();  // prepares first
    // Passes of 2 s end about 2 s and 4 s after the start, and the third is still running at 4.5
    // s, hence two ends and a player that still plays.
    world.Seconds(4.5);
    int ends = 0;
    // rfind with position 0 matches only at the start of the string, and the comparison adds 0 or
    // 1.
    for (const auto& e : events) ends += e.rfind("ended@", 0) == 0;
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->PlayTime(), 0.0);
}

TEST_F(VideoPlaybackTest, FramesReachTheRenderTargetOnlyWhenDecoding) {
    auto target = std::make_shared<RenderTarget>(32, 32);
    player->renderTarget = target;
    player->Play();
    world.Seconds(1.0);
    EXPECT_GT(target->FramesReceived(), 5u);
    EXPECT_GT(player->FramesDecoded(), 5u);
    bool drawn = false;
    for (std::uint8_t b : target->Pixels()) drawn = drawn || b != 0;
    EXPECT_TRUE(drawn);

    auto& headless = SceneObject::Create("Headless").AddComponent<VideoPlayback>();
    auto other = std::make_shared<RenderTarget>(32, 32);
    headless.source = SampleVideo();
    headless.decodeFrames = false;
    headless.renderTarget = other;
    headless.Play();
    world.Seconds(1.0);
    EXPECT_TRUE(headless.IsPlaying());
    // Accepts 0.79 to 1.01 s, which leaves room for a frame of 0.1 s spent on starting.
    EXPECT_NEAR(headless.PlayTime(), 0.9, 0.11) << "time is kept";
    EXPECT_EQ(other->FramesReceived(), 0u);
}

TEST_F(VideoPlaybackTest, AFileThatIsNotAVideoIsAClearErrorAndNothingPlays) {
    testsupport::TempDir dir;
    std::ofstream(dir.path() + "/fake.mp4") << "this is not a video";
    // The first quarter of the real clip. ffmpeg puts an mp4's index at the end by default, so
    // this file begins like a video but lacks what is needed to read its frames.
    const std::string damaged = dir.path() + "/damaged.mp4";
    {
        std::ifstream in(SampleVideo(), std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the player opens it.
        std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 4);
    }
    for (const std::string& path : {dir.path() + "/fake.mp4", dir.path() + "/missing.mp4", dir.path(), damaged}) {
        // Cleared for each path so that the last event below belongs to this source and not to the
        // one before; the same player is reused throughout.
        events.clear();
        player->source = path;
        player->Play();
        world.Frames(3);
        EXPECT_FALSE(player->IsPlaying()) << path;
        ASSERT_FALSE(events.empty()) << path;
        EXPECT_EQ(events.back().rfind("error:Video " + path, 0), 0u) << events.back();
    }
    EXPECT_GE(world.log().CountContaining("Video "), 3u);
}

}  // namespace
}  // namespace platform
