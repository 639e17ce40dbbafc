/*
 * Runs a layered state machine from a shared controller definition and turns it into behaviour
 * callbacks, clip events and root motion. Parameter setters store values, and Play and CrossFade
 * store a request per layer; Advance acts on both once per frame, layer by layer, then runs update
 * callbacks, events and root motion in that order. Definitions stay in the bound controller and
 * are addressed by index, so params_ and layers_ must match bound_. EnsureBound keeps them matched
 * by noticing a replaced controller, except during an update, when the change waits.
 */
#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace platform {
namespace {
using ParamType = AnimatorParamKind;

const char* ParamTypeName(ParamType t) {
    switch (t) {
        case ParamType::Float: return "Float";
        case ParamType::Int: return "Int";
        case ParamType::Bool: return "Bool";
        case ParamType::Trigger: return "Trigger";
    }
    return "?";
}

// Checks whether a method argument accepts a text, without reporting.
class SilentContext final : public ReadContext {
public:
    // Dropped, because a refused text is an ordinary answer while FireEvent tries out overloads.
    void Error(const std::string&) override {}
    SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    Component* ResolveComponentId(const std::string&) override { return nullptr; }
};

// Ready-made argument lists, so calling an event receiver need not build a vector. The second
// serves a one-parameter method when the event carries no text.
const std::vector<Value> kNoArgs;
const std::vector<Value> kEmptyArg{Value{}};
}  // namespace

Animator::Animator() = default;

Animator::~Animator() {
    // The pointer is null after OnDisable or once the system is gone, so this runs just for an
    // animator that is still listed.
    if (system_) system_->Unregister(*this);
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::runtimeAnimatorController);
    t.Field("applyRootMotion", &Animator::applyRootMotion);
    t.FieldWith("speed", [](Animator& a, const Json& j, ReadContext& ctx) {
        float v = 1.0f;
        ReadField(v, j, ctx);
        // A negative value is reported and the present speed kept. Zero is accepted and makes the
        // states stand still.
        if (v < 0.0f) ctx.Error("the speed must be at least 0");
        else a.speed = v;
    });
    t.Field("updateMode", &Animator::updateMode);
    // The casts select the by-name overloads; the ones taking an id are not registered.
    t.Method("SetBool", static_cast<void (Animator::*)(const std::string&, bool)>(&Animator::SetBool));
    t.Method("SetFloat", static_cast<void (Animator::*)(const std::string&, float)>(&Animator::SetFloat));
    t.Method("SetInteger", static_cast<void (Animator::*)(const std::string&, int)>(&Animator::SetInteger));
    t.Method("SetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTrigger));
    t.Method("ResetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::ResetTrigger));
    t.Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
    t.Method("CrossFade", static_cast<void (Animator::*)(const std::string&, float)>(&Animator::CrossFade));
    t.Method("CrossFadeInFixedTime",
             static_cast<void (Animator::*)(const std::string&, float)>(&Animator::CrossFadeInFixedTime));
}

void Animator::OnEnable() {
    AnimationSystem& system = AnimationSystem::Of(Engine::Current());
    // An animator still listed with another system leaves that one first, or both would advance
    // it.
    if (system_ && system_ != &system) system_->Unregister(*this);
    system_ = &system;
    system_->Register(*this);
}

void Animator::OnDisable() {
    if (system_) system_->Unregister(*this);
    // Once off the list, the system's destructor can no longer clear this pointer, so keeping it
    // could leave it dangling.
    system_ = nullptr;
}

// ------------------------------------------------------------------ binding

void Animator::EnsureBound() const {
    // Binding is lazy: assigning runtimeAnimatorController is a plain field write, and the next
    // access notices the difference. During an update it is held back, because the running loops
    // keep references into layers_, which Bind clears. The cast lets const getters trigger it too.
    if (runtimeAnimatorController != bound_ && !updating_) const_cast<Animator*>(this)->Bind();
}

void Animator::Rebind() {
    // A behaviour or event handler may ask for this from inside Advance, which then runs Bind
    // after its loops are done.
    if (updating_) {
        rebindPending_ = true;
        return;
    }
    Bind();
}

// Starts over from the controller's defaults: parameter values, playing states and changed layer
// weights are lost, even when the same asset is bound again. A null controller leaves the lists
// empty, so counts are 0 and range checks fail.
void Animator::Bind() {
    bound_ = runtimeAnimatorController;
    // Controllers that ran here are remembered once each, so ParamIndex can still put a name to an
    // id the present one lacks.
    if (bound_ && std::find(ranBefore_.begin(), ranBefore_.end(), bound_) == ranBefore_.end())
        ranBefore_.push_back(bound_);
    params_.clear();
    layers_.clear();
    // Lets a newly bound controller report its own parameter problems, even for ids already warned
    // about.
    warned_.clear();
    // The entries are keyed by the addresses of event definitions in the old controller.
    eventCache_.clear();
    deltaPosition = Vector3(0.0f);
    deltaRotation = kQuaternionIdentity;
    velocity = Vector3(0.0f);
    angularVelocity = Vector3(0.0f);
    if (!bound_) return;
    for (const auto& p : bound_->Parameters()) {
        ParamSlot slot;
        slot.f = p.defaultFloat;
        slot.i = p.defaultInt;
        slot.b = p.defaultBool;
        params_.push_back(slot);
    }
    // BlendWeights writes here without resizing, so there must be room for the largest blend
    // tree's children.
    weights_.assign(std::max<std::size_t>(bound_->MaxBlendChildren(), 1), 0.0f);
    layers_.resize(bound_->Layers().size());
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayerDef& def = bound_->Layers()[li];
        LayerRuntime& L = layers_[li];
        L.weight = def.weight;
        L.states.resize(def.states.size());
        for (std::size_t s = 0; s < def.states.size(); ++s) {
            for (const auto& b : def.states[s].behaviours) {
                // The definition holds just a type and field values; the instances are made per
                // animator, so two characters sharing a controller do not share behaviour data.
                auto instance = b.type->create();
                detail::ApplyBehaviourFields(*b.type, *instance, b.fields, nullptr, "", "");
                L.states[s].behaviours.push_back(std::move(instance));
            }
        }
        // At most one cache entry arises per clip event. Reserving them here keeps FireEvent from
        // growing the vector in the middle of an update.
        std::size_t events = 0;
        for (const auto& c : bound_->Clips()) events += c.events.size();
        eventCache_.reserve(events);
    }
}

// ------------------------------------------------------------------ parameters

bool Animator::Warned(int id) const { return std::find(warned_.begin(), warned_.end(), id) != warned_.end(); }

// Keyed by the id alone: after one warning, a different problem with the same id stays silent
// until the next Bind.
void Animator::WarnOnce(int id, const std::string& text) const {
    if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
    warned_.push_back(id);
    Log::Warning("Animator on '" + GetSceneObject().GetName() + "': " + text);
}

// The typed getters and setters go through here. The result is a slot in params_, or -1 for no
// controller, an unknown id or the wrong type; setters then do nothing and getters return false or
// 0. Having no controller gives no warning, so code may keep setting parameters while a cutscene
// has the slot emptied.
int Animator::ParamIndex(int id, const std::string* name, ParamType type, const char* op) const {
    EnsureBound();
    if (!bound_) return -1;
    const int index = bound_->FindParameter(id);
    // Built only on the warning paths: this runs for every parameter access.
    auto label = [&] {
        if (name) return "'" + *name + "'";
        // A bare id says little in a log. The list includes the present controller, so a
        // wrong-type warning made by id gets its name as well.
        for (const auto& c : ranBefore_)
            if (const int i = c->FindParameter(id); i >= 0)
                return "'" + c->Parameters()[static_cast<std::size_t>(i)].name + "' (id " + std::to_string(id) + ")";
        return "with id " + std::to_string(id);
    };
    if (index < 0) {
        if (!Warned(id)) WarnOnce(id, std::string(op) + ": parameter " + label() + " does not exist");
        return -1;
    }
    const ParamType actual = bound_->Parameters()[static_cast<std::size_t>(index)].type;
    // Tells getters from setters by the first letter of op: GetBool may read a trigger, while
    // SetBool on one is refused. The op texts must keep their Get and Set beginnings.
    const bool readsTriggerAsBool = type == ParamType::Bool && actual == ParamType::Trigger && op[0] == 'G';
    if (actual != type && !readsTriggerAsBool) {
        if (!Warned(id))  // a component may ask every frame: the text only once
            WarnOnce(id, std::string(op) + ": parameter " + label() + " is a " + ParamTypeName(actual) + ", not a " +
                             ParamTypeName(type));
        return -1;
    }
    return index;
}

// Triggers share the b field with bools, so SetTrigger, ResetTrigger and SetBool all end here.
void Animator::SetBoolAt(int index, bool value) {
    if (index >= 0) params_[static_cast<std::size_t>(index)].b = value;
}

void Animator::SetFloatAt(int index, float value, float dampTime, float deltaTime) {
    if (index < 0) return;
    float& f = params_[static_cast<std::size_t>(index)].f;
    // The gap to the target shrinks by exp(-deltaTime / dampTime). Going from 0 to 10 with both
    // times at 0.1, the gap falls to 3.68 and the value reaches about 6.32; two steps of 0.05 give
    // the same, so the frame rate does not matter. With damping and no elapsed time the value
    // stays put.
    if (dampTime <= 0.0f) f = value;
    else if (deltaTime > 0.0f) f = value + (f - value) * std::exp(-deltaTime / dampTime);
}

// The name is passed on beside its hash for the warning text alone; the id overloads pass null and
// take the same path.
void Animator::SetBool(const std::string& name, bool value) {
    SetBoolAt(ParamIndex(NameHash(name), &name, ParamType::Bool, "SetBool"), value);
}
void Animator::SetBool(int id, bool value) { SetBoolAt(ParamIndex(id, nullptr, ParamType::Bool, "SetBool"), value); }
// A missing parameter reads as false, the same as one that is set to false. HasParameter tells the
// two apart.
bool Animator::GetBool(const std::string& name) const {
    const int i = ParamIndex(NameHash(name), &name, ParamType::Bool, "GetBool");
    return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}
bool Animator::GetBool(int id) const {
    const int i = ParamIndex(id, nullptr, ParamType::Bool, "GetBool");
    return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}
// A dampTime of 0 takes the direct branch of SetFloatAt, so the value applies at once.
void Animator::SetFloat(const std::string& name, float value) {
    SetFloatAt(ParamIndex(NameHash(name), &name, ParamType::Float, "SetFloat"), value, 0.0f, 0.0f);
}
void Animator::SetFloat(int id, float value) {
    SetFloatAt(ParamIndex(id, nullptr, ParamType::Float, "SetFloat"), value, 0.0f, 0.0f);
}
void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    SetFloatAt(ParamIndex(NameHash(name), &name, ParamType::Float, "SetFloat"), value, dampTime, deltaTime);
}
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    SetFloatAt(ParamIndex(id, nullptr, ParamType::Float, "SetFloat"), value, dampTime, deltaTime);
}
float Animator::GetFloat(const std::string& name) const {
    const int i = ParamIndex(NameHash(name), &name, ParamType::Float, "GetFloat");
    return i >= 0 ? params_[static_cast<std::size_t>(i)].f : 0.0f;
}
float Animator::GetFloat(int id) const {
    const int i = ParamIndex(id, nullptr, ParamType::Float, "GetFloat");
    return i >= 0 ? params_[static_cast<std::size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    const int i = ParamIndex(NameHash(name), &name, ParamType::Int, "SetInteger");
    if (i >= 0) params_[static_cast<std::size_t>(i)].i = value;
}
void Animator::SetInteger(int id, int value) {
    const int i = ParamIndex(id, nullptr, ParamType::Int, "SetInteger");
    if (i >= 0) params_[static_cast<std::size_t>(i)].i = value;
}
int Animator::GetInteger(const std::string& name) const {
    const int i = ParamIndex(NameHash(name), &name, ParamType::Int, "GetInteger");
    return i >= 0 ? params_[static_cast<std::size_t>(i)].i : 0;
}
int Animator::GetInteger(int id) const {
    const int i = ParamIndex(id, nullptr, ParamType::Int, "GetInteger");
    return i >= 0 ? params_[static_cast<std::size_t>(i)].i : 0;
}
// Stays set until a transition that tests it is taken, ResetTrigger is called or the controller is
// bound anew. Setting it twice before then counts once.
void Animator::SetTrigger(const std::string& name) {
    SetBoolAt(ParamIndex(NameHash(name), &name, ParamType::Trigger, "SetTrigger"), true);
}
void Animator::SetTrigger(int id) { SetBoolAt(ParamIndex(id, nullptr, ParamType::Trigger, "SetTrigger"), true); }
void Animator::ResetTrigger(const std::string& name) {
    SetBoolAt(ParamIndex(NameHash(name), &name, ParamType::Trigger, "ResetTrigger"), false);
}
void Animator::ResetTrigger(int id) { SetBoolAt(ParamIndex(id, nullptr, ParamType::Trigger, "ResetTrigger"), false); }

// Asks without a warning and whatever the parameter's type.
bool Animator::HasParameter(int id) const {
    EnsureBound();
    return bound_ && bound_->FindParameter(id) >= 0;
}
int Animator::parameterCount() const {
    EnsureBound();
    return static_cast<int>(params_.size());
}

// ------------------------------------------------------------------ layers

int Animator::layerCount() const {
    EnsureBound();
    return static_cast<int>(layers_.size());
}
std::string Animator::GetLayerName(int layer) const {
    EnsureBound();
    // This also covers having no controller: layers_ is empty then, so bound_ is not touched while
    // null.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return bound_->Layers()[static_cast<std::size_t>(layer)].name;
}
int Animator::GetLayerIndex(const std::string& name) const {
    EnsureBound();
    return bound_ ? bound_->FindLayer(name) : -1;
}
float Animator::GetLayerWeight(int layer) const {
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
    return layers_[static_cast<std::size_t>(layer)].weight;
}
void Animator::SetLayerWeight(int layer, float weight) {
    EnsureBound();
    // The base layer is refused along with indices out of range and keeps its authored weight.
    if (layer <= 0 || layer >= static_cast<int>(layers_.size())) return;
    layers_[static_cast<std::size_t>(layer)].weight = Clamp01(weight);
}

// ------------------------------------------------------------------ playback requests

int Animator::ResolveLayer(int stateHash, int layer, const char* op) const {
    EnsureBound();
    if (!bound_) return -1;
    if (layer >= 0) {
        if (bound_->FindState(layer, stateHash) >= 0) return layer;
    } else {
        for (int li = 0; li < static_cast<int>(layers_.size()); ++li)
            if (bound_->FindState(li, stateHash) >= 0) return li;
    }
    Log::Warning("Animator on '" + GetSceneObject().GetName() + "': " + op + ": state could not be found");
    return -1;
}

bool Animator::HasState(int layer, int stateHash) const {
    EnsureBound();
    return bound_ && bound_->FindState(layer, stateHash) >= 0;
}

// Changes nothing yet: UpdateLayer takes the request at the layer's next update. There is one
// request per layer, so a later Play or CrossFade before that update replaces this one.
void Animator::Play(int stateHash, int layer, float normalisedTime) {
    const int li = ResolveLayer(stateHash, layer, "Play");
    if (li < 0) return;
    LayerRuntime& L = layers_[static_cast<std::size_t>(li)];
    L.request = Request::Play;
    L.requestState = bound_->FindState(li, stateHash);
    // Kept unclamped, so StartRequest can still recognise kKeepTime by exact comparison. It limits
    // other values to 0 or more.
    L.requestOffset = normalisedTime;
}

// The duration counts loops of the source state, not seconds: 0.25 out of a 2 second state at
// speed 1 takes half a second.
void Animator::CrossFade(int stateHash, float transitionDuration, int layer, float startOffset) {
    const int li = ResolveLayer(stateHash, layer, "CrossFade");
    if (li < 0) return;
    LayerRuntime& L = layers_[static_cast<std::size_t>(li)];
    L.request = Request::CrossFade;
    L.requestState = bound_->FindState(li, stateHash);
    L.requestDuration = std::max(0.0f, transitionDuration);
    L.requestOffset = std::max(0.0f, startOffset);
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float fixedTimeOffset) {
    const int li = ResolveLayer(stateHash, layer, "CrossFadeInFixedTime");
    if (li < 0) return;
    LayerRuntime& L = layers_[static_cast<std::size_t>(li)];
    L.request = Request::CrossFadeFixed;
    L.requestState = bound_->FindState(li, stateHash);
    L.requestDuration = std::max(0.0f, seconds);
    L.requestOffset = std::max(0.0f, fixedTimeOffset);
}

// ------------------------------------------------------------------ queries

AnimationStateInfo Animator::InfoOf(int layerIndex, const PlayingState& s) const {
    AnimationStateInfo info;
    // An empty slot, such as next outside a transition, gives an info with valid left false.
    if (!bound_ || s.state < 0) return info;
    const AnimatorStateDef& st = bound_->Layers()[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(s.state)];
    info.valid = true;
    info.nameHash = st.nameHash;
    info.fullPathHash = st.fullPathHash;
    info.tagHash = st.tagHash;
    info.SetNormalisedTime(s.time);
    // For a blend tree this recomputes weights_, so weights from an earlier BlendWeights call do
    // not survive InfoOf.
    info.length = StateLength(st);
    info.speed = st.speed;
    info.speedMultiplier = st.speedParameter >= 0 ? params_[static_cast<std::size_t>(st.speedParameter)].f : 1.0f;
    info.loop = st.loop;
    return info;
}

AnimationStateInfo Animator::CurrentStateInfo(int layer) const {
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const LayerRuntime& L = layers_[static_cast<std::size_t>(layer)];
    // Before the first update the default state is what will play.
    if (L.needsEnter) {
        // A temporary is enough to answer. The real entry stays with UpdateLayer, so asking early
        // does not run OnEnterState.
        PlayingState s;
        s.state = bound_->Layers()[static_cast<std::size_t>(layer)].defaultState;
        return InfoOf(layer, s);
    }
    return InfoOf(layer, L.current);
}

AnimationStateInfo Animator::NextStateInfo(int layer) const {
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return InfoOf(layer, layers_[static_cast<std::size_t>(layer)].next);
}

// A transition is running exactly while next holds a state. One without duration puts its
// destination straight into current and so does not show here.
bool Animator::IsInTransition(int layer) const {
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return false;
    return layers_[static_cast<std::size_t>(layer)].next.state >= 0;
}

// ------------------------------------------------------------------ motion helpers

std::size_t Animator::BlendWeights(const AnimatorStateDef& st) const {
    const MotionDef& m = st.motion;
    const std::size_t n = m.children.size();
    if (n == 0) return 0;
    for (std::size_t i = 0; i < n; ++i) weights_[i] = 0.0f;
    if (n == 1) {
        weights_[0] = 1.0f;
        return 1;
    }
    if (m.kind == MotionKind::Blend1D) {
        const float p = m.parameterX >= 0 ? params_[static_cast<std::size_t>(m.parameterX)].f : 0.0f;
        // Outside the range of thresholds the end clip plays alone. This relies on children sorted
        // by rising threshold.
        if (p <= m.children.front().threshold) {
            weights_[0] = 1.0f;
        } else if (p >= m.children.back().threshold) {
            weights_[n - 1] = 1.0f;
        } else {
            for (std::size_t i = 0; i + 1 < n; ++i) {
                const float a = m.children[i].threshold, b = m.children[i + 1].threshold;
                if (p >= a && p <= b) {
                    // With thresholds 0, 2 and 6 and p at 3, the second pair matches and t is 1/4,
                    // so the weights are 0, 0.75 and 0.25. Equal thresholds give t = 0 instead of
                    // a division by zero.
                    const float t = b > a ? (p - a) / (b - a) : 0.0f;
                    weights_[i] = 1.0f - t;
                    weights_[i + 1] = t;
                    break;
                }
            }
        }
        return n;
    }
    // 2D: gradient-band interpolation over the children's positions; every
    // child's weight falls to 0 at each other child's position.
    const Vector2 p(m.parameterX >= 0 ? params_[static_cast<std::size_t>(m.parameterX)].f : 0.0f,
                    m.parameterY >= 0 ? params_[static_cast<std::size_t>(m.parameterY)].f : 0.0f);
    float total = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 pi = m.children[i].position;
        float w = 1.0f;
        for (std::size_t j = 0; j < n && w > 0.0f; ++j) {
            if (j == i) continue;
            const Vector2 d = m.children[j].position - pi;
            const float len2 = glm::dot(d, d);
            // A child at the same position gives no direction to measure along, and dividing by
            // len2 would fail.
            if (len2 <= 0.0f) continue;
            // The quotient tells how far p has gone from child i towards child j, and the
            // strictest neighbour decides. With children at (0,0), (1,0) and (0,1) and p at (0.25,
            // 0), the weights come out as 0.75, 0.25 and 0.
            w = std::min(w, Clamp01(1.0f - glm::dot(p - pi, d) / len2));
        }
        weights_[i] = w;
        total += w;
    }
    if (total > 0.0f) {
        for (std::size_t i = 0; i < n; ++i) weights_[i] /= total;
    } else {
        // No child had a raw weight above 0, so the one nearest to p plays alone. On equal
        // distance the first listed wins, as the comparison is strict.
        std::size_t nearest = 0;
        float best = kInfinity;
        for (std::size_t i = 0; i < n; ++i) {
            const Vector2 d = m.children[i].position - p;
            if (glm::dot(d, d) < best) {
                best = glm::dot(d, d);
                nearest = i;
            }
        }
        weights_[nearest] = 1.0f;
    }
    return n;
}

// Used as a divisor when times are turned into loops, so a state without motion, or a blend that
// adds up to 0, counts as 1 second. Weights 0.75 and 0.25 on clips of 1 and 2 seconds give 1.25.
float Animator::StateLength(const AnimatorStateDef& st) const {
    const auto& clips = bound_->Clips();
    switch (st.motion.kind) {
        case MotionKind::None: return 1.0f;
        case MotionKind::Clip: return clips[static_cast<std::size_t>(st.motion.clip)].length;
        case MotionKind::Blend1D:
        case MotionKind::Blend2D: {
            const std::size_t n = BlendWeights(st);
            float len = 0.0f;
            for (std::size_t i = 0; i < n; ++i)
                len += weights_[i] * clips[static_cast<std::size_t>(st.motion.children[i].clip)].length;
            return len > 0.0f ? len : 1.0f;
        }
    }
    return 1.0f;
}

// The parameter is not clamped. A negative one makes the state's time run backwards, and
// FireEvents then fires nothing for it.
float Animator::SpeedFactor(const AnimatorStateDef& st) const {
    const float mult = st.speedParameter >= 0 ? params_[static_cast<std::size_t>(st.speedParameter)].f : 1.0f;
    return st.speed * mult;
}

// The share of the incoming state: 0.1 elapsed of 0.4 gives 0.25. A duration of 0 is answered
// before the division.
float Animator::TransitionWeight(const LayerRuntime& L) const {
    if (L.next.state < 0) return 0.0f;
    if (L.transitionDuration <= 0.0f) return 1.0f;
    return Clamp01(L.transitionElapsed / L.transitionDuration);
}

// ------------------------------------------------------------------ the update

template <class F>
void Animator::ForPlaying(F&& f) {
    // Goes from the base layer up, the current state before the one blending in. The references
    // stay good through callbacks because Bind is held back during an update.
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        LayerRuntime& L = layers_[li];
        if (L.current.state >= 0) f(static_cast<int>(li), L.current);
        if (L.next.state >= 0) f(static_cast<int>(li), L.next);
    }
}

// Called once the state sits in its slot, so a behaviour that queries the animator already finds
// it there as current or next.
void Animator::Enter(int layerIndex, const PlayingState& s) {
    const AnimationStateInfo info = InfoOf(layerIndex, s);
    for (auto& b : layers_[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(s.state)].behaviours)
        Engine::Contain(this, "OnEnterState", [&] { b->OnEnterState(*this, info, layerIndex); });
}

// Takes the state as a copy made by the caller, since its slot has been overwritten by the time
// this runs.
void Animator::Exit(int layerIndex, const PlayingState& s) {
    const AnimationStateInfo info = InfoOf(layerIndex, s);
    for (auto& b : layers_[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(s.state)].behaviours)
        Engine::Contain(this, "OnExitState", [&] { b->OnExitState(*this, info, layerIndex); });
}

void Animator::BeginTransition(int layerIndex, int destination, float duration, bool fixed, float offset) {
    LayerRuntime& L = layers_[static_cast<std::size_t>(layerIndex)];
    PlayingState dest;
    dest.state = destination;
    dest.time = dest.prev = offset;
    // Being fresh holds the state at its start for the rest of this update, without a time step or
    // root motion. Being inclusive lets an event exactly at the start offset fire although prev
    // and time are equal. Advance clears both at its end.
    dest.fresh = dest.inclusive = true;
    if (duration <= 0.0f) {
        // No blending: the slot is switched first, then the old state exits and the new one
        // enters, so both callbacks see the destination as current.
        const PlayingState old = L.current;
        L.current = dest;
        if (old.state >= 0) Exit(layerIndex, old);
        Enter(layerIndex, L.current);
        return;
    }
    L.next = dest;
    L.transitionElapsed = 0.0f;
    L.transitionDuration = duration;
    L.transitionFixed = fixed;
    // The source stays in current and gets its Exit when the transition completes or is cut short.
    Enter(layerIndex, L.next);
}

void Animator::StartRequest(int layerIndex) {
    LayerRuntime& L = layers_[static_cast<std::size_t>(layerIndex)];
    const Request request = L.request;
    const int state = L.requestState;
    // Cleared before the callbacks run, so a behaviour that asks for another state on entry or
    // exit leaves a request that survives to the next update.
    L.request = Request::None;
    if (state < 0) return;
    if (request == Request::Play) {
        // Keeping the time of a state that already plays alone means no restart and no callbacks.
        // With an explicit time the same state exits and enters again.
        if (L.requestOffset == kKeepTime && L.current.state == state && L.next.state < 0) return;
        const PlayingState old = L.current, oldNext = L.next;
        L.next = PlayingState{};
        L.current.state = state;
        // A state that was not playing alone has no time to keep and starts at 0.
        L.current.time = L.current.prev = L.requestOffset == kKeepTime ? 0.0f : std::max(0.0f, L.requestOffset);
        L.current.fresh = L.current.inclusive = true;
        if (old.state >= 0) Exit(layerIndex, old);
        // Play cuts a running transition short. The incoming state had its Enter when the blend
        // began, so it is owed an Exit too.
        if (oldNext.state >= 0) Exit(layerIndex, oldNext);
        Enter(layerIndex, L.current);
        return;
    }
    // A cross-fade to the state already playing alone changes nothing.
    if (L.current.state == state && L.next.state < 0) return;
    if (L.next.state >= 0) {
        // Interrupting: the state being blended in becomes the source.
        const PlayingState old = L.current;
        L.current = L.next;
        L.next = PlayingState{};
        // The former source drops out at once, whatever weight it still had, and the new blend
        // starts with the promoted state at full weight.
        Exit(layerIndex, old);
    }
    const AnimatorStateDef& dest = bound_->Layers()[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(state)];
    const bool fixed = request == Request::CrossFadeFixed;
    // State times count loops, so 0.5 seconds into a 2 second state becomes 0.25. A plain
    // cross-fade passes loops already.
    const float offset = fixed ? L.requestOffset / StateLength(dest) : L.requestOffset;
    BeginTransition(layerIndex, state, L.requestDuration, fixed, offset);
}

// Runs for the chosen transition alone, so triggers tested by others stay set. Parameters are
// shared between layers: a trigger used up by layer 0 is already false when layer 1 is evaluated
// in the same update.
void Animator::ConsumeTriggers(const AnimatorTransitionDef& t) {
    for (const auto& c : t.conditions) {
        const auto& p = bound_->Parameters()[static_cast<std::size_t>(c.parameter)];
        if (p.type == ParamType::Trigger) params_[static_cast<std::size_t>(c.parameter)].b = false;
    }
}

// The order is fixed: enter the default state, take a request, advance the times, finish a
// transition, and then look for a new one. Conditions can start at most one transition per layer
// and update. The step sdt already includes the animator's speed.
void Animator::UpdateLayer(int layerIndex, float sdt) {
    LayerRuntime& L = layers_[static_cast<std::size_t>(layerIndex)];
    const AnimatorLayerDef& def = bound_->Layers()[static_cast<std::size_t>(layerIndex)];
    bool started = false;
    if (L.needsEnter) {
        L.needsEnter = false;
        L.current = PlayingState{};
        L.current.state = def.defaultState;
        // The default state plays from the moment the animator runs, so it
        // advances in this same update.
        L.current.inclusive = true;
        Enter(layerIndex, L.current);
        started = true;
    }
    if (L.request != Request::None) {
        StartRequest(layerIndex);
        started = true;
    }
    auto advance = [&](PlayingState& s) {
        if (s.state < 0 || s.fresh) return;
        const AnimatorStateDef& st = def.states[static_cast<std::size_t>(s.state)];
        // Times count loops: a step of 0.1 seconds at speed 2 in a state of 0.5 seconds adds 0.4.
        // The old value stays in prev, because exit times and events look at the span between the
        // two.
        s.prev = s.time;
        s.time += sdt * SpeedFactor(st) / StateLength(st);
    };
    advance(L.current);
    advance(L.next);
    if (L.next.state >= 0 && !L.next.fresh) {
        // The second branch uses the step the source has just made, so this has to come after the
        // advance calls.
        L.transitionElapsed += L.transitionFixed ? sdt : (L.current.time - L.current.prev);
        if (L.transitionElapsed >= L.transitionDuration) {
            const PlayingState old = L.current;
            // The incoming state keeps its time when it becomes current, so playback goes on
            // without a jump.
            L.current = L.next;
            L.next = PlayingState{};
            Exit(layerIndex, old);
        }
    }
    // Authored transitions are not tested while another one runs, so they cannot interrupt it;
    // Play and CrossFade can. An update that entered the default state or took a request leaves
    // the search to the next one.
    if (started || L.next.state >= 0 || L.current.state < 0) return;

    // Exit time is judged on the current state; a looping state with an exit
    // time below 1 passes only in the update in which a loop crosses it.
    const AnimatorStateDef& cur = def.states[static_cast<std::size_t>(L.current.state)];
    auto passes = [&](const AnimatorTransitionDef& t) {
        if (t.hasExitTime) {
            const float prev = L.current.prev, now = L.current.time;
            if (cur.loop && t.exitTime < 1.0f) {
                // Finds the latest loop whose exit point is not past now, then checks that this
                // step crossed it. With exit time 0.75 and a step from 1.7 to 1.8, k is 1 and 1.75
                // lies inside, so it passes; from 1.8 to 1.9 k is 1 again, but 1.75 lies before
                // the step.
                const float k = std::floor(now - t.exitTime);
                if (!(k >= 0.0f && prev < k + t.exitTime && k + t.exitTime <= now)) return false;
            } else if (now < t.exitTime) {
                // Once its exit time is reached this kind keeps passing, so it can wait for its
                // conditions as long as needed.
                return false;
            }
        }
        // The conditions must all hold. An empty list passes, which leaves the exit time, if there
        // is one, as the sole test.
        for (const auto& c : t.conditions) {
            const ParamSlot& v = params_[static_cast<std::size_t>(c.parameter)];
            const ParamType type = bound_->Parameters()[static_cast<std::size_t>(c.parameter)].type;
            bool ok = false;
            // The mode decides which field is read: If and IfNot use b, for bools and triggers
            // alike, Equals and NotEqual use i, and Greater and Less pick i or f by the
            // parameter's type.
            switch (c.mode) {
                case AnimatorConditionKind::If: ok = v.b; break;
                case AnimatorConditionKind::IfNot: ok = !v.b; break;
                case AnimatorConditionKind::Greater:
                    ok = type == ParamType::Int ? static_cast<float>(v.i) > c.threshold : v.f > c.threshold;
                    break;
                case AnimatorConditionKind::Less:
                    ok = type == ParamType::Int ? static_cast<float>(v.i) < c.threshold : v.f < c.threshold;
                    break;
                case AnimatorConditionKind::Equals: ok = static_cast<float>(v.i) == c.threshold; break;
                case AnimatorConditionKind::NotEqual: ok = static_cast<float>(v.i) != c.threshold; break;
            }
            if (!ok) return false;
        }
        return true;
    };
    const AnimatorTransitionDef* chosen = nullptr;
    // These come before the state's own transitions, and in both lists the first that passes wins,
    // so the authored order is the priority.
    for (const auto& t : def.anyStateTransitions) {
        // Without this, a condition that stays true would keep leading back into the state already
        // playing.
        if (t.destination == L.current.state && !t.canTransitionToSelf) continue;
        if (passes(t)) {
            chosen = &t;
            break;
        }
    }
    if (!chosen) {
        for (const auto& t : cur.transitions) {
            if (passes(t)) {
                chosen = &t;
                break;
            }
        }
    }
    if (!chosen) return;
    // Done before the transition begins, since that runs OnEnterState: a trigger set again by a
    // behaviour there has to last for the next transition.
    ConsumeTriggers(*chosen);
    BeginTransition(layerIndex, chosen->destination, chosen->duration, chosen->hasFixedDuration, chosen->offset);
}

void Animator::Advance(float deltaTime) {
    EnsureBound();
    if (!bound_) {
        // The previous frame's motion must not linger for those who read these values while no
        // controller runs.
        deltaPosition = Vector3(0.0f);
        deltaRotation = kQuaternionIdentity;
        velocity = angularVelocity = Vector3(0.0f);
        return;
    }
    updating_ = true;
    // A negative time counts as 0. Velocities are based on dt, the states step by sdt: at speed 2,
    // a dt of 0.1 gives an sdt of 0.2.
    const float dt = std::max(0.0f, deltaTime);
    const float sdt = dt * std::max(0.0f, speed);
    for (std::size_t li = 0; li < layers_.size(); ++li) UpdateLayer(static_cast<int>(li), sdt);
    ForPlaying([&](int li, PlayingState& s) {
        const AnimationStateInfo info = InfoOf(li, s);
        for (auto& b : layers_[static_cast<std::size_t>(li)].states[static_cast<std::size_t>(s.state)].behaviours)
            Engine::Contain(this, "OnUpdateState", [&] { b->OnUpdateState(*this, info, li); });
    });
    // Follows the update callbacks, so parameters changed there already count in the blend weights
    // that decide which clip's events fire.
    ForPlaying([&](int li, PlayingState& s) {
        FireEvents(s, bound_->Layers()[static_cast<std::size_t>(li)].states[static_cast<std::size_t>(s.state)]);
    });
    ApplyRootMotion(dt, sdt);
    // Follows ApplyRootMotion, so behaviours read this update's deltaPosition and deltaRotation.
    ForPlaying([&](int li, PlayingState& s) {
        const AnimationStateInfo info = InfoOf(li, s);
        for (auto& b : layers_[static_cast<std::size_t>(li)].states[static_cast<std::size_t>(s.state)].behaviours)
            Engine::Contain(this, "OnRootMotionState", [&] { b->OnRootMotionState(*this, info, li); });
    });
    // Cleared last, because the event and root motion passes above read these flags.
    ForPlaying([](int, PlayingState& s) { s.fresh = s.inclusive = false; });
    updating_ = false;
    // Serves an explicit Rebind. A controller replaced during the update is picked up by
    // EnsureBound on the next access.
    if (rebindPending_) {
        rebindPending_ = false;
        Bind();
    }
}

// ------------------------------------------------------------------ clip events

void Animator::FireEvents(const PlayingState& s, const AnimatorStateDef& st) {
    const AnimationClipDef* clip = nullptr;
    if (st.motion.kind == MotionKind::Clip) {
        clip = &bound_->Clips()[static_cast<std::size_t>(st.motion.clip)];
    } else if (st.motion.kind == MotionKind::Blend1D || st.motion.kind == MotionKind::Blend2D) {
        // One clip speaks for the whole blend tree: the heaviest, or the first of equals.
        // Otherwise two blended walks with matching events would both report the same step.
        const std::size_t n = BlendWeights(st);
        std::size_t heaviest = 0;
        for (std::size_t i = 1; i < n; ++i)
            if (weights_[i] > weights_[heaviest]) heaviest = i;
        if (n > 0) clip = &bound_->Clips()[static_cast<std::size_t>(st.motion.children[heaviest].clip)];
    }
    if (!clip || clip->events.empty()) return;
    const float lo = s.prev;
    const float hi = s.time;
    // The span leaves out its start and includes its end, so an event on the border between two
    // updates fires once; inclusive adds the start as well. Time running backwards fires nothing.
    if (hi < lo || (!s.inclusive && hi == lo)) return;
    for (const auto& e : clip->events) {
        // The clip's own loop flag decides here, while exit times and root motion go by the
        // state's.
        if (clip->loop) {
            // Every loop k passes the event at k + e; a long update may pass
            // several (bounded so a huge step cannot flood the receivers).
            float k = std::ceil(lo - e.time);
            // With lo at 0 and an event at 1.0 the result is -1, and there is no loop before the
            // first.
            if (k < 0.0f) k = 0.0f;
            // With an event at 0.25 and a step from 0.9 to 2.3, k starts at 1 and the event fires
            // at 1.25 and 2.25.
            for (int fired = 0; fired < 8 && k + e.time <= hi; ++fired, k += 1.0f) {
                const float at = k + e.time;
                // The first candidate can equal lo exactly. Unless the start is included, that
                // moment belonged to the previous update.
                if (s.inclusive ? at >= lo : at > lo) FireEvent(e);
            }
        } else {
            if ((s.inclusive ? e.time >= lo : e.time > lo) && e.time <= hi) FireEvent(e);
        }
    }
}

// Calls a method by name on the components of this object. Finding receivers goes through
// reflection, so the result is cached per event together with a signature of the living
// components, and a changed signature brings a new lookup.
void Animator::FireEvent(const AnimationEventDef& e) {
    SceneObject& go = GetSceneObject();
    const auto& components = go.Components();
    // Unsigned: the hash wraps by design.
    std::uint64_t mix = static_cast<std::uint64_t>(components.size());
    // The mix depends on order as well as identity. Dead components are left out, so destroying
    // one changes the result too.
    for (const auto& c : components)
        if (c->IsAlive()) mix = mix * 1000003u + static_cast<std::uint64_t>(c->GetInstanceID());
    const auto signature = static_cast<std::int64_t>(mix);

    EventCache* cache = nullptr;
    for (auto& entry : eventCache_)
        if (entry.event == &e) cache = &entry;
    if (!cache) {
        eventCache_.push_back(EventCache{&e, -1, false, {}});
        cache = &eventCache_.back();
    }
    if (cache->signature != signature) {
        // Components changed since the last lookup: resolve the receivers again.
        cache->signature = signature;
        cache->receivers.clear();
        SilentContext ctx;
        for (const auto& c : components) {
            if (!c->IsAlive()) continue;
            // Dereferencing inside typeid gives the component's real class rather than the
            // Component base. Classes without registered type information cannot receive events.
            const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*c)));
            if (!type) continue;
            const auto methods = type->FindMethods(e.functionName);
            const MethodInfo* best = nullptr;
            const TypeInfo* owner = nullptr;
            // Takes the first accepted method and ignores later ones, so the order of the calls
            // below is the order of preference.
            auto pick = [&](auto&& accept) {
                for (const auto& [m, o] : methods) {
                    if (!best && accept(*m)) {
                        best = m;
                        owner = o;
                    }
                }
            };
            if (e.hasText) {
                // A method whose parameter can read the text comes first; one without parameters
                // is the fallback and does not get the text.
                pick([&](const MethodInfo& m) {
                    Value v;
                    return m.params.size() == 1 && m.params[0].parse(Json(e.text), v, ctx);
                });
                pick([](const MethodInfo& m) { return m.params.empty(); });
            } else {
                // Without a text the preference is reversed, and a one-parameter method is called
                // with an empty value.
                pick([](const MethodInfo& m) { return m.params.empty(); });
                pick([](const MethodInfo& m) { return m.params.size() == 1; });
            }
            if (best) cache->receivers.push_back(EventReceiver{Ref<Component>(c.get()), best, owner, e.hasText});
        }
    }
    if (cache->receivers.empty()) {
        if (!cache->reportedMissing) {
            // The flag outlives changes of the component list, so the message appears once per
            // event until Bind clears the cache.
            cache->reportedMissing = true;
            Log::Error("AnimationEvent '" + e.functionName + "' on '" + go.GetName() + "' has no receiver");
        }
        return;
    }
    for (const auto& r : cache->receivers) {
        Component* c = r.component.Get();
        // An earlier receiver in this loop may have destroyed this component.
        if (!c) continue;
        const std::vector<Value>& args = r.method->params.empty() ? kNoArgs : (r.passText ? e.args : kEmptyArg);
        Engine::Contain(c, e.callLabel.c_str(), [&] { r.method->invoke(r.owner->SelfOf(*c), args); });
    }
}

// ------------------------------------------------------------------ root motion

void Animator::StateRootMotion(const AnimatorStateDef& st, const PlayingState& s, float sdt, Vector3& move,
                               float& turn) const {
    // A fresh state has not advanced in this update, so it must not move the body either.
    if (s.fresh || st.motion.kind == MotionKind::None) return;
    float fraction = 1.0f;
    if (!st.loop) {
        // A clip that does not loop holds its last pose: no motion past its end.
        if (s.prev >= 1.0f) return;
        // Counts just the part of the step before the end: from 0.9 to 1.1 that is 0.1 / 0.2, so
        // half of the motion.
        if (s.time > 1.0f && s.time > s.prev) fraction = (1.0f - s.prev) / (s.time - s.prev);
    }
    // Seconds of clip time covered by the step. At sdt 0.1 and a speed factor of 1.5 it is 0.15,
    // so a clip velocity of 2 moves the body by 0.3.
    const float scale = sdt * SpeedFactor(st) * fraction;
    const auto& clips = bound_->Clips();
    if (st.motion.kind == MotionKind::Clip) {
        const AnimationClipDef& c = clips[static_cast<std::size_t>(st.motion.clip)];
        move += c.velocity * scale;
        turn += c.angularVelocity * scale;
        return;
    }
    const std::size_t n = BlendWeights(st);
    for (std::size_t i = 0; i < n; ++i) {
        const AnimationClipDef& c = clips[static_cast<std::size_t>(st.motion.children[i].clip)];
        move += c.velocity * (scale * weights_[i]);
        turn += c.angularVelocity * (scale * weights_[i]);
    }
}

void Animator::ApplyRootMotion(float dt, float sdt) {
    // Root motion comes from the base layer: layers above it animate the body
    // (no masks here), so letting them blend the root would stop locomotion.
    Vector3 move(0.0f);
    float turn = 0.0f;
    if (!layers_.empty() && layers_[0].current.state >= 0) {
        const LayerRuntime& L = layers_[0];
        const auto& states = bound_->Layers()[0].states;
        const float w = TransitionWeight(L);
        Vector3 m(0.0f);
        float t = 0.0f;
        StateRootMotion(states[static_cast<std::size_t>(L.current.state)], L.current, sdt, m, t);
        // The two shares add up to 1: with w at 0.25, a source move of 2 and a destination move of
        // 4 blend to 2.5.
        move += m * (1.0f - w);
        turn += t * (1.0f - w);
        if (L.next.state >= 0) {
            m = Vector3(0.0f);
            t = 0.0f;
            StateRootMotion(states[static_cast<std::size_t>(L.next.state)], L.next, sdt, m, t);
            move += m * w;
            turn += t * w;
        }
    }
    Transform& tr = GetTransform();
    const Quaternion rotation = tr.GetRotation();
    // The clips' motion is in the character's own axes. It is turned to world space by the
    // rotation from before this update's turn.
    deltaPosition = rotation * move;
    deltaRotation = AngleAxis(turn, kVectorUp);
    velocity = dt > 0.0f ? deltaPosition / dt : Vector3(0.0f);
    // Here turn is in degrees and the result in radians per second: 9 degrees in 0.1 seconds gives
    // about 1.57. A dt of 0 yields zero instead of a division by zero.
    angularVelocity = dt > 0.0f ? Vector3(0.0f, turn * kDeg2Rad / dt, 0.0f) : Vector3(0.0f);

    SceneObject& go = GetSceneObject();
    bool handled = false;
    // By index and with the size read anew each round, because a handler may add components and so
    // move the list's storage.
    for (std::size_t i = 0; i < go.Components().size(); ++i) {
        Component* c = go.Components()[i].get();
        if (!c->IsAlive() || !(c->CallbackMask() & detail::kCbRootMotion) || !c->IsActiveAndEnabled()) continue;
        // One enabled handler is enough to take over the motion, even if it moves nothing.
        handled = true;
        Engine::Contain(c, "OnRootMotion", [&] { c->OnRootMotion(); });
    }
    // With deltaRotation on the left the turn is about the world's up axis, also for a tilted
    // character.
    if (!handled && applyRootMotion) tr.SetPositionAndRotation(tr.GetPosition() + deltaPosition, deltaRotation * rotation);
}

}  // namespace platform

TAVREL_REGISTER_ENUM(platform::AnimatorTimeMode,
                     {{"Normal", platform::AnimatorTimeMode::Normal},
                      {"UnscaledTime", platform::AnimatorTimeMode::UnscaledTime}})
namespace platform {
TAVREL_REGISTER_COMPONENT(Animator)
}
