// A session played through the window's event path (synthetic SDL events)
// and recorded replays headless, frame for frame, to the same state.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "app/StateDigest.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Transform.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputTimeline.h"
#include "platform/window/WindowInput.h"
#include "support/TestWorld.h"

namespace {

using namespace platform;

// Feeds hand-built key events through WindowInput while an InputRecorder writes the session to a
// file, then loads that file as an InputTimeline in a second world and compares the outcomes. The
// two worlds share nothing but the recording's path and the expected end position and digest. Both
// halves attach their input object to the engine before loading the scene, so recording and replay
// start from the same point.
SDL_Event Key(SDL_Scancode code, bool down) {
    // Value-initialised, so fields left unset here, such as the key repeat flag, are zero.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

// The scene must be loaded first, since the lookup result is dereferenced directly.
Vector3 PlayerPosition(Engine& engine) { return engine.FindSceneObject("Player")->GetTransform().GetPosition(); }

TEST(WindowReplay, AKeyboardSessionRecordedFromWindowEventsReplaysToTheSameDigest) {
    // Declared outside the block below because the replay still reads the recording after the
    // first world is gone.
    testsupport::TempDir dir;
    const std::string recording = dir.path() + "/window-session.json";
    std::string recordedDigest;
    Vector3 recordedEnd{0.0f};
    {
        testsupport::TestWorld world;
        InputRecorder recorder(world.engine());
        recorder.SetScene("PlayerTest");
        std::string error;
        ASSERT_TRUE(recorder.Start(recording, error)) << error;
        ASSERT_NE(SceneLoading::LoadNow("PlayerTest", LoadMode::Replace, nullptr), nullptr);
        WindowInput input(world.engine());
        const Vector3 start = PlayerPosition(world.engine());
        // Uneven frame times, as a window's real clock gives them.
        for (int frame = 0; frame < 150; ++frame) {
            if (frame == 5) input.Handle(Key(SDL_SCANCODE_W, true));
            if (frame == 40) input.Handle(Key(SDL_SCANCODE_LSHIFT, true));
            if (frame == 41) input.Handle(Key(SDL_SCANCODE_LSHIFT, false));
            if (frame == 70) input.Handle(Key(SDL_SCANCODE_D, true));
            if (frame == 100) input.Handle(Key(SDL_SCANCODE_SPACE, true));
            if (frame == 101) input.Handle(Key(SDL_SCANCODE_SPACE, false));
            if (frame == 120) {
                input.Handle(Key(SDL_SCANCODE_W, false));
                input.Handle(Key(SDL_SCANCODE_D, false));
            }
            // Frames 0, 3, 6 and so on take the longer step: 50 of 1/45 s and 100 of 1/70 s, about
            // 2.54 s in total.
            world.engine().Step(frame % 3 == 0 ? 1.0 / 45.0 : 1.0 / 70.0);
        }
        ASSERT_TRUE(recorder.Stop(error)) << error;
        recordedEnd = PlayerPosition(world.engine());
        EXPECT_GT(glm::distance(recordedEnd, start), 1.0f) << "the keys moved the player";
        recordedDigest = app::DigestState(world.engine()).hash;
    }
    testsupport::TestWorld world;
    std::string error;
    auto timeline = InputTimeline::LoadFile(recording, error);
    ASSERT_TRUE(timeline) << error;
    // One recorded duration per Step call in the loop above.
    ASSERT_EQ(timeline->FrameSeconds().size(), 150u);
    timeline->Install(world.engine());
    ASSERT_NE(SceneLoading::LoadNow("PlayerTest", LoadMode::Replace, nullptr), nullptr);
    for (const double seconds : timeline->FrameSeconds()) world.engine().StepExactly(seconds);
    // Compared exactly, without a tolerance, so even a rounding difference in the replay fails.
    EXPECT_EQ(PlayerPosition(world.engine()), recordedEnd);
    EXPECT_EQ(app::DigestState(world.engine()).hash, recordedDigest);
}

}  // namespace
