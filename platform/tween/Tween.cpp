/*
 * Implements the tween handle: each call first resolves the handle to its record, and does nothing
 * or returns a neutral value when that fails. Settings are written straight into the record, while
 * calls that move the playhead or end the tween go through TweenEngine. Copies of a handle share
 * one record, so a change made through one shows in all of them.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Object.h"
#include "platform/tween/TweenEngine.h"

namespace platform {

using detail::TweenEngine;
using detail::TweenRecord;

// A record can be reused for another tween, so the pointer alone proves nothing: a handle of
// generation 4 on a record now at 5 gives null. The check reads the record itself, so records have
// to stay allocated as long as handles to them may be used.
TweenRecord* Tween::Record() const {
    if (!record_ || record_->generation != generation_ || !record_->inUse || record_->killed) return nullptr;
    return record_;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* r = Record()) r->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    if (auto* r = Record()) r->ease = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* r = Record()) {
        // Stores -1 or a count of at least 1: -5 becomes -1, 0 becomes 1, 3 stays 3.
        r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        r->loopType = type;
    }
    return *this;
}
Tween& Tween::SetId(TweenId id) {
    if (auto* r = Record()) r->id = std::move(id);
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto* r = Record()) r->unscaled = unscaledTime;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto* r = Record()) r->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (auto* r = Record()) r->relative = relative;
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    if (auto* r = Record()) {
        // Pointer and life handle are replaced together, so the handle always belongs to the
        // current target; a null target clears both.
        r->target = target;
        r->targetLife = target ? target->LifeHandle() : nullptr;
    }
    return *this;
}
Tween& Tween::From() {
    if (auto* r = Record()) {
        // Set before Capture, so the flag is in place when the values are read. On a tween that is
        // already captured, only the flag changes.
        r->from = true;
        // Jump to the from value now, as the tween would show it at its start.
        if (!r->captured && r->kind != detail::TweenKind::Sequence) TweenEngine::Get().Capture(*r);
    }
    return *this;
}
// Each callback setter replaces the earlier callback; callbacks do not add up.
Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto* r = Record()) r->onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto* r = Record()) r->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (auto* r = Record()) r->onStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* r = Record()) r->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    if (auto* r = Record()) r->onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto* r = Record()) TweenEngine::Get().Kill(*r, complete);
}
void Tween::Restart(bool includeDelay) {
    if (auto* r = Record()) TweenEngine::Get().Restart(*r, includeDelay, true);
}
void Tween::Rewind() {
    // The same engine call as Restart, with the delay included but without playing.
    if (auto* r = Record()) TweenEngine::Get().Restart(*r, true, false);
}
void Tween::Pause() {
    if (auto* r = Record()) r->playing = false;
}
void Tween::Play() {
    // A completed tween needs Restart instead, and a member of a sequence stays stopped because
    // its parent drives it.
    if (auto* r = Record(); r && !r->complete && !r->parent) r->playing = true;
}
void Tween::TogglePause() {
    if (auto* r = Record()) {
        if (r->playing) Pause();
        else Play();
    }
}
void Tween::Complete() {
    if (auto* r = Record()) TweenEngine::Get().Complete(*r);
}
void Tween::Goto(float seconds, bool andPlay) {
    if (auto* r = Record()) TweenEngine::Get().Goto(*r, seconds, andPlay);
}

bool Tween::IsActive() const { return Record() != nullptr; }
bool Tween::IsPlaying() const {
    auto* r = Record();
    return r && r->playing;
}
bool Tween::IsComplete() const {
    auto* r = Record();
    return r && r->complete;
}
float Tween::Duration(bool includeLoops) const {
    auto* r = Record();
    // 0 also stands for an inactive handle, and -1 for endless loops, so check before using the
    // result as a length.
    if (!r) return 0.0f;
    return includeLoops ? TweenEngine::Get().TotalDuration(*r) : r->duration;
}
float Tween::Elapsed(bool includeLoops) const {
    auto* r = Record();
    if (!r) return 0.0f;
    if (includeLoops || r->duration <= 0.0f) return static_cast<float>(r->position);
    // Position counts across loops: 5 seconds into a tween of 2 seconds per loop, with 2 loops
    // completed, gives 1.
    return static_cast<float>(r->position - r->duration * r->completedLoops);
}
float Tween::Delay() const {
    auto* r = Record();
    return r ? r->delay : 0.0f;
}
int Tween::Loops() const {
    auto* r = Record();
    // 0 means an inactive handle, as SetLoops never stores 0.
    return r ? r->loops : 0;
}
int Tween::CompletedLoops() const {
    auto* r = Record();
    return r ? r->completedLoops : 0;
}
const TweenId& Tween::Id() const {
    // Static, so the returned reference stays valid for an inactive handle. Otherwise it refers
    // into the record and changes with it, so copy the id to keep it.
    static const TweenId kNone;
    auto* r = Record();
    return r ? r->id : kNone;
}

}  // namespace platform
