#pragma once
// Animation-state behaviours: small objects attached to states of an
// animation controller and called by the Animator that plays the state.
//
//   class m_AnimatorSetBool : public StateBehaviour {
//   public:
//       std::string BoolString = "StickToGround";
//       static void Describe(TypeBuilder<m_AnimatorSetBool>& t) { t.Field("BoolString", &m_AnimatorSetBool::BoolString); }
//       void OnEnterState(Animator& a, const AnimationStateInfo& s, int layer) override;
//   };
//   TAVREL_REGISTER_STATE_BEHAVIOUR(m_AnimatorSetBool)
//
// Each Animator creates its own instances from the controller asset when it
// binds the controller, with the fields written in the asset; they live as
// long as that binding. Calls (all contained: an exception is logged and the
// animator goes on):
//   OnEnterState   the frame the state starts (a transition or cross-fade to
//                  it begins, or the layer's default state on the first update)
//   OnUpdateState  every animator update while the state plays (also while it
//                  is the source or destination of a transition)
//   OnExitState    the frame the state stops (a transition away completes)
//   OnRootMotionState    every animator update while it plays, after root motion
// The state info passed holds the state's normalised time of that frame.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/animation/AnimationStateInfo.h"
#include "platform/core/Reflection.h"

namespace platform {

class Animator;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnEnterState(Animator& animator, const AnimationStateInfo& stateInfo, int layerIndex) {}
    virtual void OnUpdateState(Animator& animator, const AnimationStateInfo& stateInfo, int layerIndex) {}
    virtual void OnExitState(Animator& animator, const AnimationStateInfo& stateInfo, int layerIndex) {}
    virtual void OnRootMotionState(Animator& animator, const AnimationStateInfo& stateInfo, int layerIndex) {}
};

// A registered behaviour type: its factory and its fields. Kept apart from
// the component registry so a behaviour and a component may share a name.
struct StateBehaviourType {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<StateBehaviour>()> create;
    TypeInfo fields;  // fields and bases (TypeBuilder::Base of another behaviour)

    // Searches this type's fields, then those of registered base behaviours;
    // `owner` receives the declaring type (pass its SelfOf to the field).
    const FieldInfo* FindField(const std::string& field, const StateBehaviourType** owner) const;
    // The pointer to hand to a field of this type.
    void* SelfOf(StateBehaviour& b) const { return castSelf(&b); }
    std::function<void*(StateBehaviour*)> castSelf;
};

class StateBehaviourRegistry {
public:
    static void Add(std::unique_ptr<StateBehaviourType> type);
    static const StateBehaviourType* Find(const std::string& name);
    static const StateBehaviourType* Find(std::type_index type);
};

template <class T>
void RegisterStateBehaviour(const std::string& name) {
    static_assert(std::is_base_of_v<StateBehaviour, T>, "a state behaviour derives from StateBehaviour");
    auto info = std::make_unique<StateBehaviourType>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    info->create = [] { return std::unique_ptr<StateBehaviour>(new T()); };
    info->castSelf = [](StateBehaviour* b) -> void* { return dynamic_cast<T*>(b); };
    info->fields.name = name;
    info->fields.type = info->type;
    TypeBuilder<T> builder(info->fields);
    if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
    StateBehaviourRegistry::Add(std::move(info));
}

}  // namespace platform

// Registers a state behaviour under its C++ name (at static initialisation).
#define TAVREL_REGISTER_STATE_BEHAVIOUR(T)                                                             \
    namespace {                                                                                        \
    const bool TAVREL_CONCAT(kRegisteredBehaviour_, __LINE__) =                                        \
        (::platform::RegisterStateBehaviour<T>(#T), true);                                      \
    }
