#pragma once
// Internal: the tween pool and its per-frame update.
//
// One pool per engine (an engine service created by InstallRunServices); its
// records are reused and freed with it, after every scene has gone. The pool
// is driven by a hidden "[Tweens]" object in the engine's kept scene, made
// when the first tween starts; when that object goes (engine teardown) every
// active tween is dropped without callbacks.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRecord.h"

namespace platform {
class Engine;
}

namespace platform::detail {

class TweenEngine {
public:
    explicit TweenEngine(Engine& engine) : engine_(engine) {}
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // The current engine's pool; MissingServiceError when it has none.
    static TweenEngine& Get();

    // A fresh record in use (the runner is made sure of first).
    TweenRecord* Acquire(TweenKind kind);
    static Tween Handle(TweenRecord* r) { return Tween(r, r->generation); }

    // One frame: advances every top-level playing tween.
    void Update(float scaledDelta, float unscaledDelta);
    // Drops every tween without callbacks (the runner is going away).
    void DropAll();

    // Record operations.
    void Advance(TweenRecord& r, float dt);
    void Kill(TweenRecord& r, bool complete);
    void Restart(TweenRecord& r, bool includeDelay, bool play);
    void Complete(TweenRecord& r);
    void Goto(TweenRecord& r, double seconds, bool play);
    void Capture(TweenRecord& r);
    float TotalDuration(const TweenRecord& r) const;  // -1 without end

    // Calls fn on each active top-level tween matching; returns the count.
    template <class F>
    int ForEachMatching(const Object* target, const TweenId* id, F&& fn) {
        int n = 0;
        ++walking_;  // records killed by fn are recycled after the loop
        const std::size_t count = active_.size();
        for (std::size_t i = 0; i < count; ++i) {
            TweenRecord* r = active_[i];
            if (r->killed || r->parent) continue;
            if (target && r->target != target) continue;
            if (id && !(r->id == *id)) continue;
            fn(*r);
            ++n;
        }
        --walking_;
        Compact();
        return n;
    }

    int ActiveCount() const;
    // Recycles killed records unless a walk or callback is in progress.
    void Compact();
    int& WalkDepth() { return walking_; }
    int PooledCount() const { return static_cast<int>(free_.size()); }

private:
    void EnsureRunner();
    void SetPosition(TweenRecord& r, double position, bool callbacks);
    void Apply(TweenRecord& r, int loop, float linear);
    void ApplyText(TweenRecord& r, float eased);
    void LayOutSequence(TweenRecord& r, double local, bool callbacks);
    void ResetChildren(TweenRecord& r);
    void Fire(TweenRecord& r, const std::function<void()>& fn, const char* name);
    void Release(TweenRecord& r);

    Engine& engine_;
    Ref<Component> runner_;
    std::vector<std::unique_ptr<TweenRecord>> records_;
    std::vector<TweenRecord*> free_;
    std::vector<TweenRecord*> active_;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace platform::detail
