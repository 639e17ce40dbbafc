/*
 * Builds tweens and looks up running ones, while the pooled engine does the stepping. A factory
 * call takes a record from the current engine, stores the end value and either a getter and setter
 * or a subject component, and returns a handle; start values are not read here. The calls by id or
 * target run through ForEachMatching, which skips killed records and tweens driven by a sequence,
 * so a sequence is controlled as a whole.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform {

using detail::TweenEngine;
using detail::TweenKind;
using detail::TweenRecord;

namespace {

// The raw pointer stays owned by the pool; callers here only fill the record and wrap it in a
// handle.
TweenRecord* New(TweenKind kind, float duration, const Vector4& end) {
    TweenRecord* r = TweenEngine::Get().Acquire(kind);
    // Written so that a NaN also fails the test: -2 and NaN both become 0, and later code sees no
    // negative duration.
    r->duration = duration > 0.0f ? duration : 0.0f;
    r->endInput = end;
    return r;
}

// Subject is what the tween writes to, target is what the by-target calls compare, and here both
// are the same component. The comparison is by address, so a tween made on an Image is not found
// through the Transform of the same object.
Tween OnSubject(TweenKind kind, Object& subject, float duration, const Vector4& end) {
    TweenRecord* r = New(kind, duration, end);
    r->subject = &subject;
    r->subjectLife = subject.LifeHandle();
    r->target = &subject;
    r->targetLife = subject.LifeHandle();
    return TweenEngine::Handle(r);
}

// Every kind shares one Vector4 for its end value, so shorter values are padded with zeros: a fade
// to 0.5 is stored as (0.5, 0, 0, 0).
Vector4 V4(float x) { return {x, 0.0f, 0.0f, 0.0f}; }
Vector4 V4(const Vector3& v) { return Vector4(v, 0.0f); }
Vector4 V4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// No subject, target or life handle is set here, unlike in OnSubject. Whatever the two functions
// capture must therefore stay valid for as long as the tween can run.
Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    TweenRecord* r = New(TweenKind::Float, duration, V4(endValue));
    r->getFloat = std::move(getter);
    r->setFloat = std::move(setter);
    return TweenEngine::Handle(r);
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& endValue,
                 float duration) {
    TweenRecord* r = New(TweenKind::Vector3, duration, V4(endValue));
    r->getVector = std::move(getter);
    r->setVector = std::move(setter);
    return TweenEngine::Handle(r);
}

Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& endValue,
                 float duration) {
    TweenRecord* r = New(TweenKind::Color, duration, V4(endValue));
    r->getColor = std::move(getter);
    r->setColor = std::move(setter);
    return TweenEngine::Handle(r);
}

// Created with duration 0 because an empty sequence has no length yet; the record keeps the
// running length in sequenceEnd.
Sequence Tweens::NewSequence() {
    TweenRecord* r = New(TweenKind::Sequence, 0.0f, Vector4(0.0f));
    return Sequence(TweenEngine::Handle(r));
}

// Killing inside the walk is allowed because ForEachMatching holds back recycling until its loop
// ends. An id that was never set is still a filter: it matches the top-level tweens that have no
// id. Text and number ids never match each other, so "5" does not find 5.
int Tweens::Kill(const TweenId& id, bool complete) {
    auto& e = TweenEngine::Get();
    return e.ForEachMatching(nullptr, &id, [&](TweenRecord& r) { e.Kill(r, complete); });
}
int Tweens::Kill(const Object& target, const TweenId& id, bool complete) {
    auto& e = TweenEngine::Get();
    return e.ForEachMatching(&target, &id, [&](TweenRecord& r) { e.Kill(r, complete); });
}
// The null id pointer switches the id filter off, so tweens on the target match whether or not
// they have an id.
int Tweens::KillTarget(const Object& target, bool complete) {
    auto& e = TweenEngine::Get();
    return e.ForEachMatching(&target, nullptr, [&](TweenRecord& r) { e.Kill(r, complete); });
}
// The result counts top-level tweens only: a sequence holding three tweens adds 1, not 4.
int Tweens::KillAll(bool complete) {
    auto& e = TweenEngine::Get();
    return e.ForEachMatching(nullptr, nullptr, [&](TweenRecord& r) { e.Kill(r, complete); });
}
// The last argument asks the engine to play, so a paused match is set running again as well as
// rewound.
int Tweens::Restart(const TweenId& id, bool includeDelay) {
    auto& e = TweenEngine::Get();
    return e.ForEachMatching(nullptr, &id, [&](TweenRecord& r) { e.Restart(r, includeDelay, true); });
}
int Tweens::Restart(const Object& target, const TweenId& id, bool includeDelay) {
    auto& e = TweenEngine::Get();
    return e.ForEachMatching(&target, &id, [&](TweenRecord& r) { e.Restart(r, includeDelay, true); });
}
// Only the flag changes, so a paused tween goes on from its current position. A completed tween
// stays stopped yet is still counted: with two matches, one of them complete, the result is 2.
int Tweens::Play(const TweenId& id) {
    return TweenEngine::Get().ForEachMatching(nullptr, &id, [](TweenRecord& r) {
        if (!r.complete) r.playing = true;
    });
}
int Tweens::Play(const Object& target, const TweenId& id) {
    return TweenEngine::Get().ForEachMatching(&target, &id, [](TweenRecord& r) {
        if (!r.complete) r.playing = true;
    });
}
// Clears the flag and leaves position and elapsed delay alone, which is what lets Play resume.
// Tweens already paused are counted too.
int Tweens::Pause(const TweenId& id) {
    return TweenEngine::Get().ForEachMatching(nullptr, &id, [](TweenRecord& r) { r.playing = false; });
}
int Tweens::Pause(const Object& target, const TweenId& id) {
    return TweenEngine::Get().ForEachMatching(&target, &id, [](TweenRecord& r) { r.playing = false; });
}
int Tweens::Complete(const TweenId& id) {
    auto& e = TweenEngine::Get();
    return e.ForEachMatching(nullptr, &id, [&](TweenRecord& r) { e.Complete(r); });
}
int Tweens::Complete(const Object& target, const TweenId& id) {
    auto& e = TweenEngine::Get();
    return e.ForEachMatching(&target, &id, [&](TweenRecord& r) { e.Complete(r); });
}
bool Tweens::IsTweening(const TweenId& id, bool playingOnly) {
    bool any = false;
    // The walk has no early exit, so the result is accumulated. With playingOnly set, a paused
    // match followed by a playing one gives false, then true; without it the first match is
    // enough.
    TweenEngine::Get().ForEachMatching(nullptr, &id, [&](TweenRecord& r) { any = any || !playingOnly || r.playing; });
    return any;
}
bool Tweens::IsTweening(const Object& target, bool playingOnly) {
    bool any = false;
    TweenEngine::Get().ForEachMatching(&target, nullptr,
                                       [&](TweenRecord& r) { any = any || !playingOnly || r.playing; });
    return any;
}
int Tweens::ActiveCount() { return TweenEngine::Get().ActiveCount(); }
int Tweens::PooledCount() { return TweenEngine::Get().PooledCount(); }

Tween DOMove(Transform& target, const Vector3& endValue, float duration) {
    return OnSubject(TweenKind::Position, target, duration, V4(endValue));
}
Tween DOLocalMove(Transform& target, const Vector3& endValue, float duration) {
    return OnSubject(TweenKind::LocalPosition, target, duration, V4(endValue));
}
Tween DOScale(Transform& target, const Vector3& endValue, float duration) {
    return OnSubject(TweenKind::Scale, target, duration, V4(endValue));
}
// Widened to a Vector3 so that uniform scaling uses the same record kind as the per-axis overload.
Tween DOScale(Transform& target, float endValue, float duration) {
    return OnSubject(TweenKind::Scale, target, duration, V4(Vector3(endValue)));
}
// The angles are stored as given, not reduced to one turn, so an end value of 720 is still 720
// when FastBeyond360 interpolates it.
Tween DORotate(Transform& target, const Vector3& endValue, float duration, RotateMode mode) {
    Tween t = OnSubject(TweenKind::Rotation, target, duration, V4(endValue));
    t.Record()->rotateMode = mode;
    return t;
}
Tween DOLocalRotate(Transform& target, const Vector3& endValue, float duration, RotateMode mode) {
    Tween t = OnSubject(TweenKind::LocalRotation, target, duration, V4(endValue));
    t.Record()->rotateMode = mode;
    return t;
}
// The end value slot holds the punch offset here, not a final scale. Neither vibrato nor
// elasticity is clamped at this point.
Tween DOPunchScale(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    Tween t = OnSubject(TweenKind::PunchScale, target, duration, V4(punch));
    t.Record()->vibrato = vibrato;
    t.Record()->elasticity = elasticity;
    return t;
}
Tween DOFade(UiGroup& target, float endAlpha, float duration) {
    return OnSubject(TweenKind::CanvasAlpha, target, duration, V4(endAlpha));
}
// Only the first component carries the alpha; the separate kind tells it apart from DOColor, which
// fills all four.
Tween DOFade(Image& target, float endAlpha, float duration) {
    return OnSubject(TweenKind::ImageAlpha, target, duration, V4(endAlpha));
}
Tween DOFade(Text& target, float endAlpha, float duration) {
    return OnSubject(TweenKind::TextAlpha, target, duration, V4(endAlpha));
}
Tween DOColor(Image& target, const Color& endValue, float duration) {
    return OnSubject(TweenKind::ImageColor, target, duration, V4(endValue));
}
Tween DOColor(Text& target, const Color& endValue, float duration) {
    return OnSubject(TweenKind::TextColor, target, duration, V4(endValue));
}
Tween DOFillAmount(Image& target, float endValue, float duration) {
    return OnSubject(TweenKind::ImageFill, target, duration, V4(endValue));
}
Tween DOAnchorPos(UiRect& target, const Vector2& endValue, float duration) {
    return OnSubject(TweenKind::AnchorPos, target, duration, Vector4(endValue.x, endValue.y, 0.0f, 0.0f));
}
Tween DOValue(Slider& target, float endValue, float duration) {
    return OnSubject(TweenKind::SliderValue, target, duration, V4(endValue));
}
// The numeric end value is unused and left at zero; the goal is the text in textEnd. Both strings
// are copied into the record, so the caller's may go away after the call.
Tween DOText(Text& target, const std::string& endValue, float duration, bool richTextEnabled,
             ScrambleMode scrambleMode, const std::string& scrambleChars) {
    Tween t = OnSubject(TweenKind::Text, target, duration, Vector4(0.0f));
    TweenRecord* r = t.Record();
    r->textEnd = endValue;
    r->richText = richTextEnabled;
    r->scramble = scrambleMode;
    r->scrambleChars = scrambleChars;
    // Replaces the record's default OutQuad to keep the reveal even: at half the time linear
    // progress is 0.5, where OutQuad would already be at 0.75.
    r->ease = Ease::Linear;
    return t;
}

}  // namespace platform
