/*
 * Turns the component's authored fields into one tween and gives scene events a set of calls to
 * control it. CreateTween picks a tween factory from animationType, applies the settings common to
 * all types and keeps the result in tween_; Awake builds it and OnDestroy kills it. The plain
 * controls act on tween_, while the ById calls look tweens up by id on this object and the AllById
 * calls by id alone. Describe and the registrations at the end tie members and enum values to
 * their string names.
 */
#include "platform/tween/TweenAnimation.h"
#include "platform/core/Reflection.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Text.h"

namespace platform {

// Falls back to this component's own object when targetObject yields null, so callers get a
// reference in either case.
SceneObject& TweenAnimation::TargetObject() const {
    SceneObject* other = targetObject.Get();
    return other ? *other : GetSceneObject();
}

// The tween is built even when autoPlay is off; CreateTween then leaves it paused.
void TweenAnimation::Awake() { CreateTween(); }

// The tween may animate another object, or this component may go while its object stays, so it has
// to be ended here or it could run on without its owner.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

// Kills the old tween before building, so two tweens from this component never write the same
// property. In the switch, t stays a default, inactive Tween when the needed component is absent,
// and the check after the switch relies on that.
void TweenAnimation::CreateTween() {
    tween_.Kill();
    SceneObject& go = TargetObject();
    Transform& tr = go.GetTransform();
    Tween t;
    switch (animationType) {
        case TweenAnimationType::Move: t = DOMove(tr, endValueV3, duration); break;
        case TweenAnimationType::LocalMove: t = DOLocalMove(tr, endValueV3, duration); break;
        // Outside RotateMode::Fast the engine interpolates the Euler angles themselves, so going
        // from 0 to 720 degrees makes two full turns instead of taking the short way round.
        case TweenAnimationType::Rotate: t = DORotate(tr, endValueV3, duration, RotateMode::FastBeyond360); break;
        case TweenAnimationType::LocalRotate:
            t = DOLocalRotate(tr, endValueV3, duration, RotateMode::FastBeyond360);
            break;
        case TweenAnimationType::Scale:
            // The flag picks the overload: one float for all axes, or a separate value for each
            // axis.
            t = optionalBool0 ? DOScale(tr, endValueFloat, duration) : DOScale(tr, endValueV3, duration);
            break;
        case TweenAnimationType::PunchScale: t = DOPunchScale(tr, endValueV3, duration); break;
        case TweenAnimationType::AnchorPos:
            // Without a UiRect no tween is made and the warning below is reached. Only x and y of
            // the end value are used.
            if (auto* rt = go.GetComponent<UiRect>())
                t = DOAnchorPos(*rt, Vector2(endValueV3.x, endValueV3.y), duration);
            break;
        case TweenAnimationType::Fade:
            // The first component found wins: on an object with both a UiGroup and an Image, only
            // the group is faded.
            if (auto* g = go.GetComponent<UiGroup>()) t = DOFade(*g, endValueFloat, duration);
            else if (auto* img = go.GetComponent<Image>()) t = DOFade(*img, endValueFloat, duration);
            else if (auto* txt = go.GetComponent<Text>()) t = DOFade(*txt, endValueFloat, duration);
            break;
        case TweenAnimationType::Color:
            // Image is tried before Text, as in Fade, but a UiGroup is not considered because it
            // is not a target for this type.
            if (auto* img = go.GetComponent<Image>()) t = DOColor(*img, endValueColor, duration);
            else if (auto* txt = go.GetComponent<Text>()) t = DOColor(*txt, endValueColor, duration);
            break;
        case TweenAnimationType::FillAmount:
            if (auto* img = go.GetComponent<Image>()) t = DOFillAmount(*img, endValueFloat, duration);
            break;
        case TweenAnimationType::Text:
            // Here optionalBool0 switches rich text on, which is unrelated to its meaning for
            // Scale.
            if (auto* txt = go.GetComponent<Text>())
                t = DOText(*txt, endValueString, duration, optionalBool0, scrambleMode);
            break;
    }
    // Nothing may be configured on an inactive tween, so this has to come before the chain of
    // setters.
    if (!t.IsActive()) {
        // Both names are logged since the component may sit on one object and animate another.
        Log::Warning("TweenAnimation on '" + GetSceneObject().GetName() + "': nothing to animate on '" + go.GetName() +
                     "'");
        // Leaving an empty handle means a later DOPlay or DORestart sees no active tween and tries
        // to build again, which works if the component has been added by then.
        tween_ = Tween();
        return;
    }
    // By-id calls address this object's tweens, whatever object is animated.
    t.SetTarget(&GetSceneObject())
        .SetDelay(delay)
        .SetEase(easeType)
        .SetLoops(loops, loopType)
        .SetUpdate(isIndependentUpdate)
        .SetAutoKill(autoKill)
        .SetRelative(isRelative);
    // An empty tweenId sets no id at all, leaving the tween to be reached through its handle or
    // its target.
    if (!tweenId.empty()) t.SetId(tweenId);
    // The callbacks hold a Ref rather than a raw this, and test it when they fire, because the
    // tween could call them after the component is gone.
    Ref<TweenAnimation> self(this);
    t.OnStart([self] {
        if (auto* a = self.Get()) a->onStart.Invoke();
    });
    t.OnComplete([self] {
        if (auto* a = self.Get()) a->onComplete.Invoke();
    });
    // With isFrom the authored value becomes the start and the current value the end: at x = 10
    // with an end value of 4, the object moves from 4 to 10.
    if (isFrom) t.From();
    // A new tween is created in the playing state, so it must be paused explicitly. The delay does
    // not count down while it is paused.
    if (!autoPlay) t.Pause();
    tween_ = t;
}

// With autoKill on, a finished tween is gone, so it is built anew here before playing.
void TweenAnimation::DOPlay() {
    if (!tween_.IsActive()) CreateTween();
    tween_.Play();
}
// Unlike DOPlay and DORestart, the pause, toggle, rewind and complete calls act on the handle as
// it is and never build a tween.
void TweenAnimation::DOPause() { tween_.Pause(); }
void TweenAnimation::DOTogglePause() { tween_.TogglePause(); }
// Same rebuild as in DOPlay, so a restart also works after the tween was killed.
void TweenAnimation::DORestart() {
    if (!tween_.IsActive()) CreateTween();
    tween_.Restart();
}
void TweenAnimation::DORewind() { tween_.Rewind(); }
void TweenAnimation::DOComplete() { tween_.Complete(); }
// Reaches further than tween_: it addresses the tweens that have this object as their target,
// including those of other components on it. The handle is then cleared so the next DOPlay or
// DORestart builds a fresh tween.
void TweenAnimation::DOKill() {
    Tweens::KillTarget(GetSceneObject());
    tween_ = Tween();
}
// Does not rebuild a killed tween; DORestartById is the by-id call that does.
void TweenAnimation::DOPlayById(std::string requested) { Tweens::Play(GetSceneObject(), TweenId(std::move(requested))); }
void TweenAnimation::DORestartById(std::string requested) {
    // A killed authored tween is built again so the id keeps working.
    if (!tween_.IsActive() && requested == tweenId) CreateTween();
    // This must follow the rebuild so that the lookup finds the new tween, and the comparison with
    // tweenId must come before requested is moved from.
    Tweens::Restart(GetSceneObject(), TweenId(std::move(requested)));
}
void TweenAnimation::DOPauseById(std::string requested) { Tweens::Pause(GetSceneObject(), TweenId(std::move(requested))); }
void TweenAnimation::DOKillById(std::string requested) { Tweens::Kill(GetSceneObject(), TweenId(std::move(requested))); }
// No object is passed here or in the next two calls, so the id is matched across objects.
void TweenAnimation::DOPlayAllById(std::string requested) { Tweens::Play(TweenId(std::move(requested))); }
void TweenAnimation::DORestartAllById(std::string requested) { Tweens::Restart(TweenId(std::move(requested))); }
void TweenAnimation::DOKillAllById(std::string requested) { Tweens::Kill(TweenId(std::move(requested))); }

// The strings are separate from the C++ names: a member can be renamed while its string stays, but
// changing a string breaks data or events that use the old one.
void TweenAnimation::Describe(TypeBuilder<TweenAnimation>& t) {
    t.Field("animationType", &TweenAnimation::animationType)
        .Field("targetObject", &TweenAnimation::targetObject)
        .Field("endValueV3", &TweenAnimation::endValueV3)
        .Field("endValueFloat", &TweenAnimation::endValueFloat)
        .Field("endValueColor", &TweenAnimation::endValueColor)
        .Field("endValueString", &TweenAnimation::endValueString)
        .Field("optionalBool0", &TweenAnimation::optionalBool0)
        .Field("duration", &TweenAnimation::duration)
        .Field("delay", &TweenAnimation::delay)
        .Field("easeType", &TweenAnimation::easeType)
        .Field("loops", &TweenAnimation::loops)
        .Field("loopType", &TweenAnimation::loopType)
        .Field("scrambleMode", &TweenAnimation::scrambleMode)
        .Field("isRelative", &TweenAnimation::isRelative)
        .Field("isFrom", &TweenAnimation::isFrom)
        .Field("isIndependentUpdate", &TweenAnimation::isIndependentUpdate)
        .Field("autoPlay", &TweenAnimation::autoPlay)
        .Field("autoKill", &TweenAnimation::autoKill)
        .Field("tweenId", &TweenAnimation::tweenId)
        .Field("onStart", &TweenAnimation::onStart)
        .Field("onComplete", &TweenAnimation::onComplete)
        .Method("DOPlay", &TweenAnimation::DOPlay)
        .Method("DOPause", &TweenAnimation::DOPause)
        .Method("DOTogglePause", &TweenAnimation::DOTogglePause)
        .Method("DORestart", &TweenAnimation::DORestart)
        .Method("DORewind", &TweenAnimation::DORewind)
        .Method("DOComplete", &TweenAnimation::DOComplete)
        .Method("DOKill", &TweenAnimation::DOKill)
        .Method("DOPlayById", &TweenAnimation::DOPlayById)
        .Method("DORestartById", &TweenAnimation::DORestartById)
        .Method("DOPauseById", &TweenAnimation::DOPauseById)
        .Method("DOKillById", &TweenAnimation::DOKillById)
        .Method("DOPlayAllById", &TweenAnimation::DOPlayAllById)
        .Method("DORestartAllById", &TweenAnimation::DORestartAllById)
        .Method("DOKillAllById", &TweenAnimation::DOKillAllById);
}

}  // namespace platform

using platform::Ease;
using platform::LoopType;
using platform::ScrambleMode;
using platform::TweenAnimation;
using platform::TweenAnimationType;
// A new enumerator of any enum registered here needs its own entry, or it has no name to be looked
// up by.
TAVREL_REGISTER_ENUM(Ease, {{"Linear", Ease::Linear},         {"InSine", Ease::InSine},
                            {"OutSine", Ease::OutSine},       {"InOutSine", Ease::InOutSine},
                            {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
                            {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},
                            {"OutCubic", Ease::OutCubic},     {"InOutCubic", Ease::InOutCubic},
                            {"InQuart", Ease::InQuart},       {"OutQuart", Ease::OutQuart},
                            {"InOutQuart", Ease::InOutQuart}, {"InExpo", Ease::InExpo},
                            {"OutExpo", Ease::OutExpo},       {"InOutExpo", Ease::InOutExpo},
                            {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
                            {"InOutBack", Ease::InOutBack},   {"InBounce", Ease::InBounce},
                            {"OutBounce", Ease::OutBounce},   {"InOutBounce", Ease::InOutBounce},
                            {"InElastic", Ease::InElastic},   {"OutElastic", Ease::OutElastic},
                            {"InOutElastic", Ease::InOutElastic}})
TAVREL_REGISTER_ENUM(LoopType, {{"Restart", LoopType::Restart},
                                {"Yoyo", LoopType::Yoyo},
                                {"Incremental", LoopType::Incremental}})
TAVREL_REGISTER_ENUM(ScrambleMode, {{"None", ScrambleMode::None},
                                    {"All", ScrambleMode::All},
                                    {"Uppercase", ScrambleMode::Uppercase},
                                    {"Lowercase", ScrambleMode::Lowercase},
                                    {"Numerals", ScrambleMode::Numerals},
                                    {"Custom", ScrambleMode::Custom}})
TAVREL_REGISTER_ENUM(TweenAnimationType, {{"Move", TweenAnimationType::Move},
                                          {"LocalMove", TweenAnimationType::LocalMove},
                                          {"Rotate", TweenAnimationType::Rotate},
                                          {"LocalRotate", TweenAnimationType::LocalRotate},
                                          {"Scale", TweenAnimationType::Scale},
                                          {"PunchScale", TweenAnimationType::PunchScale},
                                          {"AnchorPos", TweenAnimationType::AnchorPos},
                                          {"Fade", TweenAnimationType::Fade},
                                          {"Color", TweenAnimationType::Color},
                                          {"FillAmount", TweenAnimationType::FillAmount},
                                          {"Text", TweenAnimationType::Text}})
TAVREL_REGISTER_COMPONENT(TweenAnimation)
