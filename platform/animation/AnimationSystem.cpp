#include "platform/animation/AnimationSystem.h"

#include <algorithm>
#include <memory>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"

namespace platform {
namespace {
std::vector<std::unique_ptr<AnimationSystem>>& Systems() {
    static std::vector<std::unique_ptr<AnimationSystem>> systems;
    return systems;
}
// Systems whose engine has torn down; freed at the next lookup, never while
// the dying engine may still be walking its system list.
std::vector<std::unique_ptr<AnimationSystem>>& Retired() {
    static std::vector<std::unique_ptr<AnimationSystem>> retired;
    return retired;
}
}  // namespace

AnimationSystem* AnimationSystem::Find(Engine& engine) {
    for (auto& s : Systems())
        if (s->engine_ == &engine) return s.get();
    return nullptr;
}

AnimationSystem& AnimationSystem::Of(Engine& engine) {
    Retired().clear();
    if (AnimationSystem* s = Find(engine)) return *s;
    Systems().push_back(std::make_unique<AnimationSystem>(engine));
    AnimationSystem& s = *Systems().back();
    engine.AddSystem(&s);
    return s;
}

AnimationSystem::~AnimationSystem() {
    for (Animator* a : animators_)
        if (a) a->system_ = nullptr;
}

void AnimationSystem::Register(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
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
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        Engine::Contain(a, "Animator update", [&] {
            a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : deltaTime);
        });
    }
    --walking_;
    if (walking_ == 0 && holes_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        holes_ = false;
    }
}

void AnimationSystem::OnSceneUnloading(Scene& scene) {
    // The kept scene unloads only when the engine itself is destroyed: let go
    // of the animators and retire, so a later engine at the same address
    // gets a fresh system.
    if (detached_ || &scene != &engine_->KeptScene()) return;
    detached_ = true;
    for (Animator*& a : animators_) {
        if (a) a->system_ = nullptr;
        a = nullptr;
    }
    auto& systems = Systems();
    for (auto it = systems.begin(); it != systems.end(); ++it) {
        if (it->get() == this) {
            Retired().push_back(std::move(*it));
            systems.erase(it);
            break;
        }
    }
}

}  // namespace platform
