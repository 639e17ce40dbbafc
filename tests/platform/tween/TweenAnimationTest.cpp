// Authored tween components driven from scene files and scene events.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiGroup.h"
#include "support/TestWorld.h"

using namespace platform;

// Loads tween components from scene text, steps the world at 60 frames per second and reads the
// animated values back from the group or transform. The first test restarts a finished fade
// through a button's scene-bound event; the second starts and kills an endless scale from code.
TEST(TweenAnimation, AuthoredFadeRunsAndIsRestartedByIdFromASceneEvent) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [
        {"name": "Damage", "components": [
            {"type": "UiGroup", "alpha": 1},
            {"type": "TweenAnimation", "animationType": "Fade", "endValueFloat": 0, "duration": 0.5,
             "easeType": "Linear", "tweenId": "Fade"}]},
        {"name": "Hit", "components": [{"type": "Button", "onClick": [
            {"target": "Damage", "component": "TweenAnimation", "method": "DORestartById", "args": ["Fade"]}]}]}]})");
    auto* group = world.engine().FindSceneObject("Damage")->GetComponent<UiGroup>();
    auto* hit = world.engine().FindSceneObject("Hit")->GetComponent<Button>();
    // 15 frames are 0.25 s, half of the linear 0.5 s fade from 1 to 0.
    world.Frames(15);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
    // 45 frames in total, 0.75 s, so the fade is well over before the click.
    world.Frames(30);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    ASSERT_TRUE(hit->Click());  // completed but kept: restarts from the start value
    // No frame has run since the click: the restart itself writes the start value back.
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    world.Frames(15);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
}

TEST(TweenAnimation, PausedUntilPlayedAndKillLeavesTheValue) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [{"name": "SettingBtn", "components": [
        {"type": "TweenAnimation", "animationType": "Scale", "optionalBool0": true, "endValueFloat": 1.2,
         "duration": 0.5, "easeType": "InOutSine", "loops": -1, "loopType": "Yoyo", "autoPlay": false}]}]})");
    SceneObject* btn = world.engine().FindSceneObject("SettingBtn");
    auto* anim = btn->GetComponent<TweenAnimation>();
    // With autoPlay off, passing time must not move the scale.
    world.Frames(20);
    EXPECT_FLOAT_EQ(btn->GetTransform().GetLocalScale().x, 1.0f);
    anim->DOPlay();
    world.Frames(15);
    const float mid = btn->GetTransform().GetLocalScale().x;
    // 0.25 s is halfway through the first loop, near 1.1; the bounds only require it to be
    // strictly between the ends.
    EXPECT_GT(mid, 1.0f);
    EXPECT_LT(mid, 1.2f);
    anim->DOKill();
    // Long enough for the endless yoyo to move the scale visibly if it were still running.
    world.Frames(30);
    EXPECT_FLOAT_EQ(btn->GetTransform().GetLocalScale().x, mid);
    EXPECT_FALSE(Tweens::IsTweening(*btn));
}
