/*
 * Holds raw pointers to the registered animators and advances them in order of registration.
 * During a walk a removal just blanks its slot, which keeps the indices steady, and the blanks are
 * squeezed out when the walk ends. The destructors on both sides undo the link, so either the
 * system or an animator may go first.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>
#include <memory>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"

namespace platform {

AnimationSystem* AnimationSystem::Find(Engine& engine) { return engine.FindService<AnimationSystem>(); }

AnimationSystem& AnimationSystem::Of(Engine& engine) { return engine.Service<AnimationSystem>(); }

AnimationSystem::~AnimationSystem() {
    // An animator that outlives the system would otherwise call Unregister on it later.
    for (Animator* a : animators_)
        if (a) a->system_ = nullptr;
}

void AnimationSystem::Register(Animator& animator) {
    // A second entry would advance the same animator twice per frame.
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    // Erasing here would shift the later animators down and make the running walk miss one.
    if (walking_ > 0) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

std::size_t AnimationSystem::AnimatorCount() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::OnAnimationUpdate(float deltaTime) {
    const float unscaled = engine_->UnscaledDeltaTime();
    ++walking_;
    const std::size_t count = animators_.size();  // later additions run next frame
    // By index, because Register may grow the vector during the walk and invalidate iterators.
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        Engine::Contain(a, "Animator update", [&] {
            a->Advance(a->updateMode == AnimatorTimeMode::UnscaledTime ? unscaled : deltaTime);
        });
    }
    --walking_;
    if (walking_ == 0 && holes_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        holes_ = false;
    }
}

}  // namespace platform
