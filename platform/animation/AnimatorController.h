#pragma once
// Animation controller assets: assets/animators/<Name>.controller.json.
//
// {
//   "description": "optional text",
//   "parameters": [
//     {"name": "Forward", "type": "Float", "default": 0},      // Float | Int | Bool | Trigger
//     {"name": "OnGround", "type": "Bool", "default": true},
//     {"name": "Attack", "type": "Trigger"}
//   ],
//   "clips": [
//     {"name": "Walk", "length": 1.0, "loop": true,           // length: seconds > 0
//      "rootMotion": {"velocity": [0, 0, 1.5],                 // m/s in the character's frame
//                     "angularVelocity": 0},                   // degrees/s about Y (positive turns right)
//      "events": [{"time": 0.5, "function": "PlaySound", "text": "Step"}]}   // time: 0..1 of the clip
//   ],
//   "layers": [
//     {"name": "Base Layer", "weight": 1, "defaultState": "Grounded",        // default: the first state
//      "states": [
//        {"name": "Grounded", "tag": "", "speed": 1, "speedParameter": "MoveSpeed",
//         "clip": "Walk",                                     // or "blendTree", or neither (empty state, 1 s)
//         "blendTree": {"type": "1D", "parameter": "Forward",
//                       "children": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]},
//         //            {"type": "2D", "parameters": ["Turn", "Forward"],
//         //             "children": [{"clip": "Walk", "position": [0, 1]}, ...]}
//         "behaviours": [{"type": "m_AnimatorSetBool", "fields": {"BoolString": "Dash"}}],
//         "transitions": [
//           {"to": "Roll", "duration": 0.1, "fixedDuration": true, "offset": 0,
//            "exitTime": 0.9,                                 // present = the transition has an exit time
//            "conditions": [{"parameter": "Roll", "mode": "If"}]}]}   // If | IfNot | Greater | Less | Equals | NotEqual
//      ],
//      "anyStateTransitions": [{"to": "Dead", "conditions": [{"parameter": "Die", "mode": "If"}],
//                               "canTransitionToSelf": false}]}
//   ]
// }
//
// Condition modes by parameter type: Bool If/IfNot; Trigger If; Float
// Greater/Less with "threshold"; Int Equals/NotEqual/Greater/Less with a
// whole-number "threshold". A transition needs an exit time or at least one
// condition. "duration" is seconds with "fixedDuration" (default true), else
// a fraction of the source state's length; default 0.25. "offset" is the
// destination's starting normalised time. Blend trees hold clips (no nested
// trees); 1D children are ordered by threshold. The layer weight of layer 0
// is always 1.
//
// Loading reports every problem with the file and the JSON path and refuses
// the controller. A loaded controller is immutable and shared by every
// Animator that uses it.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationStateInfo.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Assets.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"
#include "platform/math/Math.h"

namespace platform {

namespace detail {
class ControllerParser;
}

enum class AnimatorParamKind { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionKind { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameterDef {
    std::string name;
    int nameHash = 0;
    AnimatorParamKind type = AnimatorParamKind::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimationEventDef {
    float time = 0.0f;  // normalised time within the clip, 0..1
    std::string functionName;
    bool hasText = false;
    std::string text;
    std::string callLabel;    // "AnimationEvent <function>", for error reports
    std::vector<Value> args;  // {text} or {}
};

struct AnimationClipDef {
    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;
    Vector3 velocity{0.0f};        // m/s, character frame
    float angularVelocity = 0.0f;  // degrees/s about Y
    std::vector<AnimationEventDef> events;
};

enum class MotionKind { None, Clip, Blend1D, Blend2D };

struct BlendChildDef {
    int clip = -1;
    float threshold = 0.0f;  // 1D
    Vector2 position{0.0f};  // 2D
};

struct MotionDef {
    MotionKind kind = MotionKind::None;
    int clip = -1;        // Clip
    int parameterX = -1;  // blend trees: float parameter indices
    int parameterY = -1;  // 2D only
    std::vector<BlendChildDef> children;
};

struct AnimatorConditionDef {
    AnimatorConditionKind mode = AnimatorConditionKind::If;
    int parameter = -1;  // index into the controller's parameters
    float threshold = 0.0f;
};

struct AnimatorTransitionDef {
    int destination = -1;  // state index in the same layer
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.25f;
    bool hasFixedDuration = true;
    float offset = 0.0f;
    bool canTransitionToSelf = false;  // any-state transitions only
    std::vector<AnimatorConditionDef> conditions;
};

struct StateBehaviourDef {
    const StateBehaviourType* type = nullptr;
    Json fields;  // validated at load
};

struct AnimatorStateDef {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0;
    std::string tag;
    int tagHash = 0;
    float speed = 1.0f;
    int speedParameter = -1;
    MotionDef motion;
    bool loop = false;  // a clip's flag; a blend tree loops when any child does
    std::vector<AnimatorTransitionDef> transitions;
    std::vector<StateBehaviourDef> behaviours;
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 1.0f;
    int defaultState = -1;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> anyStateTransitions;
};

namespace detail {
// Reads a behaviour's fields from a controller into an instance; problems go
// to `problems` (nullptr: dropped, for fields the loader already checked).
void ApplyBehaviourFields(const StateBehaviourType& type, StateBehaviour& behaviour, const Json& fields,
                          std::vector<LoadProblem>* problems, const std::string& file, const std::string& path);
}  // namespace detail

class AnimatorController final : public Asset {
public:
    const std::vector<AnimatorParameterDef>& Parameters() const { return parameters_; }
    const std::vector<AnimationClipDef>& Clips() const { return clips_; }
    const std::vector<AnimatorLayerDef>& Layers() const { return layers_; }
    // Index of a parameter / state / layer, or -1.
    int FindParameter(int nameHash) const;
    int FindState(int layer, int nameOrFullPathHash) const;
    int FindLayer(const std::string& name) const;
    // Most blend-tree children of any state (sizes the Animator's scratch).
    std::size_t MaxBlendChildren() const { return maxBlendChildren_; }

    // Builds a controller from a parsed document; on problems returns nullptr.
    static std::shared_ptr<AnimatorController> FromJson(const Json& doc, const std::string& file,
                                                        std::vector<LoadProblem>& problems);
    // Parses text first (bad JSON is one problem at "$").
    static std::shared_ptr<AnimatorController> FromText(const std::string& text, const std::string& file,
                                                        std::vector<LoadProblem>& problems);
    // The asset loader: assets/animators/<name>.controller.json. `error` holds
    // one "file: path: message" line per problem.
    static std::shared_ptr<AnimatorController> LoadByName(const std::string& name, std::string& error);

private:
    friend class detail::ControllerParser;
    std::vector<AnimatorParameterDef> parameters_;
    std::vector<AnimationClipDef> clips_;
    std::vector<AnimatorLayerDef> layers_;
    std::size_t maxBlendChildren_ = 0;
};

}  // namespace platform
