/*
 * Turns a JSON controller document into a checked AnimatorController, or into a list of problems
 * that name the file and JSON path. LoadByName finds and reads the asset text, FromText parses it,
 * and FromJson runs ControllerParser over the result. The parser fills the controller in place, in
 * the order parameters, clips, layers, because each later section refers to the earlier ones by
 * index. It keeps going after an error so that one load reports many problems, and FromJson then
 * discards the half-filled controller if a single one was added. The Find functions turn hashes or
 * names into indices, both during parsing and afterwards, with -1 for no match.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>

#include "platform/core/MessageText.h"

namespace platform {
namespace detail {

namespace {
// Reads behaviour fields, reporting at the behaviour's JSON path. Behaviours
// live in an asset, not a scene: they cannot name scene objects.
class BehaviourFieldContext final : public ReadContext {
public:
    BehaviourFieldContext(std::vector<LoadProblem>* problems, std::string file, std::string base)
        : problems_(problems), file_(std::move(file)), base_(std::move(base)) {}
    void Error(const std::string& message) override {
        // The first character of Path() is its root mark. It is cut off because base_ already
        // holds the path down to the fields object, so the two join into one path from the
        // document root. With a null problems_ the message is dropped without a trace.
        if (problems_) AddProblem(*problems_, LoadProblem{file_, base_ + Path().substr(1), message});
    }
    SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    Component* ResolveComponentId(const std::string&) override { return nullptr; }

private:
    std::vector<LoadProblem>* problems_;
    std::string file_;
    std::string base_;
};

// A number a float can hold: every value read here is stored as a float, and
// converting a larger double (1e300) is undefined (infinite in practice).
bool IsFinite(const Json& j) {
    // The type test comes first because get<double>() throws on a non-number. A NaN fails the
    // comparison too, since a comparison with NaN is false. The limit is about 3.4e38, so 1e39 is
    // refused although a double can hold it.
    return j.is_number() && std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}
}  // namespace

// Walks the document once and writes straight into the controller's private lists. Problems do not
// stop it: a broken entry is either skipped or kept with default values, whichever causes fewer
// follow-up errors. The controller is therefore usable only if no problem was added during Parse.
class ControllerParser {
public:
    ControllerParser(AnimatorController& c, std::string file, std::vector<LoadProblem>& problems)
        : c_(c), file_(std::move(file)), problems_(problems) {}

    void Parse(const Json& doc) {
        if (!doc.is_object()) {
            Problem("$", "a controller file holds an object with \"parameters\", \"clips\" and \"layers\"");
            return;
        }
        // An unknown key counts as a problem like any other, so a misspelt optional key fails the
        // load instead of silently leaving its default in place.
        Keys(doc, "$", {"description", "parameters", "clips", "layers"});
        // The order of these three steps matters. States look up parameters and clips that must
        // already be in the controller, so reading layers earlier would report valid names as
        // unknown. The order of the keys in the file makes no difference.
        if (doc.contains("parameters")) Parameters(doc["parameters"], "$.parameters");
        if (doc.contains("clips")) Clips(doc["clips"], "$.clips");
        if (!doc.contains("layers")) {
            Problem("$.layers", "expected a list of layers (at least one)");
            return;
        }
        Layers(doc["layers"], "$.layers");
    }

private:
    void Problem(const std::string& path, const std::string& message) {
        AddProblem(problems_, LoadProblem{file_, path, message});
    }
    // The two overloads extend a path by an object key or by a list index. Paths are built on the
    // way down and passed along, so a helper never needs to know where it sits in the document.
    static std::string At(const std::string& path, const std::string& key) { return path + KeySegment(key); }
    static std::string At(const std::string& path, std::size_t i) { return path + IndexSegment(i); }

    void Keys(const Json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            // The key is a std::string, so == compares the characters and not the pointers in the
            // allowed list.
            const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
            if (!known) Problem(At(path, it.key()), "unknown key '" + Echo(it.key()) + "'");
        }
    }
    // On false the problem is already reported and out is unchanged. Callers rely on that and skip
    // the entry, or leave it nameless, without adding a message of their own.
    bool Name(const Json& obj, const std::string& path, std::string& out) {
        if (!obj.contains("name")) {
            Problem(At(path, "name"), "a name is required");
            return false;
        }
        const Json& n = obj["name"];
        if (!n.is_string() || n.get<std::string>().empty()) {
            Problem(At(path, "name"), "expected a non-empty text");
            return false;
        }
        out = n.get<std::string>();
        return true;
    }
    // Optional number; reports a wrong type or a value below `min`.
    void Number(const Json& obj, const std::string& path, const char* key, float& out, float min = -kInfinity,
                bool exclusiveMin = false) {
        // A missing key is not an error here and leaves out at the default the caller gave it. A
        // caller that requires the value checks for the key itself. A rejected value also leaves
        // the default in place.
        if (!obj.contains(key)) return;
        const Json& j = obj[key];
        if (!IsFinite(j)) {
            Problem(At(path, key), j.is_number() ? FloatRangeMessage(j)
                                                 : std::string("expected a number, found ") + j.type_name());
            return;
        }
        const float v = j.get<float>();
        // With exclusiveMin the bound itself is refused: a clip length of 0 with min 0 gives !(0 >
        // 0), so it is reported, while an event time of 0 passes !(0 >= 0). The default min of
        // minus infinity lets each finite number through.
        if (exclusiveMin ? !(v > min) : !(v >= min)) {
            Problem(At(path, key), std::string("must be ") + (exclusiveMin ? "greater than " : "at least ") +
                                       Json(min).dump());
            return;
        }
        out = v;
    }
    // Follows the same contract as Number: a missing key or a wrong type leaves out as it was, and
    // only the wrong type is reported. 0 and 1 are not accepted in place of false and true.
    void Bool(const Json& obj, const std::string& path, const char* key, bool& out) {
        if (!obj.contains(key)) return;
        if (!obj[key].is_boolean()) Problem(At(path, key), "expected true or false");
        else out = obj[key].get<bool>();
    }
    void Text(const Json& obj, const std::string& path, const char* key, std::string& out) {
        if (!obj.contains(key)) return;
        if (!obj[key].is_string()) Problem(At(path, key), "expected a text");
        else out = obj[key].get<std::string>();
    }
    bool List(const Json& j, const std::string& path, const char* what) {
        if (j.is_array()) return true;
        Problem(path, std::string("expected a list of ") + what);
        return false;
    }
    bool Object(const Json& j, const std::string& path, const char* what) {
        if (j.is_object()) return true;
        Problem(path, std::string("expected ") + what);
        return false;
    }

    // ------------------------------------------------------------ parameters
    void Parameters(const Json& list, const std::string& path) {
        if (!List(list, path, "parameters")) return;
        // Maps each hash to the name that first produced it. Parameters are looked up by hash
        // alone, so two different names with one hash could not be told apart. The stored name
        // lets the message say whether this is a true duplicate or a clash.
        std::map<int, std::string> seen;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string p = At(path, i);
            const Json& j = list[i];
            if (!Object(j, p, "a parameter object")) continue;
            Keys(j, p, {"name", "type", "default"});
            AnimatorParameterDef def;
            if (!Name(j, p, def.name)) continue;
            def.nameHash = AnimatorHash(def.name);
            if (auto it = seen.find(def.nameHash); it != seen.end()) {
                Problem(At(p, "name"), it->second == def.name ? "duplicate parameter '" + Echo(def.name) + "'"
                                                              : "parameter '" + Echo(def.name) + "' has the same id as '" +
                                                                    it->second + "'; rename one");
                continue;
            }
            // Recorded before the type is checked, so a second parameter of the same name is still
            // reported as a duplicate when the first one is dropped for a bad type.
            seen[def.nameHash] = def.name;
            // A missing type and one that is not a string both become empty text, which matches no
            // branch below and ends in the same message as a misspelt type.
            const std::string type = j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
            if (type == "Float") def.type = AnimatorParamKind::Float;
            else if (type == "Int") def.type = AnimatorParamKind::Int;
            else if (type == "Bool") def.type = AnimatorParamKind::Bool;
            else if (type == "Trigger") def.type = AnimatorParamKind::Trigger;
            else {
                Problem(At(p, "type"), "expected \"Float\", \"Int\", \"Bool\" or \"Trigger\"");
                continue;
            }
            if (j.contains("default")) {
                const Json& d = j["default"];
                const std::string dp = At(p, "default");
                switch (def.type) {
                    case AnimatorParamKind::Float:
                        if (IsFinite(d)) def.defaultFloat = d.get<float>();
                        else Problem(dp, "expected a number");
                        break;
                    // A number written with a decimal point, such as 3.0, parses as a float and is
                    // refused even though its value is whole. 2147483647 is the largest value
                    // accepted, and -2147483648 the smallest.
                    case AnimatorParamKind::Int:
                        // Positive numbers parse as unsigned; read as signed, 2^64-1 would pass as -1.
                        if (d.is_number_unsigned() ? d.get<std::uint64_t>() <= INT32_MAX
                                                   : d.is_number_integer() && d.get<std::int64_t>() >= INT32_MIN &&
                                                         d.get<std::int64_t>() <= INT32_MAX)
                            def.defaultInt = d.get<int>();
                        else Problem(dp, "expected a whole number");
                        break;
                    case AnimatorParamKind::Bool:
                        if (d.is_boolean()) def.defaultBool = d.get<bool>();
                        else Problem(dp, "expected true or false");
                        break;
                    case AnimatorParamKind::Trigger:
                        Problem(dp, "a trigger has no default (it starts unset)");
                        break;
                }
            }
            // The position in this list is the index that ParameterRef hands to states and
            // conditions, so the list must not be reordered later. A parameter with a bad default
            // is still added, which keeps references to it from being reported as unknown as well.
            c_.parameters_.push_back(std::move(def));
        }
    }

    // Returns an index into parameters_, or -1 after reporting the reason. floatOnly is set for
    // speed and blend parameters. Conditions pass false because they accept each kind and check
    // the mode against it afterwards.
    int ParameterRef(const Json& j, const std::string& path, bool floatOnly) {
        if (!j.is_string()) {
            Problem(path, "expected a parameter name");
            return -1;
        }
        const std::string name = j.get<std::string>();
        // The lookup goes by hash and can trust a single match because Parameters refused names
        // that share one.
        const int index = c_.FindParameter(AnimatorHash(name));
        if (index < 0) {
            Problem(path, "unknown parameter '" + Echo(name) + "'");
            return -1;
        }
        if (floatOnly && c_.parameters_[static_cast<std::size_t>(index)].type != AnimatorParamKind::Float) {
            Problem(path, "parameter '" + Echo(name) + "' is not a Float");
            return -1;
        }
        return index;
    }

    // ------------------------------------------------------------ clips
    void Clips(const Json& list, const std::string& path) {
        if (!List(list, path, "clips")) return;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string p = At(path, i);
            const Json& j = list[i];
            if (!Object(j, p, "a clip object")) continue;
            Keys(j, p, {"name", "length", "loop", "rootMotion", "events"});
            AnimationClipDef clip;
            if (!Name(j, p, clip.name)) continue;
            // Clips are compared by full name and have no hash, so this check needs no clash case.
            // It sees the clips added so far, which means the first of two equal names is the one
            // that stays.
            if (FindClip(clip.name) >= 0) {
                Problem(At(p, "name"), "duplicate clip '" + Echo(clip.name) + "'");
                continue;
            }
            // Number says nothing about a missing key, so the required length is checked here
            // first. The two calls cannot both report: one needs the key to be absent, the other
            // present.
            if (!j.contains("length")) Problem(At(p, "length"), "a length in seconds is required");
            Number(j, p, "length", clip.length, 0.0f, true);
            Bool(j, p, "loop", clip.loop);
            if (j.contains("rootMotion")) {
                const std::string rp = At(p, "rootMotion");
                const Json& rm = j["rootMotion"];
                if (Object(rm, rp, "an object with \"velocity\" and \"angularVelocity\"")) {
                    Keys(rm, rp, {"velocity", "angularVelocity"});
                    if (rm.contains("velocity")) {
                        const Json& v = rm["velocity"];
                        // The size is tested before the elements are read, and && stops at the
                        // first failure, so a short list is never indexed past its end. The
                        // velocity is set whole or not at all.
                        if (v.is_array() && v.size() == 3 && IsFinite(v[0]) && IsFinite(v[1]) && IsFinite(v[2]))
                            clip.velocity = Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
                        else Problem(At(rp, "velocity"), "expected a list of 3 numbers (m/s)");
                    }
                    Number(rm, rp, "angularVelocity", clip.angularVelocity);
                }
            }
            if (j.contains("events")) Events(j["events"], At(p, "events"), clip);
            // A clip with a bad length or event is still added, so that states naming it do not
            // each produce a misleading unknown clip message.
            c_.clips_.push_back(std::move(clip));
        }
    }

    void Events(const Json& list, const std::string& path, AnimationClipDef& clip) {
        if (!List(list, path, "events")) return;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string p = At(path, i);
            const Json& j = list[i];
            if (!Object(j, p, "an event object")) continue;
            Keys(j, p, {"time", "function", "text"});
            AnimationEventDef e;
            if (!j.contains("time")) Problem(At(p, "time"), "a normalised time (0..1) is required");
            Number(j, p, "time", e.time, 0.0f);
            // Number knows only a lower bound, so the upper end of the range is checked
            // separately. Both 0 and 1 are valid times.
            if (e.time > 1.0f) Problem(At(p, "time"), "must be at most 1");
            if (!j.contains("function") || !j["function"].is_string() || j["function"].get<std::string>().empty()) {
                Problem(At(p, "function"), "expected the name of a method");
                continue;
            }
            e.functionName = j["function"].get<std::string>();
            if (j.contains("text")) {
                if (!j["text"].is_string()) {
                    Problem(At(p, "text"), "expected a text");
                    continue;
                }
                // Tells an event with empty text from an event with no text. Only the first has an
                // argument in args; without the text key args stays empty.
                e.hasText = true;
                e.text = j["text"].get<std::string>();
                e.args.emplace_back(e.text);
            }
            e.callLabel = "AnimationEvent " + e.functionName;
            clip.events.push_back(std::move(e));
        }
        // Puts the events in time order whatever the order in the file. The stable sort keeps file
        // order for equal times: events A at 0.5, B at 0.2 and C at 0.5 end up as B, A, C.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
    }

    int FindClip(const std::string& name) const {
        for (std::size_t i = 0; i < c_.clips_.size(); ++i)
            if (c_.clips_[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // Returns the position in clips_, or -1 with the problem already reported. Callers must test
    // for -1 before they index the list with it.
    int ClipRef(const Json& j, const std::string& path) {
        if (!j.is_string()) {
            Problem(path, "expected a clip name");
            return -1;
        }
        const int index = FindClip(j.get<std::string>());
        if (index < 0) Problem(path, "unknown clip '" + Echo(j.get<std::string>()) + "'");
        return index;
    }

    // ------------------------------------------------------------ layers
    void Layers(const Json& list, const std::string& path) {
        if (!List(list, path, "layers")) return;
        if (list.empty()) Problem(path, "expected at least one layer");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string p = At(path, i);
            const Json& j = list[i];
            if (!Object(j, p, "a layer object")) continue;
            Keys(j, p, {"name", "weight", "defaultState", "states", "anyStateTransitions"});
            AnimatorLayerDef layer;
            if (!Name(j, p, layer.name)) continue;
            // The layer being read is not in the controller yet, so this compares it with earlier
            // layers only and it cannot match itself.
            if (c_.FindLayer(layer.name) >= 0) {
                Problem(At(p, "name"), "duplicate layer '" + Echo(layer.name) + "'");
                continue;
            }
            Number(j, p, "weight", layer.weight, 0.0f);
            if (layer.weight > 1.0f) Problem(At(p, "weight"), "must be at most 1");
            // The first layer gets full weight whatever the file says. The value is still read and
            // checked above, so a first layer with weight 2 is reported and not quietly corrected.
            if (i == 0) layer.weight = 1.0f;
            const std::string sp = At(p, "states");
            if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
                Problem(sp, "expected a list of states (at least one)");
                // The layer is kept without states so that a later layer with the same name is
                // still caught as a duplicate.
                c_.layers_.push_back(std::move(layer));
                continue;
            }
            const Json& states = j["states"];
            // First the names, so transitions may point at later states.
            std::map<int, std::string> seen;
            // The hash check is per layer because seen starts empty for each one. Two layers may
            // both have a state called Idle; the hash of layer name, dot and state name keeps them
            // apart.
            for (std::size_t s = 0; s < states.size(); ++s) {
                AnimatorStateDef st;
                const std::string stp = At(sp, s);
                if (states[s].is_object() && Name(states[s], stp, st.name)) {
                    st.nameHash = AnimatorHash(st.name);
                    if (auto it = seen.find(st.nameHash); it != seen.end()) {
                        Problem(At(stp, "name"), it->second == st.name
                                                     ? "duplicate state '" + Echo(st.name) + "'"
                                                     : "state '" + Echo(st.name) + "' has the same id as '" + it->second +
                                                           "'; rename one");
                    }
                    seen[st.nameHash] = st.name;
                    st.fullPathHash = AnimatorHash(layer.name + "." + st.name);
                } else if (!states[s].is_object()) {
                    Problem(stp, "expected a state object");
                }
                // An entry is pushed even if it is no object or has no name. This keeps
                // layer.states[s] in step with states[s], which the second pass and the indices
                // stored in transitions depend on.
                layer.states.push_back(std::move(st));
            }
            // The second pass fills the states in place. Layer.states no longer grows here, so the
            // reference handed to State stays valid, and a transition in state 0 can already find
            // state 3 by name.
            for (std::size_t s = 0; s < states.size(); ++s)
                if (states[s].is_object()) State(states[s], At(sp, s), layer, layer.states[s]);
            // The first state is the default. A defaultState that cannot be resolved is reported
            // and leaves this 0 in place.
            layer.defaultState = 0;
            if (j.contains("defaultState")) {
                const int d = StateRef(j["defaultState"], At(p, "defaultState"), layer);
                if (d >= 0) layer.defaultState = d;
            }
            if (j.contains("anyStateTransitions")) {
                const std::string ap = At(p, "anyStateTransitions");
                const Json& ts = j["anyStateTransitions"];
                if (List(ts, ap, "transitions"))
                    for (std::size_t t = 0; t < ts.size(); ++t) Transition(ts[t], At(ap, t), layer, layer.anyStateTransitions, true);
            }
            c_.layers_.push_back(std::move(layer));
        }
    }

    // Searches one layer only, so a transition cannot lead into another layer. The result is the
    // position in layer.states, or -1 after a problem was reported.
    int StateRef(const Json& j, const std::string& path, const AnimatorLayerDef& layer) {
        if (!j.is_string()) {
            Problem(path, "expected a state name");
            return -1;
        }
        const std::string name = j.get<std::string>();
        // Placeholders for states without a valid name have an empty name. They are passed over so
        // that a reference to empty text is reported as unknown and does not land on one of them.
        for (std::size_t i = 0; i < layer.states.size(); ++i)
            if (!layer.states[i].name.empty() && layer.states[i].name == name) return static_cast<int>(i);
        Problem(path, "unknown state '" + Echo(name) + "' in layer '" + Echo(layer.name) + "'");
        return -1;
    }

    // Fills a state whose name and hashes the first pass has already set. It may refer to each
    // state of the layer, but must not add or remove any, since st is a reference into
    // layer.states.
    void State(const Json& j, const std::string& p, AnimatorLayerDef& layer, AnimatorStateDef& st) {
        Keys(j, p, {"name", "tag", "speed", "speedParameter", "clip", "blendTree", "behaviours", "transitions"});
        Text(j, p, "tag", st.tag);
        st.tagHash = AnimatorHash(st.tag);
        // No minimum is given, so zero and negative speeds are accepted.
        Number(j, p, "speed", st.speed);
        if (j.contains("speedParameter")) st.speedParameter = ParameterRef(j["speedParameter"], At(p, "speedParameter"), true);
        // If both keys are present neither is read and the motion keeps its default. A state with
        // neither key is allowed and passes without a message.
        if (j.contains("clip") && j.contains("blendTree")) {
            Problem(At(p, "blendTree"), "a state has a clip or a blend tree, not both");
        } else if (j.contains("clip")) {
            st.motion.kind = MotionKind::Clip;
            st.motion.clip = ClipRef(j["clip"], At(p, "clip"));
            // The state takes its loop flag from the clip. The guard is needed because ClipRef
            // returns -1 for an unknown name, which would become a huge index after the cast.
            if (st.motion.clip >= 0) st.loop = c_.clips_[static_cast<std::size_t>(st.motion.clip)].loop;
        } else if (j.contains("blendTree")) {
            BlendTree(j["blendTree"], At(p, "blendTree"), st);
        }
        if (j.contains("behaviours")) Behaviours(j["behaviours"], At(p, "behaviours"), st);
        if (j.contains("transitions")) {
            const std::string tp = At(p, "transitions");
            const Json& ts = j["transitions"];
            if (List(ts, tp, "transitions"))
                for (std::size_t t = 0; t < ts.size(); ++t) Transition(ts[t], At(tp, t), layer, st.transitions, false);
        }
    }

    // Reads the type first because it decides which parameter key is required and what a child
    // must contain: a threshold in 1D, a position in 2D. With an unknown type the children are not
    // examined, since there would be no rule to check them by.
    void BlendTree(const Json& j, const std::string& p, AnimatorStateDef& st) {
        if (!Object(j, p, "a blend tree object")) return;
        Keys(j, p, {"type", "parameter", "parameters", "children"});
        const std::string type = j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
        MotionDef& m = st.motion;
        if (type == "1D") {
            m.kind = MotionKind::Blend1D;
            if (!j.contains("parameter")) Problem(At(p, "parameter"), "a 1D blend tree needs a float parameter");
            else m.parameterX = ParameterRef(j["parameter"], At(p, "parameter"), true);
        } else if (type == "2D") {
            m.kind = MotionKind::Blend2D;
            // The pointer stands for an optional value: null if the key is missing. The checks for
            // null, list and size run in that order, so the two elements can be read safely in the
            // else branch.
            const Json* ps = j.contains("parameters") ? &j["parameters"] : nullptr;
            if (!ps || !ps->is_array() || ps->size() != 2) {
                Problem(At(p, "parameters"), "a 2D blend tree needs a list of two float parameters");
            } else {
                m.parameterX = ParameterRef((*ps)[0], At(At(p, "parameters"), 0), true);
                m.parameterY = ParameterRef((*ps)[1], At(At(p, "parameters"), 1), true);
            }
        } else {
            Problem(At(p, "type"), "expected \"1D\" or \"2D\"");
            return;
        }
        const std::string cp = At(p, "children");
        if (!j.contains("children") || !j["children"].is_array() || j["children"].empty()) {
            Problem(cp, "expected a list of children (at least one)");
            return;
        }
        const Json& children = j["children"];
        for (std::size_t i = 0; i < children.size(); ++i) {
            const std::string chp = At(cp, i);
            const Json& c = children[i];
            if (!Object(c, chp, "a child object")) continue;
            Keys(c, chp, {"clip", "threshold", "position"});
            BlendChildDef child;
            if (!c.contains("clip")) {
                Problem(At(chp, "clip"), "a child needs a clip");
                continue;
            }
            child.clip = ClipRef(c["clip"], At(chp, "clip"));
            if (m.kind == MotionKind::Blend1D) {
                // Without this check a missing threshold would go unnoticed, because Number treats
                // the key as optional and leaves the default.
                if (!c.contains("threshold")) Problem(At(chp, "threshold"), "a 1D child needs a threshold");
                Number(c, chp, "threshold", child.threshold);
            } else {
                const Json* pos = c.contains("position") ? &c["position"] : nullptr;
                if (pos && pos->is_array() && pos->size() == 2 && IsFinite((*pos)[0]) && IsFinite((*pos)[1]))
                    child.position = Vector2((*pos)[0].get<float>(), (*pos)[1].get<float>());
                else Problem(At(chp, "position"), "a 2D child needs a position: a list of 2 numbers");
                // Compares with the children accepted so far, using Vector2's own ==. A child that
                // clashes with two earlier ones is reported twice. Equal thresholds in a 1D tree
                // are not reported.
                for (const auto& other : m.children)
                    if (other.position == child.position) Problem(At(chp, "position"), "two children share this position");
            }
            // A child with an unknown clip is left out, so each clip index stored in the tree is
            // valid. One looping child is enough to make the whole state loop.
            if (child.clip >= 0) {
                if (c_.clips_[static_cast<std::size_t>(child.clip)].loop) st.loop = true;
                m.children.push_back(child);
            }
        }
        // Puts 1D children in ascending threshold order: 1, 0, 0.5 becomes 0, 0.5, 1, and equal
        // thresholds keep file order. 2D children stay in file order, as a position has no single
        // sort value.
        if (m.kind == MotionKind::Blend1D)
            std::stable_sort(m.children.begin(), m.children.end(),
                             [](const BlendChildDef& a, const BlendChildDef& b) { return a.threshold < b.threshold; });
        // Keeps the largest child count over the blend trees of the whole controller, not just
        // this layer: trees with 3, 5 and 2 children leave 5.
        c_.maxBlendChildren_ = std::max(c_.maxBlendChildren_, m.children.size());
    }

    void Behaviours(const Json& list, const std::string& path, AnimatorStateDef& st) {
        if (!List(list, path, "behaviours")) return;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string p = At(path, i);
            const Json& j = list[i];
            if (!Object(j, p, "a behaviour object with \"type\"")) continue;
            Keys(j, p, {"type", "fields"});
            if (!j.contains("type") || !j["type"].is_string()) {
                Problem(At(p, "type"), "expected the name of a state behaviour type");
                continue;
            }
            const std::string name = j["type"].get<std::string>();
            // The definition keeps this pointer and not a copy, so the registered type must live
            // at least as long as the controller.
            const StateBehaviourType* type = StateBehaviourRegistry::Find(name);
            if (!type) {
                Problem(At(p, "type"), "unknown state behaviour '" + Echo(name) + "'");
                continue;
            }
            StateBehaviourDef def;
            def.type = type;
            if (j.contains("fields")) {
                const std::string fp = At(p, "fields");
                if (!Object(j["fields"], fp, "an object of field values")) continue;
                // The definition stores the raw JSON values, not a finished behaviour, so they can
                // be applied again to a fresh instance.
                def.fields = j["fields"];
                // Read once into a throw-away instance: every problem shows now,
                // not when an Animator binds the controller.
                auto probe = type->create();
                ApplyBehaviourFields(*type, *probe, def.fields, &problems_, file_, fp);
            } else {
                // An empty object gives code that walks the fields nothing to do, so it needs no
                // special case for a behaviour without fields.
                def.fields = Json::object();
            }
            st.behaviours.push_back(std::move(def));
        }
    }

    // Reads one transition into out, which is either a state's own list or the layer's any-state
    // list. Requires that the layer's state names are already in place, because the destination is
    // resolved to an index at once.
    void Transition(const Json& j, const std::string& p, const AnimatorLayerDef& layer,
                    std::vector<AnimatorTransitionDef>& out, bool anyState) {
        if (!Object(j, p, "a transition object")) return;
        // canTransitionToSelf is accepted only on any-state transitions. On an ordinary one it is
        // reported as an unknown key instead of being ignored.
        if (anyState) Keys(j, p, {"to", "exitTime", "duration", "fixedDuration", "offset", "conditions", "canTransitionToSelf"});
        else Keys(j, p, {"to", "exitTime", "duration", "fixedDuration", "offset", "conditions"});
        AnimatorTransitionDef t;
        if (!j.contains("to")) {
            Problem(At(p, "to"), "a transition needs a destination state");
            return;
        }
        // A result of -1 does not end the function. The remaining keys are still checked so their
        // problems show in the same load, and the transition is dropped at the end.
        t.destination = StateRef(j["to"], At(p, "to"), layer);
        if (j.contains("exitTime")) {
            // The key's presence sets the flag, even if its value is then refused. This avoids a
            // second message below about a missing exit time.
            t.hasExitTime = true;
            Number(j, p, "exitTime", t.exitTime, 0.0f);
        }
        Number(j, p, "duration", t.duration, 0.0f);
        Bool(j, p, "fixedDuration", t.hasFixedDuration);
        Number(j, p, "offset", t.offset, 0.0f);
        if (anyState) Bool(j, p, "canTransitionToSelf", t.canTransitionToSelf);
        if (j.contains("conditions")) {
            const std::string cp = At(p, "conditions");
            const Json& cs = j["conditions"];
            if (List(cs, cp, "conditions"))
                for (std::size_t i = 0; i < cs.size(); ++i) Condition(cs[i], At(cp, i), t);
        }
        // The last part looks at the JSON, not at the parsed list. If conditions were written but
        // rejected, for example for an unknown parameter, that is already reported and this
        // message would mislead. An empty list without an exit time does end up here.
        if (!t.hasExitTime && t.conditions.empty() && !(j.contains("conditions") && !j["conditions"].empty()))
            Problem(p, "a transition needs an exit time or at least one condition");
        if (t.destination >= 0) out.push_back(std::move(t));
    }

    // Adds a condition to t only once parameter, mode and threshold fit together. The checks build
    // on each other: the parameter's type decides which modes are allowed, and also whether a
    // threshold is needed.
    void Condition(const Json& j, const std::string& p, AnimatorTransitionDef& t) {
        if (!Object(j, p, "a condition object")) return;
        Keys(j, p, {"parameter", "mode", "threshold"});
        AnimatorConditionDef c;
        if (!j.contains("parameter")) {
            Problem(At(p, "parameter"), "a condition needs a parameter");
            return;
        }
        c.parameter = ParameterRef(j["parameter"], At(p, "parameter"), false);
        if (c.parameter < 0) return;
        const auto type = c_.parameters_[static_cast<std::size_t>(c.parameter)].type;
        // The mode may be left out for a Bool or Trigger. For a Float or Int this default does not
        // fit, so leaving it out ends in the message that lists the modes they do accept.
        std::string mode = "If";
        if (j.contains("mode")) {
            if (!j["mode"].is_string()) {
                Problem(At(p, "mode"), "expected a condition mode");
                return;
            }
            mode = j["mode"].get<std::string>();
        }
        using T = AnimatorParamKind;
        using M = AnimatorConditionKind;
        const std::map<std::string, M> modes = {{"If", M::If},           {"IfNot", M::IfNot},   {"Greater", M::Greater},
                                                {"Less", M::Less},       {"Equals", M::Equals}, {"NotEqual", M::NotEqual}};
        // The match is exact, including upper and lower case: "greater" is reported as unknown.
        auto it = modes.find(mode);
        if (it == modes.end()) {
            Problem(At(p, "mode"), "unknown condition mode '" + Echo(mode) + "'");
            return;
        }
        c.mode = it->second;
        // Stays false unless the parameter's kind allows the mode. A Trigger accepts only If, and
        // a Float has no Equals or NotEqual; those two belong to Int.
        bool fits = false;
        switch (type) {
            case T::Bool: fits = c.mode == M::If || c.mode == M::IfNot; break;
            case T::Trigger: fits = c.mode == M::If; break;
            case T::Float: fits = c.mode == M::Greater || c.mode == M::Less; break;
            case T::Int: fits = c.mode == M::Greater || c.mode == M::Less || c.mode == M::Equals || c.mode == M::NotEqual; break;
        }
        if (!fits) {
            const char* allowed = type == T::Bool      ? "If or IfNot"
                                  : type == T::Trigger ? "If"
                                  : type == T::Float   ? "Greater or Less"
                                                       : "Equals, NotEqual, Greater or Less";
            Problem(At(p, "mode"), "mode '" + Echo(mode) + "' does not apply to parameter '" +
                                       c_.parameters_[static_cast<std::size_t>(c.parameter)].name + "' (use " + allowed + ")");
            return;
        }
        if (type == T::Float || type == T::Int) {
            if (!j.contains("threshold")) {
                Problem(At(p, "threshold"), "a comparison needs a threshold");
                return;
            }
            const Json& th = j["threshold"];
            if (type == T::Int ? !th.is_number_integer() : !IsFinite(th)) {
                Problem(At(p, "threshold"), type == T::Int ? "expected a whole number" : "expected a number");
                return;
            }
            c.threshold = th.get<float>();
        } else if (j.contains("threshold")) {
            Problem(At(p, "threshold"), "a bool or trigger condition has no threshold");
        }
        t.conditions.push_back(c);
    }

    // The controller and the problem list are held by reference and belong to the caller, so both
    // must outlive the parser. FromJson meets this by using the parser as a local variable.
    AnimatorController& c_;
    std::string file_;
    std::vector<LoadProblem>& problems_;
};

// Writes JSON values into an existing behaviour. Fields the JSON does not mention keep the value
// the instance already has. A bad field is reported and the rest are still applied, so a caller
// that passes null for problems gets no sign of a failure.
void ApplyBehaviourFields(const StateBehaviourType& type, StateBehaviour& behaviour, const Json& fields,
                          std::vector<LoadProblem>* problems, const std::string& file, const std::string& path) {
    detail::BehaviourFieldContext ctx(problems, file, path);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Adds the key to the context's path for this one round of the loop, so errors raised
        // inside the field's reader name the right field. It must be created before FindField's
        // result is checked, as that error uses the path too.
        PathScope scope(ctx, KeySegment(it.key()));
        const StateBehaviourType* owner = nullptr;
        const FieldInfo* f = type.FindField(it.key(), &owner);
        if (!f) {
            ctx.Error("unknown field '" + Echo(it.key()) + "' of " + type.name);
            continue;
        }
        // The reader works on an untyped view of the object, so the pointer has to come from
        // owner, the type FindField names for this field, and not from type itself.
        f->read(owner->SelfOf(behaviour), it.value(), ctx);
    }
}

}  // namespace detail

// Returns the first match in list order, or -1. The scan is linear, so callers that need a
// parameter often do better to keep the index.
int AnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, int hash) const {
    // The layer index is checked here, so a caller may pass on the -1 from a failed FindLayer and
    // gets -1 back. The signed test comes before the cast, which would turn a negative number into
    // a huge one.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[static_cast<std::size_t>(layer)].states;
    // Accepts either hash of a state. For a state Idle in a layer Base, the hash of "Idle" and the
    // hash of "Base.Idle" both lead to the same index.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

// Also used while parsing, when layers_ holds just the layers finished so far. Names are compared
// in full, so no hash clash is possible.
int AnimatorController::FindLayer(const std::string& name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, const std::string& file,
                                                                 std::vector<LoadProblem>& problems) {
    auto c = std::make_shared<AnimatorController>();
    // The list may already hold problems from elsewhere, so success is judged by whether the count
    // changed and not by whether the list is empty. With 2 problems before and 2 after, the
    // controller is returned.
    const std::size_t before = ProblemCount(problems);
    detail::ControllerParser parser(*c, file, problems);
    parser.Parse(doc);
    // Dropping the shared pointer here frees the partly filled controller, so callers never see
    // indices of -1 left behind by failed references.
    if (ProblemCount(problems) != before) return nullptr;
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::FromText(const std::string& text, const std::string& file,
                                                                 std::vector<LoadProblem>& problems) {
    Json doc;
    LoadProblem p;
    // Text that is not valid JSON yields exactly one problem, and the structural checks are not
    // run because there is no document to walk.
    if (!ParseJsonDocument(text, file, doc, p)) {
        problems.push_back(p);
        return nullptr;
    }
    return FromJson(doc, file, problems);
}

// Reports failure through a null result and one error text, unlike the two functions above, which
// append to a problem list. The signature is the one the asset loader registration at the end
// takes.
std::shared_ptr<AnimatorController> AnimatorController::LoadByName(const std::string& name, std::string& error) {
    const std::string path = Assets::PathOf("animators", name, ".controller.json");
    // An empty path means the name itself was refused, so this is reported as a bad name before an
    // attempt is made to read a file.
    if (path.empty()) {
        error = "'" + Echo(name) + "' is not a valid controller name";
        return nullptr;
    }
    std::string text;
    if (!Assets::ReadText(path, text, error)) return nullptr;
    // A fresh list for each load, so the text built from it on failure covers this controller
    // alone.
    std::vector<LoadProblem> problems;
    auto c = FromText(text, path, problems);
    if (!c) {
        error = ProblemsText(problems);
        return nullptr;
    }
    // The name is set last and comes from the caller's argument. Controllers made directly through
    // FromText or FromJson do not get one here.
    c->SetName(name);
    return c;
}

namespace {
// Registers the loader as a side effect of initialising this constant, with no call needed
// elsewhere. The comma operator discards the result of the registration and yields true, which
// gives the constant a value. Because this runs during static initialisation, RegisterLoader must
// not depend on setup done in main.
const bool kControllerLoader = (Assets::RegisterLoader<AnimatorController>(&AnimatorController::LoadByName), true);
}

}  // namespace platform
