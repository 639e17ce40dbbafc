/*
 * Builds the timeline of a sequence by adopting other tweens' records and storing each with its
 * start time. sequenceEnd is where the next append goes, lastAppendAt is where a join goes, and
 * duration is kept equal to sequenceEnd. Calls on an inactive sequence, or with a tween that
 * cannot be adopted, change nothing.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/tween/TweenEngine.h"

namespace platform {

using detail::SequenceItem;
using detail::TweenEngine;
using detail::TweenKind;
using detail::TweenRecord;

namespace {

// Takes `child` over into `seq`; false when it cannot be a member.
bool Adopt(TweenRecord* seq, TweenRecord* child) {
    // A child that already has a parent is refused, so a record never sits in two sequences.
    if (!seq || !child || child == seq || child->parent)
        return false;
    child->parent = seq;
    child->playing = false;
    // The sequence keeps a raw pointer to the child, so the child must not be killed when it
    // completes.
    child->autoKill = false;
    // An endless child has a total duration of -1, which would make its span meaningless; Adopt
    // therefore has to come before Span.
    if (child->loops < 0) child->loops = 1;
    return true;
}

float Span(TweenRecord* child) {
    return child->delay + TweenEngine::Get().TotalDuration(*child);
}

void Place(TweenRecord* seq, TweenRecord* child, float at) {
    seq->items.push_back(SequenceItem{child, at, false});
    // The maximum keeps a short joined or inserted tween from shortening the sequence. With the
    // end at 2, appending a child with delay 0.5 and duration 1 moves it to 3.5.
    seq->sequenceEnd = std::max(seq->sequenceEnd, at + Span(child));
    seq->duration = seq->sequenceEnd;
}

void Shift(TweenRecord* seq, float by) {
    for (SequenceItem& item : seq->items) item.at += by;
    seq->sequenceEnd += by;
    seq->lastAppendAt += by;
    seq->duration = seq->sequenceEnd;
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    TweenRecord* seq = Record();
    TweenRecord* child = tween.Record();
    if (seq && Adopt(seq, child)) {
        // Taken before Place moves the end, so a following Join starts together with this tween.
        seq->lastAppendAt = seq->sequenceEnd;
        Place(seq, child, seq->sequenceEnd);
    }
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    TweenRecord* seq = Record();
    TweenRecord* child = tween.Record();
    if (seq && Adopt(seq, child)) Place(seq, child, seq->lastAppendAt);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    TweenRecord* seq = Record();
    TweenRecord* child = tween.Record();
    if (seq && Adopt(seq, child)) Place(seq, child, std::max(0.0f, atSeconds));
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    TweenRecord* seq = Record();
    TweenRecord* child = tween.Record();
    if (seq && Adopt(seq, child)) {
        // Shift already extends the end by the child's span, so the item is inserted directly
        // instead of through Place. Items at 0 and 1 with end 3 become 2 and 3 with end 5 for a
        // span of 2.
        Shift(seq, Span(child));
        seq->items.insert(seq->items.begin(), SequenceItem{child, 0.0f, false});
        seq->lastAppendAt = 0.0f;
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenRecord* seq = Record(); seq && seconds > 0.0f) {
        // lastAppendAt stays, so a Join after the interval still starts with the last appended
        // tween.
        seq->sequenceEnd += seconds;
        seq->duration = seq->sequenceEnd;
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenRecord* seq = Record(); seq && seconds > 0.0f) Shift(seq, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenRecord* seq = Record()) return InsertCallback(seq->sequenceEnd, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    TweenRecord* seq = Record();
    if (!seq) return *this;
    // Acquired only once the sequence is known to be active, so no record is left without a
    // parent.
    TweenRecord* cb = TweenEngine::Get().Acquire(TweenKind::Callback);
    cb->onComplete = std::move(callback);
    cb->target = seq->target;
    Adopt(seq, cb);
    Place(seq, cb, std::max(0.0f, atSeconds));
    return *this;
}

}  // namespace platform
