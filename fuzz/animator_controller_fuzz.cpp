// libFuzzer target for animation controller assets (outside data:
// assets/animators/<Name>.controller.json, authored by hand). Any input must
// give a controller or problems, never crash. An accepted controller must
// hold what AnimatorController.h promises (every index in range, finite
// numbers in their documented ranges), and must play: it is bound to an
// Animator and run for a few frames.
// Built by the `fuzz` preset (clang):
//   ./build-fuzz/animator_controller_fuzz fuzz/corpus/animator_controller_fuzz
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"

namespace {

using platform::AnimatorController;
using platform::MotionKind;

void Require(bool ok) {
    if (!ok) std::abort();
}
bool Finite(float v) { return std::isfinite(v); }
bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

void CheckTransitions(const AnimatorController& c, const platform::AnimatorLayerDef& layer,
                      const std::vector<platform::AnimatorTransitionDef>& transitions) {
    for (const auto& t : transitions) {
        Require(InRange(t.destination, layer.states.size()));
        Require(Finite(t.exitTime) && t.exitTime >= 0.0f);
        Require(Finite(t.duration) && t.duration >= 0.0f);
        Require(Finite(t.offset) && t.offset >= 0.0f);
        for (const auto& cond : t.conditions) {
            Require(InRange(cond.parameter, c.Parameters().size()));
            Require(Finite(cond.threshold));
        }
    }
}

void Check(const AnimatorController& c) {
    for (const auto& p : c.Parameters()) Require(!p.name.empty() && Finite(p.defaultFloat));
    for (const auto& clip : c.Clips()) {
        Require(Finite(clip.length) && clip.length > 0.0f);
        Require(Finite(clip.velocity.x) && Finite(clip.velocity.y) && Finite(clip.velocity.z));
        Require(Finite(clip.angularVelocity));
        float last = 0.0f;
        for (const auto& e : clip.events) {
            Require(Finite(e.time) && e.time >= last && e.time <= 1.0f);
            Require(!e.functionName.empty());
            last = e.time;
        }
    }
    Require(!c.Layers().empty());
    for (std::size_t li = 0; li < c.Layers().size(); ++li) {
        const auto& layer = c.Layers()[li];
        Require(Finite(layer.weight) && layer.weight >= 0.0f && layer.weight <= 1.0f);
        Require(li != 0 || layer.weight == 1.0f);
        Require(InRange(layer.defaultState, layer.states.size()));
        for (const auto& st : layer.states) {
            Require(Finite(st.speed));
            Require(st.speedParameter == -1 || InRange(st.speedParameter, c.Parameters().size()));
            const auto& m = st.motion;
            switch (m.kind) {
                case MotionKind::None: break;
                case MotionKind::Clip: Require(InRange(m.clip, c.Clips().size())); break;
                case MotionKind::Blend2D: Require(InRange(m.parameterY, c.Parameters().size())); [[fallthrough]];
                case MotionKind::Blend1D:
                    Require(InRange(m.parameterX, c.Parameters().size()));
                    Require(!m.children.empty() && m.children.size() <= c.MaxBlendChildren());
                    for (const auto& child : m.children) {
                        Require(InRange(child.clip, c.Clips().size()));
                        Require(Finite(child.threshold) && Finite(child.position.x) && Finite(child.position.y));
                    }
                    break;
            }
            for (const auto& b : st.behaviours) Require(b.type != nullptr);
            CheckTransitions(c, layer, st.transitions);
        }
        CheckTransitions(c, layer, layer.anyStateTransitions);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: the animation and input registries are function
    // statics, torn down at exit before an engine of static lifetime would be.
    static platform::Engine& engine = *new platform::Engine;
    static const bool quiet = (platform::Log::Enabled(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::LoadProblem> problems;
    const auto controller = AnimatorController::FromText(text, "fuzz.controller.json", problems);
    if (!controller) {
        Require(!problems.empty());
        return 0;
    }
    Require(problems.empty());
    Check(*controller);

    platform::Scene& scene = engine.CreateStagingScene("Fuzz");
    engine.ActivateScene(scene);
    platform::SceneObject& go = platform::SceneObject::Create("Animated", &scene);
    auto& animator = go.AddComponent<platform::Animator>();
    animator.runtimeAnimatorController = controller;
    for (int frame = 0; frame < 4; ++frame) engine.Step(0.25);
    // Then every parameter moved off its default, so conditions and blend
    // weights see other values too, and a cross-fade into the last state.
    using Type = platform::AnimatorParamKind;
    for (const auto& p : controller->Parameters()) {
        switch (p.type) {
            case Type::Float: animator.SetFloat(p.nameHash, p.defaultFloat + 0.75f); break;
            case Type::Int: animator.SetInteger(p.nameHash, p.defaultInt == INT32_MAX ? 0 : p.defaultInt + 1); break;
            case Type::Bool: animator.SetBool(p.nameHash, !p.defaultBool); break;
            case Type::Trigger: animator.SetTrigger(p.nameHash); break;
        }
    }
    for (std::size_t layer = 0; layer < controller->Layers().size(); ++layer)
        animator.CrossFade(controller->Layers()[layer].states.back().nameHash, 0.5f, static_cast<int>(layer));
    for (int frame = 0; frame < 4; ++frame) engine.Step(0.25);
    engine.UnloadScene(scene);
    engine.Step(0.0);
    return 0;
}
