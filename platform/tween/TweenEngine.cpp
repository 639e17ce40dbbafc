/*
 * Runs a pool of tween records, turning elapsed time into eased values written to objects or
 * passed to setters. Update sends each eligible record to Advance, which handles the delay, the
 * first Capture and the start callback; SetPosition then works out loop and progress and calls
 * Apply, or LayOutSequence for a sequence, which positions its children through SetPosition again.
 * A record must be captured before Apply uses its start and end. Killing only flags a record and
 * sets holes_; Compact recycles it once walking_ is zero, so callbacks can kill tweens during a
 * walk.
 */
#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform::detail {

namespace {

// Drives the pool once per frame from the current engine; lives in the
// kept-across-loads scene so scene loads do not stop running tweens.
class TweenRunner final : public Component {
public:
    // Must be set before the first Update, since both methods use it unchecked.
    TweenEngine* pool = nullptr;  // kept: looked up once, not every frame
    // Both deltas are handed over because each record chooses between scaled and unscaled time.
    void Update() override { pool->Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); }
    void OnDestroy() override { pool->DropAll(); }
};

// Public entry points that may fire callbacks hold one of these, so records
// killed from inside a callback are recycled only after the call returns.
class WalkGuard {
public:
    explicit WalkGuard(TweenEngine& pool) : pool_(pool), depth_(pool.WalkDepth()) { ++depth_; }
    // The depth has to drop before Compact runs, because Compact returns at once while a walk is
    // open. With nested guards only the outermost one therefore recycles.
    ~WalkGuard() {
        --depth_;
        pool_.Compact();
    }
    // A copy would lower the depth a second time for a single increment.
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    TweenEngine& pool_;
    int& depth_;
};

constexpr const char* kScrambleAll = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr const char* kScrambleUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kScrambleLower = "abcdefghijklmnopqrstuvwxyz";
constexpr const char* kScrambleDigits = "0123456789";

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

Vector4 FromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// A record without life tracking counts as alive, as with tweens that work only through getter and
// setter functions.
bool SubjectAlive(const TweenRecord& r) { return !r.subjectLife || r.subjectLife->alive; }

// Packs the current value into a Vector4 so that one interpolation serves every kind: scalars use
// x, and colors map r, g, b, a to x, y, z, w. The casts are unchecked, so kind and subject type
// must agree. A missing getter reads as zero.
Vector4 Read(const TweenRecord& r) {
    switch (r.kind) {
        case TweenKind::Float: return {r.getFloat ? r.getFloat() : 0.0f, 0, 0, 0};
        case TweenKind::Vector3: return Vector4(r.getVector ? r.getVector() : Vector3(0.0f), 0.0f);
        case TweenKind::Color: return r.getColor ? FromColor(r.getColor()) : Vector4(0.0f);
        case TweenKind::Position: return Vector4(static_cast<Transform*>(r.subject)->GetPosition(), 0.0f);
        case TweenKind::LocalPosition: return Vector4(static_cast<Transform*>(r.subject)->GetLocalPosition(), 0.0f);
        case TweenKind::Scale:
        case TweenKind::PunchScale: return Vector4(static_cast<Transform*>(r.subject)->GetLocalScale(), 0.0f);
        case TweenKind::Rotation: return Vector4(static_cast<Transform*>(r.subject)->GetEulerAngles(), 0.0f);
        case TweenKind::LocalRotation:
            return Vector4(static_cast<Transform*>(r.subject)->GetLocalEulerAngles(), 0.0f);
        case TweenKind::CanvasAlpha: return {static_cast<UiGroup*>(r.subject)->alpha, 0, 0, 0};
        case TweenKind::ImageFill: return {static_cast<Image*>(r.subject)->fillAmount, 0, 0, 0};
        case TweenKind::ImageColor: return FromColor(static_cast<Image*>(r.subject)->color);
        case TweenKind::ImageAlpha: return {static_cast<Image*>(r.subject)->color.a, 0, 0, 0};
        case TweenKind::TextColor: return FromColor(static_cast<Text*>(r.subject)->color);
        case TweenKind::TextAlpha: return {static_cast<Text*>(r.subject)->color.a, 0, 0, 0};
        case TweenKind::AnchorPos: {
            const Vector2 p = static_cast<UiRect*>(r.subject)->offsetFromAnchor;
            return {p.x, p.y, 0, 0};
        }
        case TweenKind::SliderValue: return {static_cast<Slider*>(r.subject)->GetValue(), 0, 0, 0};
        case TweenKind::Text:
        case TweenKind::Sequence:
        case TweenKind::Callback: break;
    }
    return Vector4(0.0f);
}

// Counterpart of Read with the same component layout, so a new kind needs a case in both. Its one
// caller, Apply, checks SubjectAlive first. The alpha kinds touch only the alpha, which lets
// another tween drive the rest of the color.
void Write(const TweenRecord& r, const Vector4& v) {
    switch (r.kind) {
        case TweenKind::Float:
            if (r.setFloat) r.setFloat(v.x);
            break;
        case TweenKind::Vector3:
            if (r.setVector) r.setVector(Vector3(v));
            break;
        case TweenKind::Color:
            if (r.setColor) r.setColor(ToColor(v));
            break;
        case TweenKind::Position: static_cast<Transform*>(r.subject)->SetPosition(Vector3(v)); break;
        case TweenKind::LocalPosition: static_cast<Transform*>(r.subject)->SetLocalPosition(Vector3(v)); break;
        case TweenKind::Scale:
        case TweenKind::PunchScale: static_cast<Transform*>(r.subject)->SetLocalScale(Vector3(v)); break;
        case TweenKind::Rotation: static_cast<Transform*>(r.subject)->SetRotation(Euler(Vector3(v))); break;
        case TweenKind::LocalRotation: static_cast<Transform*>(r.subject)->SetLocalRotation(Euler(Vector3(v))); break;
        case TweenKind::CanvasAlpha: static_cast<UiGroup*>(r.subject)->SetAlpha(v.x); break;
        case TweenKind::ImageFill: static_cast<Image*>(r.subject)->SetFillAmount(v.x); break;
        case TweenKind::ImageColor: static_cast<Image*>(r.subject)->color = ToColor(v); break;
        case TweenKind::ImageAlpha: static_cast<Image*>(r.subject)->color.a = v.x; break;
        case TweenKind::TextColor: static_cast<Text*>(r.subject)->color = ToColor(v); break;
        case TweenKind::TextAlpha: static_cast<Text*>(r.subject)->color.a = v.x; break;
        case TweenKind::AnchorPos: static_cast<UiRect*>(r.subject)->offsetFromAnchor = Vector2(v.x, v.y); break;
        case TweenKind::SliderValue: static_cast<Slider*>(r.subject)->SetValue(v.x); break;
        case TweenKind::Text:
        case TweenKind::Sequence:
        case TweenKind::Callback: break;
    }
}

bool IsRotation(TweenKind k) { return k == TweenKind::Rotation || k == TweenKind::LocalRotation; }

// Call this and WriteQuat for rotation kinds only: whatever is not Rotation is taken as
// LocalRotation.
Quaternion ReadQuat(const TweenRecord& r) {
    auto* t = static_cast<Transform*>(r.subject);
    return r.kind == TweenKind::Rotation ? t->GetRotation() : t->GetLocalRotation();
}

void WriteQuat(const TweenRecord& r, const Quaternion& q) {
    auto* t = static_cast<Transform*>(r.subject);
    if (r.kind == TweenKind::Rotation) t->SetRotation(q);
    else t->SetLocalRotation(q);
}

// Damped swing for punch tweens: out to the punch and back, ending at 0.
float Punch(float t, int vibrato, float elasticity) {
    // The sine makes this many half swings. With vibrato 2 and elasticity 0.5, t = 0.25 gives 1 *
    // 0.75 = 0.75, and t = 0.75 gives -1 * 0.5 * 0.25 = -0.125. Elasticity scales only the swing
    // to the opposite side; 0 removes it.
    const float swings = static_cast<float>(std::max(1, vibrato));
    float s = std::sin(t * 3.14159265f * swings);
    if (s < 0.0f) s *= std::clamp(elasticity, 0.0f, 1.0f);
    return s * (1.0f - t);
}

}  // namespace

TweenEngine& TweenEngine::Get() { return Engine::Current().Service<TweenEngine>(); }

// Creates the runner on first need; Acquire calls it each time, so a tween cannot exist without
// something to drive it.
void TweenEngine::EnsureRunner() {
    if (runner_) return;
    SceneObject& host = SceneObject::Create("[Tweens]", &engine_.KeptScene());
    TweenRunner& runner = host.AddComponent<TweenRunner>();
    runner.pool = this;
    runner_ = Ref<Component>(&runner);
}

// Takes a recycled record if there is one. New ones are held by unique_ptr, so the raw pointers in
// active_, free_ and sequence items stay valid when records_ grows.
TweenRecord* TweenEngine::Acquire(TweenKind kind) {
    EnsureRunner();
    TweenRecord* r;
    if (!free_.empty()) {
        r = free_.back();
        free_.pop_back();
    } else {
        records_.push_back(std::make_unique<TweenRecord>());
        r = records_.back().get();
    }
    r->inUse = true;
    r->playing = true;
    r->kind = kind;
    // A sequence's ease bends the time of all its children, which have eases of their own, so it
    // starts out linear.
    if (kind == TweenKind::Sequence) r->ease = Ease::Linear;
    // Lets Update skip the record during the frame it was made in, leaving the caller's setup in
    // place before time moves.
    r->createdFrame = engine_.FrameCount();
    active_.push_back(r);
    return r;
}

void TweenEngine::Update(float scaledDelta, float unscaledDelta) {
    const std::int64_t frame = engine_.FrameCount();
    WalkGuard guard(*this);
    // The count is taken up front and the loop uses indices: a callback may create tweens, which
    // appends to active_ and can move its storage. Those newcomers wait for a later frame.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenRecord* r = active_[i];
        // Children are skipped because their sequence positions them; advancing them here too
        // would move them twice.
        if (r->killed || r->parent || r->createdFrame == frame) continue;
        Advance(*r, r->unscaled ? unscaledDelta : scaledDelta);
    }
}

// Ends every record without firing onKill.
void TweenEngine::DropAll() {
    for (TweenRecord* r : active_) {
        r->killed = true;
        r->playing = false;
    }
    holes_ = true;
    // Compact refuses to run during a walk, so the depth is set to zero for this call and then put
    // back, which keeps the decrements of any open guards balanced.
    const int saved = walking_;
    walking_ = 0;
    Compact();
    walking_ = saved;
}

// Returns -1 for endless loops; callers test the sign. A loop count of 0 is treated as 1, and the
// delay is not included.
float TweenEngine::TotalDuration(const TweenRecord& r) const {
    if (r.loops < 0) return -1.0f;
    return r.duration * static_cast<float>(std::max(1, r.loops));
}

// The callback may kill or pause the very record it belongs to, so callers check the flags again
// afterwards.
void TweenEngine::Fire(TweenRecord& r, const std::function<void()>& fn, const char* name) {
    if (!fn) return;
    Engine::Contain(r.target, name, fn);
}

// Fixes the start and end values, normally once, when the tween first runs. Restart keeps them, so
// a replay covers the same range even if the object has moved since.
void TweenEngine::Capture(TweenRecord& r) {
    r.captured = true;
    if (r.kind == TweenKind::Sequence || r.kind == TweenKind::Callback) return;
    if (r.kind == TweenKind::Text) {
        auto* text = static_cast<Text*>(r.subject);
        // With rich text on, tags are stripped from the old text so that its remainder can be
        // counted and cut by visible characters.
        r.textStartVisible = r.richText ? RichText::Strip(text->text) : text->text;
        r.endTokens.clear();
        RichText::Tokenize(r.textEnd, r.endTokens, r.richText);
        r.endVisible = 0;
        for (const auto& tok : r.endTokens)
            if (!tok.isTag) ++r.endVisible;
        const char* set = kScrambleAll;
        if (r.scramble == ScrambleMode::Uppercase) set = kScrambleUpper;
        else if (r.scramble == ScrambleMode::Lowercase) set = kScrambleLower;
        else if (r.scramble == ScrambleMode::Numerals) set = kScrambleDigits;
        // A Custom mode without characters falls back to the full letter and digit set.
        if (r.scramble != ScrambleMode::Custom || r.scrambleChars.empty()) r.scrambleChars = set;
        r.scrambleTokens.clear();
        RichText::Tokenize(r.scrambleChars, r.scrambleTokens, false);
        r.textOut.reserve(r.textEnd.size() + r.textStartVisible.size() + 16);
        return;
    }
    const Vector4 current = Read(r);
    // For a punch, end holds the strength of the swing and not a target value; Apply adds its
    // share to start.
    if (r.kind == TweenKind::PunchScale) {
        r.start = current;
        r.end = r.endInput;
        return;
    }
    // With a current value of 10 and an input of 4, a relative tween aims at 14. If from is also
    // set, it runs from 14 back to 10.
    Vector4 target = r.relative ? current + r.endInput : r.endInput;
    // Fast mode keeps quaternions for Slerp. Other modes use the Euler values below, which
    // preserve turns beyond 360 degrees.
    if (IsRotation(r.kind) && r.rotateMode == RotateMode::Fast) {
        const Quaternion qCurrent = ReadQuat(r);
        const Quaternion qTarget = r.relative ? qCurrent * Euler(Vector3(r.endInput)) : Euler(Vector3(r.endInput));
        r.qStart = r.from ? qTarget : qCurrent;
        r.qEnd = r.from ? qCurrent : qTarget;
    }
    r.start = r.from ? target : current;
    r.end = r.from ? current : target;
    // Puts the object at its from value right away instead of leaving it at the old one until the
    // next write.
    if (r.from) Apply(r, 0, 0.0f);
}

void TweenEngine::Apply(TweenRecord& r, int loop, float linear) {
    // The object can vanish between frames or through a callback. The record is flagged here
    // without onKill, and callers test killed afterwards.
    if (!SubjectAlive(r)) {
        r.killed = true;
        r.playing = false;
        holes_ = true;
        return;
    }
    // Odd Yoyo loops run backwards: in loop 1, a progress of 0.25 is evaluated at 0.75.
    const bool forward = !(r.loopType == LoopType::Yoyo && (loop % 2) == 1);
    const float t = forward ? linear : 1.0f - linear;
    switch (r.kind) {
        case TweenKind::Sequence:
        case TweenKind::Callback: return;
        case TweenKind::PunchScale: Write(r, r.start + r.end * Punch(t, r.vibrato, r.elasticity)); return;
        case TweenKind::Text: ApplyText(r, EaseValue(r.ease, t)); return;
        default: break;
    }
    const float e = EaseValue(r.ease, t);
    if (IsRotation(r.kind) && r.rotateMode == RotateMode::Fast) {
        WriteQuat(r, Slerp(r.qStart, r.qEnd, e));
        return;
    }
    const Vector4 change = r.end - r.start;
    // Each Incremental loop begins where the last ended. From 0 to 3, loop 2 at half way gives 0 +
    // 6 + 1.5 = 7.5.
    const Vector4 offset = r.loopType == LoopType::Incremental ? change * static_cast<float>(loop) : Vector4(0.0f);
    Write(r, r.start + offset + change * e);
}

void TweenEngine::ApplyText(TweenRecord& r, float eased) {
    auto* text = static_cast<Text*>(r.subject);
    // Some eases overshoot the 0 to 1 range, which has no meaning for a character count.
    const float p = std::clamp(eased, 0.0f, 1.0f);
    const std::size_t n =
        std::min(r.endVisible, static_cast<std::size_t>(std::floor(p * static_cast<float>(r.endVisible) + 1e-4f)));
    // The small addend keeps a product such as 2.99999 from being floored to 2. At the full count
    // the final string is set as it is, which also drops whatever was left of a longer old text.
    if (n >= r.endVisible) {
        text->SetText(r.textEnd);
        return;
    }
    std::string& out = r.textOut;
    out.clear();
    std::size_t v = 0;
    for (const RichTextToken& tok : r.endTokens) {
        // Tags are copied whole wherever they stand, so the markup stays balanced.
        if (tok.isTag) {
            out.append(r.textEnd, tok.offset, tok.length);
            continue;
        }
        if (v < n) {
            out.append(r.textEnd, tok.offset, tok.length);
        } else if (r.scramble != ScrambleMode::None) {
            // Whitespace is kept, so word gaps stay put while the other characters are scrambled.
            if (tok.length == 1 && IsSpace(r.textEnd[tok.offset])) {
                out.push_back(r.textEnd[tok.offset]);
            } else if (!r.scrambleTokens.empty()) {
                // Picked afresh on each call, so the unrevealed characters keep changing.
                const int pick = Random::Range(0, static_cast<int>(r.scrambleTokens.size()));
                const RichTextToken& s = r.scrambleTokens[static_cast<std::size_t>(pick)];
                out.append(r.scrambleChars, s.offset, s.length);
            }
        }
        ++v;
    }
    if (r.scramble == ScrambleMode::None) {
        // The old text's characters beyond the revealed count stay until overwritten.
        std::size_t i = 0, skipped = 0;
        const std::string& old = r.textStartVisible;
        // Steps by whole UTF-8 characters so none is cut apart. Going from "Hello" to "Bye" with n
        // = 1, out holds "B", one old character is skipped and the result is "Bello".
        while (i < old.size() && skipped < n) {
            i += Utf8Length(static_cast<unsigned char>(old[i]));
            ++skipped;
        }
        if (i < old.size()) out.append(old, i, std::string::npos);
    }
    text->SetText(out);
}

void TweenEngine::ResetChildren(TweenRecord& seq) {
    // Goes backwards so the earliest child writes last. If one child moves x from 0 to 5 and a
    // later one from 5 to 9, the reset writes 5 and then 0, leaving the true start.
    for (auto it = seq.items.rbegin(); it != seq.items.rend(); ++it) {
        it->fired = false;
        TweenRecord* c = it->child;
        if (!c || c->killed) continue;
        if (c->kind == TweenKind::Sequence) ResetChildren(*c);
        c->position = 0.0;
        c->completedLoops = 0;
        c->complete = false;
        c->started = false;
        c->appliedLoop = 0;
        // A child that was never captured has no start value to restore and is left alone.
        if (c->captured && c->kind != TweenKind::Sequence) Apply(*c, 0, 0.0f);
    }
}

// Places the children for a time inside one loop of the sequence. With callbacks off, passed
// callback items are still marked as fired, so a silent jump does not make them fire later in that
// loop.
void TweenEngine::LayOutSequence(TweenRecord& seq, double local, bool callbacks) {
    for (std::size_t i = 0; i < seq.items.size(); ++i) {
        SequenceItem& item = seq.items[i];
        TweenRecord* c = item.child;
        if (!c || c->killed || seq.killed) continue;
        if (c->kind == TweenKind::Callback) {
            if (!item.fired && local >= item.at) {
                item.fired = true;
                if (callbacks) Fire(*c, c->onComplete, "sequence callback");
            }
            continue;
        }
        // The child's own time: for an item at 2 with a delay of 0.5, a local time of 3 gives 0.5.
        // A negative result means it is not due yet.
        const double ct = local - item.at - c->delay;
        if (ct < 0.0) continue;
        // Capturing only when the child is due lets it start from the values that earlier children
        // have left behind.
        if (!c->captured) Capture(*c);
        if (!c->started) {
            c->started = true;
            if (callbacks) Fire(*c, c->onStart, "OnStart");
        }
        const double total = std::max(0.0f, TotalDuration(*c));
        // A finished child is not written again, so it does not overwrite what later tweens do to
        // the same property.
        if (c->complete && ct >= total) continue;
        SetPosition(*c, std::min(ct, total), callbacks);
    }
}

// Sets the record to an absolute time, without delay, and derives loop, progress and completion
// from it. The callbacks flag silences update, step, start and completion callbacks, as Goto
// needs.
void TweenEngine::SetPosition(TweenRecord& r, double pos, bool callbacks) {
    const float total = TotalDuration(r);
    const int loops = std::max(1, r.loops);
    int loop = 0;
    float linear = 1.0f;
    int done = 0;
    bool finished = false;
    if (r.duration <= 0.0f) {
        // Nothing to interpolate: jump to the end at once (also for endless loops).
        pos = 0.0;
        // The last loop decides the end pose: with two Yoyo loops it is loop 1, which runs
        // backwards and so ends on the start value.
        loop = r.loops < 0 ? 0 : loops - 1;
        done = r.loops < 0 ? 1 : loops;
        finished = true;
    } else {
        pos = std::max(0.0, pos);
        if (total >= 0.0f && pos >= total) {
            pos = total;
            loop = loops - 1;
            done = loops;
            finished = true;
        } else {
            const double d = r.duration;
            loop = static_cast<int>(std::floor(pos / d));
            double local = pos - loop * d;
            done = loop;
            // Exactly on a loop boundary reached from below: show the end of that loop.
            if (loop > 0 && local <= 0.0 && pos > r.position) {
                --loop;
                local = d;
            }
            linear = static_cast<float>(local / d);
        }
    }
    if (r.kind == TweenKind::Sequence) {
        // A new loop starts the children over, which also lets their callbacks fire again.
        if (loop != r.appliedLoop) {
            ResetChildren(r);
            r.appliedLoop = loop;
        }
        const bool forward = !(r.loopType == LoopType::Yoyo && (loop % 2) == 1);
        const float e = EaseValue(r.ease, forward ? linear : 1.0f - linear);
        // Eased progress becomes sequence time: with a duration of 4 and a linear ease, a backward
        // loop at 0.25 gives 0.75 * 4 = 3.
        LayOutSequence(r, static_cast<double>(e) * r.duration, callbacks);
    } else {
        Apply(r, loop, linear);
    }
    // Apply may have found the subject dead, or a child's callback may have killed this record.
    if (r.killed) return;
    const int before = r.completedLoops;
    r.completedLoops = done;
    r.position = pos;
    if (callbacks) {
        Fire(r, r.onUpdate, "OnUpdate");
        // One call for each loop passed, even when a long frame spans several: going from 1 to 3
        // finished loops fires it twice.
        for (int k = before; k < done && !r.killed; ++k) Fire(r, r.onStepComplete, "OnStepComplete");
    }
    // The complete flag keeps onComplete from firing again until a restart, reset or jump clears
    // it.
    if (finished && !r.complete && !r.killed) {
        r.complete = true;
        r.playing = false;
        if (callbacks) Fire(r, r.onComplete, "OnComplete");
        // Children are not killed on completion, since a looping or restarted sequence has to play
        // them again.
        if (r.autoKill && !r.parent && !r.killed) Kill(r, false);
    }
}

void TweenEngine::Advance(TweenRecord& r, float dt) {
    if (!r.inUse || r.killed || !r.playing) return;
    if ((r.targetLife && !r.targetLife->alive) || !SubjectAlive(r)) {
        // The object went away: end quietly, its callbacks would touch a dead object.
        r.killed = true;
        r.playing = false;
        holes_ = true;
        return;
    }
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay) return;
        // Time beyond the delay goes to the tween: with a delay of 0.5, 0.4 elapsed and a step of
        // 0.25, it starts with 0.15.
        dt = r.delayElapsed - r.delay;
        r.delayElapsed = r.delay;
    }
    if (!r.captured) Capture(r);
    if (!r.started) {
        r.started = true;
        Fire(r, r.onStart, "OnStart");
        // The start callback may have killed or paused the tween, in which case no value is
        // written this frame.
        if (r.killed || !r.playing) return;
    }
    SetPosition(r, r.position + dt, true);
}

// Optionally finishes the tween first, then flags it and its children and fires onKill, for the
// children before the parent. Endless tweens have no end to jump to, so complete is ignored for
// them.
void TweenEngine::Kill(TweenRecord& r, bool complete) {
    if (!r.inUse || r.killed) return;
    WalkGuard guard(*this);
    if (complete && r.loops >= 0 && !r.complete) {
        const bool keep = r.autoKill;
        // Otherwise SetPosition would kill the record on completion, inside this call. The early
        // return below covers a callback that killed it anyway.
        r.autoKill = false;
        Complete(r);
        r.autoKill = keep;
        if (r.killed) return;
    }
    r.killed = true;
    r.playing = false;
    for (SequenceItem& item : r.items)
        if (item.child) Kill(*item.child, false);
    Fire(r, r.onKill, "OnKill");
    holes_ = true;
}

// Goes back to the start using the captured values. Clearing started makes onStart fire again;
// children are refused because their sequence owns their time.
void TweenEngine::Restart(TweenRecord& r, bool includeDelay, bool play) {
    if (!r.inUse || r.killed || r.parent) return;
    WalkGuard guard(*this);
    r.position = 0.0;
    r.completedLoops = 0;
    r.complete = false;
    r.started = false;
    // Setting the elapsed time to the full delay counts the wait as over.
    r.delayElapsed = includeDelay ? 0.0f : r.delay;
    if (r.captured) {
        if (r.kind == TweenKind::Sequence) {
            ResetChildren(r);
            r.appliedLoop = 0;
        } else {
            Apply(r, 0, 0.0f);
        }
    }
    // Apply may just have flagged a dead subject, and such a record must not be set playing.
    r.playing = play && !r.killed;
}

// Jumps to the end with callbacks, skipping any remaining delay; a paused tween is completed too.
// onStart fires first if it has not yet, so listeners see start before completion.
void TweenEngine::Complete(TweenRecord& r) {
    if (!r.inUse || r.killed || r.loops < 0 || r.complete || r.parent) return;
    WalkGuard guard(*this);
    if (!r.captured) Capture(r);
    r.delayElapsed = r.delay;
    if (!r.started) {
        r.started = true;
        Fire(r, r.onStart, "OnStart");
        if (r.killed) return;
    }
    SetPosition(r, TotalDuration(r), true);
}

void TweenEngine::Goto(TweenRecord& r, double seconds, bool play) {
    if (!r.inUse || r.killed || r.parent) return;
    WalkGuard guard(*this);
    if (!r.captured) Capture(r);
    r.delayElapsed = r.delay;
    // Marked as started without firing onStart, as the jump is silent. Clearing complete allows a
    // finished tween to be moved back.
    r.started = true;
    r.complete = false;
    SetPosition(r, seconds, false);
    // Landing on the end has already stopped the tween, so play applies only to a position before
    // it.
    if (!r.killed && !r.complete) r.playing = play;
}

void TweenEngine::Release(TweenRecord& r) {
    // The generation outlives the reset and moves on, so one noted earlier no longer matches the
    // reused record. On wrapping to 0 it becomes 1, since 0 is never given out here.
    const std::uint32_t next = r.generation + 1;
    r = TweenRecord{};
    r.generation = next == 0 ? 1 : next;
    free_.push_back(&r);
}

void TweenEngine::Compact() {
    if (walking_ > 0 || !holes_) return;
    holes_ = false;
    // Closes the gaps in place and keeps the order: with B killed, A, B, C becomes A, C and w ends
    // at 2.
    std::size_t w = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        TweenRecord* r = active_[i];
        if (r->killed) Release(*r);
        else active_[w++] = r;
    }
    active_.resize(w);
}

// Killed records can stay in active_ until the next Compact, so they are filtered out. Paused
// tweens and sequence children are counted.
int TweenEngine::ActiveCount() const {
    int n = 0;
    for (const TweenRecord* r : active_)
        if (!r->killed) ++n;
    return n;
}

}  // namespace platform::detail
