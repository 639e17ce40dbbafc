// Tween timing, loops, time modes, control by handle and by id, sequences.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {
// A float tween from `value`'s current content to `end`.
Tween FloatTo(float& value, float end, float duration) {
    // Both lambdas refer to the caller's variable, so it has to outlive every frame in which the
    // tween can run.
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
}
}  // namespace

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enumerators by number, so it relies on them being contiguous, with Linear first
    // and InOutElastic last; a curve placed outside that range would not be tested.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutElastic); ++e) {
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5f) << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5f) << e;
    }
    // Midway values tell apart curves that share the same ends. InQuad gives 0.5 * 0.5 = 0.25,
    // OutQuad mirrors it to 0.75, and InOutQuad at 0.25 gives 2 * 0.0625 = 0.125.
    struct {
        Ease ease;
        float t, expected;
    } cases[] = {{Ease::Linear, 0.3f, 0.3f},     {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
                 {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InSine, 0.5f, 0.29289f}, {Ease::OutSine, 0.5f, 0.70711f},
                 {Ease::InOutSine, 0.5f, 0.5f},  {Ease::OutBounce, 0.5f, 0.765625f}};
    for (const auto& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);  // pulls back first
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);  // overshoots
}

TEST(TweenTiming, DelayThenEasedValueAndOnStartAfterTheDelay) {
    testsupport::TestWorld world;
    float value = 0.0f;
    int starts = 0;
    FloatTo(value, 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::InQuad).OnStart([&] { ++starts; });
    world.Frames(29);  // still inside the delay
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(starts, 0);
    // The start count is not checked at this boundary, only that the value has not yet moved
    // noticeably.
    world.Frames(1);  // 0.5 s: the delay has just run out
    EXPECT_NEAR(value, 0.0f, 1e-4f);
    world.Frames(30);  // 0.5 s into the tween
    EXPECT_EQ(starts, 1);
    // Half the duration under InQuad is 0.25 of the way, so 10 * 0.25 = 2.5.
    EXPECT_NEAR(value, 2.5f, 1e-3f);
    // 100 frames are about 1.67 s, past the 1.5 s that delay and tween take together.
    world.Frames(40);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(starts, 1);
}

TEST(TweenTiming, YoyoLoopsGoThereAndBackAndCompleteOnce) {
    testsupport::TestWorld world;
    float value = 0.0f;
    int steps = 0, completes = 0;
    Tween t = FloatTo(value, 10.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetLoops(2, LoopType::Yoyo)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; });
    world.Frames(30);
    EXPECT_NEAR(value, 5.0f, 1e-3f);
    world.Frames(45);  // 1.25 s: on the way back
    // The second loop is a quarter done, so the value has come back from 10 by 2.5.
    EXPECT_NEAR(value, 7.5f, 1e-3f);
    EXPECT_EQ(steps, 1);
    // 135 frames are 2.25 s, past both loops; an even number of yoyo loops ends on the start
    // value.
    world.Frames(60);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());  // killed after completing
    // More frames after the end must not fire the completion callback again.
    world.Frames(10);
    EXPECT_EQ(completes, 1);
}

TEST(TweenTiming, IncrementalAndEndlessRestartLoops) {
    testsupport::TestWorld world;
    float inc = 0.0f, endless = 0.0f;
    FloatTo(inc, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    Tween e = FloatTo(endless, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
    world.Frames(75);  // 1.25 s
    // Each incremental loop starts where the last one ended: two full loops add 2 and half of the
    // third adds 0.5.
    EXPECT_NEAR(inc, 2.5f, 1e-3f);
    // The same moment in a restarting loop shows only the half loop, since each pass begins again
    // at 0.
    EXPECT_NEAR(endless, 0.5f, 1e-3f);
    world.Frames(600);
    EXPECT_FLOAT_EQ(inc, 3.0f);
    EXPECT_TRUE(e.IsPlaying());
    // 675 frames are 11.25 s, about 22 loops of 0.5 s; the bound leaves room for rounding at loop
    // edges.
    EXPECT_GE(e.CompletedLoops(), 20);
}

TEST(TweenTiming, ScaledTweensFreezeAtTimeScaleZeroWhileUnscaledOnesGoOn) {
    testsupport::TestWorld world;
    float scaled = 0.0f, unscaled = 0.0f;
    FloatTo(scaled, 1.0f, 1.0f).SetEase(Ease::Linear);
    FloatTo(unscaled, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    world.Frames(15);
    Time::SetTimeScale(0.0f);
    // These 0.5 s count only for the unscaled tween, taking it from 0.25 to 0.75.
    world.Frames(30);
    EXPECT_NEAR(scaled, 0.25f, 1e-3f);
    EXPECT_NEAR(unscaled, 0.75f, 1e-3f);
    Time::SetTimeScale(1.0f);
    // The scaled tween resumes from 0.25 with no catching up, while the other reaches its full
    // second.
    world.Frames(15);
    EXPECT_NEAR(scaled, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST(TweenControl, KillLeavesTheValueUnlessAskedToComplete) {
    testsupport::TestWorld world;
    float a = 0.0f, b = 0.0f;
    int completes = 0, kills = 0;
    Tween ta = FloatTo(a, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Tween tb = FloatTo(b, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    world.Frames(30);
    ta.Kill();
    // Passing true moves the value to its end and runs OnComplete before the tween goes away.
    tb.Kill(true);
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    // The one completion is from tb; ta was killed halfway and ran only its OnKill.
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(ta.IsActive());
    // A tween that had survived the kill would have reached 1 by now.
    world.Frames(60);
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    ta.Restart();  // a dead handle does nothing
    EXPECT_FALSE(ta.IsActive());
}

TEST(TweenControl, PauseAndPlayHoldTheTweenWhereItIs) {
    testsupport::TestWorld world;
    float v = 0.0f;
    Tween t = FloatTo(v, 1.0f, 1.0f).SetEase(Ease::Linear);
    world.Frames(15);
    t.Pause();
    world.Frames(30);
    EXPECT_NEAR(v, 0.25f, 1e-3f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    // Played time is 15 + 15 frames, so the value is 0.5; the 30 paused frames do not count.
    world.Frames(15);
    EXPECT_NEAR(v, 0.5f, 1e-3f);
}

TEST(TweenControl, RestartByIdAndByTargetGoesBackToTheStartValues) {
    testsupport::TestWorld world;
    SceneObject& a = SceneObject::Create("A");
    SceneObject& b = SceneObject::Create("B");
    // Auto-kill is turned off because a tween is otherwise killed on completing, and a later
    // restart by id would find nothing.
    DOLocalMove(a.GetTransform(), {10, 0, 0}, 0.5f).SetId("Fade").SetAutoKill(false).SetEase(Ease::Linear);
    DOLocalMove(b.GetTransform(), {20, 0, 0}, 0.5f).SetId("Fade").SetAutoKill(false).SetEase(Ease::Linear);
    Tween other = DOScale(a.GetTransform(), 2.0f, 0.5f).SetId("Other").SetAutoKill(false);
    int completes = 0;
    other.OnComplete([&] { ++completes; });
    // 40 frames are about 0.67 s, so all three tweens have finished but are kept.
    world.Frames(40);
    EXPECT_FLOAT_EQ(a.GetTransform().GetLocalPosition().x, 10.0f);
    EXPECT_EQ(completes, 1);

    // Returns how many tweens carried the id, and puts their start values back before any frame
    // runs.
    EXPECT_EQ(Tweens::Restart("Fade"), 2);
    EXPECT_FLOAT_EQ(a.GetTransform().GetLocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(b.GetTransform().GetLocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(a.GetTransform().GetLocalScale().x, 2.0f);  // other ids untouched
    world.Frames(15);
    EXPECT_NEAR(a.GetTransform().GetLocalPosition().x, 5.0f, 1e-3f);

    // Lets both moves finish again, so a restart limited to one target can be told from one that
    // reaches both.
    world.Frames(30);
    // The target is the transform the tween was made on, not its scene object.
    EXPECT_EQ(Tweens::Restart(b.GetTransform(), "Fade"), 1);
    EXPECT_FLOAT_EQ(a.GetTransform().GetLocalPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(b.GetTransform().GetLocalPosition().x, 0.0f);
    // Counts the finished but kept tween on A as well as the one just restarted on B.
    EXPECT_EQ(Tweens::Kill("Fade"), 2);
    EXPECT_FALSE(Tweens::IsTweening("Fade"));
    // Restarting "Fade" twice never ran the "Other" tween again.
    EXPECT_EQ(completes, 1);
}

TEST(TweenControl, DestroyedTargetsEndTheirTweensSafely) {
    testsupport::TestWorld world;
    SceneObject& go = SceneObject::Create("Mover");
    int updates = 0;
    Tween t = DOMove(go.GetTransform(), {5, 0, 0}, 1.0f).OnUpdate([&] { ++updates; });
    world.Frames(10);
    Destroy(&go);
    world.Frames(10);
    EXPECT_FALSE(t.IsActive());
    // It advanced in each of the first 10 frames and in the 11th, at whose
    // end the destroy took effect; after that it never ran again.
    EXPECT_EQ(updates, 11);
}

TEST(TweenPool, KilledRecordsAreReusedAndStaleHandlesStayDead) {
    testsupport::TestWorld world;
    float v = 0.0f;
    Tween first = FloatTo(v, 1.0f, 1.0f);
    first.Kill();
    // Read after the kill, so the count already includes the record given up by the first tween.
    const int pooled = Tweens::PooledCount();
    Tween second = FloatTo(v, 2.0f, 1.0f);
    // One fewer in the pool shows that the second tween took a pooled record.
    EXPECT_EQ(Tweens::PooledCount(), pooled - 1);
    EXPECT_FALSE(first.IsActive());
    first.Pause();  // must not reach the new tween in the reused record
    EXPECT_TRUE(second.IsPlaying());
}

TEST(TweenSequence, AppendJoinIntervalAndCallbackRunOnOneTimeline) {
    testsupport::TestWorld world;
    float a = 0.0f, b = 0.0f;
    std::vector<std::string> order;
    Sequence s = Tweens::NewSequence();
    // The moves of a and b share 0 to 0.5 s, the interval fills 0.5 to 1.0 s, the callback sits at
    // 1.0 s and the last move takes 1.0 to 1.5 s.
    s.Append(FloatTo(a, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Join(FloatTo(b, 1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { order.push_back("callback"); })
        .Append(FloatTo(a, 3.0f, 0.5f).SetEase(Ease::Linear));
    s.OnComplete([&] { order.push_back("complete"); });
    // The joined move runs beside the first and the callback takes no time, so the total is 0.5 +
    // 0.5 + 0.5.
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    world.Frames(15);
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    world.Frames(45);  // 1.0 s: interval over
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(order, std::vector<std::string>{"callback"});
    world.Frames(15);  // the second move started from where the first ended
    // Halfway from 1 to 3 is 2; a start value read when the sequence was built, 0, would have
    // given 1.5.
    EXPECT_NEAR(a, 2.0f, 1e-3f);
    // 105 frames are 1.75 s, past the end, so the completion comes after the callback.
    world.Frames(30);
    EXPECT_FLOAT_EQ(a, 3.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "complete"}));
}
