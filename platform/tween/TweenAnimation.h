#pragma once
// A tween authored on an object in the scene file.
//
// The tween is created when the component awakes (autoPlay: playing at once,
// else paused until DOPlay/DORestart) with this object as its target, so the
// by-id calls here reach the tweens of this object only; the *AllById calls
// reach every tween with the id. autoKill defaults to false so an authored
// tween can be restarted any number of times; a killed tween is built again by
// DORestart / DOPlay. Start values are read when it first starts.
//
// The animated component: the object's Transform (Move, LocalMove, Rotate,
// LocalRotate, Scale, PunchScale), UiRect (AnchorPos), UiGroup,
// Image or Text (Fade: in that order of preference; Color: Image or Text),
// Image (FillAmount), Text (Text). `targetObject` points the tween at another
// object (default: this one).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"
#include "platform/math/Color.h"
#include "platform/tween/Tween.h"

namespace platform {

enum class TweenAnimationType {
    Move = 0,
    LocalMove,
    Rotate,
    LocalRotate,
    Scale,
    PunchScale,
    AnchorPos,
    Fade,
    Color,
    FillAmount,
    Text,
};

class TweenAnimation : public Component {
public:
    TweenAnimationType animationType = TweenAnimationType::Move;
    Ref<SceneObject> targetObject;  // unset: this object
    Vector3 endValueV3{0.0f};      // Move, LocalMove, Rotate (Euler degrees), Scale, PunchScale, AnchorPos (x, y)
    float endValueFloat = 0.0f;    // Fade, FillAmount; Scale when optionalBool0 (uniform)
    Color endValueColor = Color::White();
    std::string endValueString;    // Text
    bool optionalBool0 = false;    // Scale: uniform scale from endValueFloat; Text: rich text on
    float duration = 1.0f;         // seconds, >= 0
    float delay = 0.0f;            // seconds, >= 0
    Ease easeType = Ease::OutQuad;
    int loops = 1;                 // -1 = without end
    LoopType loopType = LoopType::Restart;
    ScrambleMode scrambleMode = ScrambleMode::None;
    bool isRelative = false;
    bool isFrom = false;
    bool isIndependentUpdate = false;  // unscaled time
    bool autoPlay = true;
    bool autoKill = false;
    // The tween's id ("id" itself names the component in scene files).
    std::string tweenId;
    SceneEvent<> onStart;
    SceneEvent<> onComplete;

    void Awake() override;
    void OnDestroy() override;

    // The running tween (inactive when none).
    Tween GetTween() const { return tween_; }
    // Builds the tween again (the previous one is killed).
    void CreateTween();

    // Entry points for scene events.
    void DOPlay();
    void DOPause();
    void DOTogglePause();
    void DORestart();
    void DORewind();
    void DOComplete();
    void DOKill();
    void DOPlayById(std::string requested);
    void DORestartById(std::string requested);
    void DOPauseById(std::string requested);
    void DOKillById(std::string requested);
    void DOPlayAllById(std::string requested);
    void DORestartAllById(std::string requested);
    void DOKillAllById(std::string requested);

    static void Describe(TypeBuilder<TweenAnimation>& t);

private:
    SceneObject& TargetObject() const;
    Tween tween_;
};

}  // namespace platform
