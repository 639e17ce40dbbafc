#pragma once
// Animator: plays the states of an animation controller asset on its object.
//
// Parameters (bool, float, int, trigger) are stored in a flat array in the
// controller's order; the overloads taking an id (NameHash(name)) skip the
// text hashing on hot paths. Setting an unknown parameter, or one of another
// type, logs a warning once per animator and parameter and changes nothing.
// Without a controller nothing plays, every parameter reads as its zero value
// and the state queries report no state.
//
// Each animation update (AnimationSystem, after routines and before
// LateUpdate), in this order:
//   1. per layer: the default state is entered on the first update; pending
//      Play/CrossFade requests (made since the last update) start; state
//      times advance; a finished transition makes its destination current
//      (OnExitState of the source); if the layer is not in a transition the
//      any-state transitions, then the current state's, are tested in file
//      order and the first that passes starts (its triggers are consumed,
//      OnEnterState of the destination; a zero duration switches at once)
//   2. OnUpdateState of the playing states (current, then destination)
//   3. clip events whose time was passed this update
//   4. root motion: deltaPosition/deltaRotation; components that override
//      OnRootMotion get it (and the object is not moved), else the
//      transform moves when applyRootMotion is set
//   5. OnRootMotionState of the playing states
// Play/CrossFade take effect at the next update. State time advances by
// deltaTime × speed × state speed × speed parameter ÷ state length.
//
// Transitions with an exit time pass once the source's normalised time
// reaches it; for a looping source with an exit time below 1 only in the
// update in which a loop crosses it. Conditions are all required.
// Any-state transitions never pick the current state unless
// canTransitionToSelf. The state keeps playing while the component is
// disabled or its object inactive; the controller is bound again (defaults,
// default states) only when runtimeAnimatorController changes.
//
// Clip events call, on every component of this object whose registered type
// has a method of the event's name (Reflection: t.Method("PlaySound", ...)),
// that method: with the event's text when it takes one argument, without
// arguments when it takes none. In a blend tree only the heaviest clip's
// events fire. A method without receiver logs an error once per event.
//
// Root motion: each clip moves at its authored velocity (m/s, character frame)
// and turns at its angular velocity (degrees/s about Y), scaled by blend-tree
// and transition weights and by playback speed; a clip that does not loop
// stops moving when it ends. Layers above the base blend over it by weight.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimationStateInfo.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace platform {

class AnimationSystem;

enum class AnimatorTimeMode { Normal, UnscaledTime };

class Animator final : public Component {
public:
    Animator();
    ~Animator() override;
    static void Describe(TypeBuilder<Animator>& t);

    // --- settings (scene fields: "controller", "applyRootMotion", "speed", "updateMode")
    // The controller asset; shared, immutable. Changing it rebinds at the next use.
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    bool applyRootMotion = false;
    float speed = 1.0f;  // playback multiplier, >= 0
    AnimatorTimeMode updateMode = AnimatorTimeMode::Normal;

    // --- results of the last animation update
    Vector3 deltaPosition{0.0f};              // world metres moved by root motion this update
    Quaternion deltaRotation{1, 0, 0, 0};     // world rotation this update
    Vector3 velocity{0.0f};                   // deltaPosition ÷ update time (m/s; zero when time did not advance)
    Vector3 angularVelocity{0.0f};            // radians/s about world axes
    float humanScale = 1.0f;                  // no skeletons: always 1

    static int NameHash(std::string_view name) { return detail::AnimatorHash(name); }

    // --- parameters (the name overloads hash the name; warnings name it)
    void SetBool(const std::string& name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(const std::string& name) const;
    bool GetBool(int id) const;
    void SetFloat(const std::string& name, float value);
    void SetFloat(int id, float value);
    // Moves the parameter toward `value` exponentially: exp(-deltaTime /
    // dampTime) of the gap stays per call, so after dampTime seconds of calls
    // it has gone about 63 % of the way, whatever the frame rate.
    // dampTime <= 0 sets it at once; deltaTime <= 0 leaves it.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    float GetFloat(int id) const;
    void SetInteger(const std::string& name, int value);
    void SetInteger(int id, int value);
    int GetInteger(const std::string& name) const;
    int GetInteger(int id) const;
    // A trigger stays set until a transition consumes it or ResetTrigger.
    void SetTrigger(const std::string& name);
    void SetTrigger(int id);
    void ResetTrigger(const std::string& name);
    void ResetTrigger(int id);
    bool HasParameter(int id) const;
    int parameterCount() const;

    // --- layers
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(const std::string& name) const;  // -1 when none
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to 0..1; layer 0 stays 1

    // --- playback. `layer` -1: the first layer that has the state. Unknown
    // states log a warning and change nothing.
    // Switches at once (at the next update). normalisedTime: start time; kKeepTime
    // leaves a state that already plays alone and starts any other at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(const std::string& stateName) { Play(NameHash(stateName), -1, kKeepTime); }
    void Play(const std::string& stateName, int layer, float normalisedTime = kKeepTime) {
        Play(NameHash(stateName), layer, normalisedTime);
    }
    void Play(int stateHash, int layer, float normalisedTime = kKeepTime);
    // Blends into the state over a fraction of the current state's length.
    void CrossFade(const std::string& stateName, float transitionDuration) {
        CrossFade(NameHash(stateName), transitionDuration, -1, 0.0f);
    }
    void CrossFade(const std::string& stateName, float transitionDuration, int layer,
                   float startOffset = 0.0f) {
        CrossFade(NameHash(stateName), transitionDuration, layer, startOffset);
    }
    void CrossFade(int stateHash, float transitionDuration, int layer, float startOffset = 0.0f);
    // Blends into the state over `seconds` of animator time.
    void CrossFadeInFixedTime(const std::string& stateName, float seconds) {
        CrossFadeInFixedTime(NameHash(stateName), seconds, -1, 0.0f);
    }
    void CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer, float fixedTimeOffset = 0.0f) {
        CrossFadeInFixedTime(NameHash(stateName), seconds, layer, fixedTimeOffset);
    }
    void CrossFadeInFixedTime(int stateHash, float seconds, int layer, float fixedTimeOffset = 0.0f);
    bool HasState(int layer, int stateHash) const;

    // --- queries (as of the last update)
    AnimationStateInfo CurrentStateInfo(int layer) const;
    // The destination of the running transition; an invalid info when none.
    AnimationStateInfo NextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // The first behaviour of type T on any state of the bound controller.
    template <class T>
    T* GetBehaviour() {
        EnsureBound();
        for (auto& layer : layers_)
            for (auto& state : layer.states)
                for (auto& b : state.behaviours)
                    if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    // Re-reads the controller: parameter defaults, default states, new behaviours.
    void Rebind();

    // Runs one update of `deltaTime` seconds (AnimationSystem calls this).
    void Advance(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct ParamSlot {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct StateRuntime {
        std::vector<std::unique_ptr<StateBehaviour>> behaviours;
    };
    struct PlayingState {
        int state = -1;
        float time = 0.0f;  // normalised
        float prev = 0.0f;  // normalised, before this update's advance
        bool fresh = false;      // entered by a switch this update: does not advance yet
        bool inclusive = false;  // entered this update: events at its start time fire
    };
    enum class Request { None, Play, CrossFade, CrossFadeFixed };
    struct LayerRuntime {
        PlayingState current;
        PlayingState next;
        float weight = 1.0f;
        float transitionElapsed = 0.0f;   // seconds, or source-normalised time
        float transitionDuration = 0.0f;
        bool transitionFixed = true;
        bool needsEnter = true;
        Request request = Request::None;
        int requestState = -1;
        float requestDuration = 0.0f;
        float requestOffset = 0.0f;
        std::vector<StateRuntime> states;
    };
    struct EventReceiver {
        Ref<Component> component;
        const MethodInfo* method = nullptr;
        const TypeInfo* owner = nullptr;
        bool passText = false;
    };
    struct EventCache {
        const AnimationEventDef* event = nullptr;
        std::int64_t signature = -1;
        bool reportedMissing = false;
        std::vector<EventReceiver> receivers;
    };

    void EnsureBound() const;
    void Bind();
    // Index of the parameter, or -1 (warned once) when missing or of another type.
    int ParamIndex(int id, const std::string* name, AnimatorParamKind type, const char* op) const;
    void SetBoolAt(int index, bool value);
    void SetFloatAt(int index, float value, float dampTime, float deltaTime);
    // Whether `id` was warned about (the text of a warning is built only when not).
    bool Warned(int id) const;
    void WarnOnce(int id, const std::string& text) const;
    int ResolveLayer(int stateHash, int layer, const char* op) const;

    void UpdateLayer(int layerIndex, float dt);
    void StartRequest(int layerIndex);
    void Enter(int layerIndex, const PlayingState& s);
    void Exit(int layerIndex, const PlayingState& s);
    void BeginTransition(int layerIndex, int destination, float duration, bool fixed, float offset);
    void ConsumeTriggers(const AnimatorTransitionDef& t);

    // Blend weights of a state's children into weights_ (count returned).
    std::size_t BlendWeights(const AnimatorStateDef& st) const;
    float StateLength(const AnimatorStateDef& st) const;
    float SpeedFactor(const AnimatorStateDef& st) const;
    AnimationStateInfo InfoOf(int layerIndex, const PlayingState& s) const;
    float TransitionWeight(const LayerRuntime& L) const;

    void FireEvents(const PlayingState& s, const AnimatorStateDef& st);
    void FireEvent(const AnimationEventDef& e);
    void ApplyRootMotion(float dt, float sdt);
    void StateRootMotion(const AnimatorStateDef& st, const PlayingState& s, float sdt, Vector3& move, float& turn) const;
    template <class F>
    void ForPlaying(F&& f);

    AnimationSystem* system_ = nullptr;
    std::shared_ptr<AnimatorController> bound_;
    // Every controller this animator has run (a cutscene swaps one in and
    // back): lets a warning about an id name the parameter another one knows.
    std::vector<std::shared_ptr<AnimatorController>> ranBefore_;
    std::vector<ParamSlot> params_;
    std::vector<LayerRuntime> layers_;
    mutable std::vector<float> weights_;  // scratch for blend weights
    mutable std::vector<int> warned_;
    std::vector<EventCache> eventCache_;
    bool updating_ = false;
    bool rebindPending_ = false;
};

}  // namespace platform
