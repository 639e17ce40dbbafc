#pragma once
// A sequence: a tween made of other tweens on one timeline. Appended tweens
// run one after another; joined tweens start with the previous one; inserted
// ones at a given time. A tween put into a sequence is driven by it (its own
// delay counts as part of its place on the timeline; its loops must end,
// infinite loops count as one) and must not be controlled on its own.
// The sequence's own delay, ease (applied to its timeline), loops, id and
// callbacks work like any tween's.
#include <functional>

#include "platform/tween/Tween.h"

namespace platform {

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(const Tween& t) : Tween(t) {}

    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& Prepend(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
};

}  // namespace platform
