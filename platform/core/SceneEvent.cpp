#include "platform/core/SceneEvent.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace detail {
void ReportCallbackException(const Object* target, std::exception_ptr error) {
    Engine::ReportException(target, "callback", error);
}
}  // namespace detail

namespace {

// While scenes are torn down, objects die one root at a time, so an event
// raised by an object going away (an OnDisable) may name a listener that is
// already gone or about to go: that call is dropped, not reported. During play
// a dead listener is still an error.
bool DroppedByTeardown(const SceneObject* listener) {
    const Engine* engine = Engine::CurrentOrNull();
    if (!engine || !engine->IsTearingDown()) return false;
    if (!listener) return true;
    const Scene* scene = listener->GetScene();
    return scene && scene->IsUnloading();
}

}  // namespace

void PersistentCall::Call(const Value* dynamicValue) const {
    const SceneObject* listener = nullptr;
    if (type && type->isComponent) {
        if (const Component* c = targetComponent.Get()) listener = &c->GetSceneObject();
    } else {
        listener = targetObject.Get();
    }
    if (DroppedByTeardown(listener)) return;
    void* self = nullptr;
    if (type && type->isComponent) {
        Component* c = targetComponent.Checked();
        self = type->SelfOf(*c);
    } else {
        self = targetObject.Checked();
    }
    if (dynamicArgument && dynamicValue) {
        method->invoke(self, std::vector<Value>{*dynamicValue});
    } else {
        method->invoke(self, args);
    }
}

namespace detail {

void InvokePersistent(const std::vector<PersistentCall>& calls, const Value* dynamicValue) {
    for (const PersistentCall& call : calls) {
        try {
            call.Call(dynamicValue);
        } catch (...) {
            const Object* ctx = call.targetComponent.Get();
            if (!ctx) ctx = call.targetObject.Get();
            Engine::ReportException(ctx, (call.method ? call.method->name : std::string("listener")).c_str(),
                                    std::current_exception());
        }
    }
}

namespace {

// Reports a listener entry without a target or a method (the entry is
// skipped), and keys a listener does not have (the entry is still read).
bool HasListenerShape(const Json& l, ReadContext& ctx) {
    if (!l.is_object() || !l.contains("target") || !l["target"].is_string() || !l.contains("method") ||
        !l["method"].is_string()) {
        ctx.Error("a listener needs \"target\" (an object) and \"method\"");
        return false;
    }
    for (auto it = l.begin(); it != l.end(); ++it) {
        const std::string& k = it.key();
        if (k != "target" && k != "component" && k != "method" && k != "args" && k != "dynamic") {
            PathScope keyScope(ctx, KeySegment(k));
            ctx.Error("unknown listener key '" + k + "'");
        }
    }
    return true;
}

// The target object, the type named by "component" (SceneObject when
// absent) and, for a component type, the object's first component of it.
bool BindTarget(const Json& l, ReadContext& ctx, PersistentCall& call, std::string& typeName) {
    const std::string target = l["target"].get<std::string>();
    SceneObject* go = ctx.ResolveObject(target);
    if (!go) {
        PathScope s(ctx, ".target");
        ctx.Error("no object '" + target + "'");
        return false;
    }
    call.targetObject = Ref<SceneObject>(go);
    typeName = "SceneObject";
    if (l.contains("component")) {
        if (!l["component"].is_string()) {
            PathScope s(ctx, ".component");
            ctx.Error("\"component\" must be a type name");
            return false;
        }
        typeName = l["component"].get<std::string>();
    }
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        PathScope s(ctx, ".component");
        ctx.Error("unknown component type '" + typeName + "'");
        return false;
    }
    call.type = type;
    if (!type->isComponent) return true;
    for (const auto& c : go->Components()) {
        if (type->isInstance(*c)) {
            call.targetComponent = Ref<Component>(c.get());
            return true;
        }
    }
    PathScope s(ctx, ".component");
    ctx.Error("object '" + target + "' has no " + typeName);
    return false;
}

// "args" (a list, empty when absent) and "dynamic" (only for an event with an
// argument to pass on).
bool ReadArguments(const Json& l, int eventArity, ReadContext& ctx, PersistentCall& call, Json& args) {
    args = l.contains("args") ? l["args"] : Json::array();
    if (!args.is_array()) {
        PathScope s(ctx, ".args");
        ctx.Error("\"args\" must be a list");
        return false;
    }
    call.dynamicArgument = l.contains("dynamic") && l["dynamic"].is_boolean() && l["dynamic"].get<bool>();
    if (call.dynamicArgument && eventArity != 1) {
        PathScope s(ctx, ".dynamic");
        ctx.Error("this event has no argument to pass on");
        return false;
    }
    return true;
}

// Reads arguments without reporting: a mismatch means "try the next overload".
class QuietContext final : public ReadContext {
public:
    explicit QuietContext(ReadContext& outer) : outer_(outer) {}
    void Error(const std::string&) override { failed = true; }
    SceneObject* ResolveObject(const std::string& r) override { return outer_.ResolveObject(r); }
    Component* ResolveComponentId(const std::string& id) override { return outer_.ResolveComponentId(id); }
    bool failed = false;

private:
    ReadContext& outer_;
};

bool ParseArguments(const MethodInfo& m, const Json& args, ReadContext& ctx, std::vector<Value>& values) {
    QuietContext quiet(ctx);
    for (std::size_t a = 0; a < args.size(); ++a) {
        Value v;
        const bool ok = m.params[a].parse(args[a], v, quiet) && !quiet.failed;
        values.push_back(std::move(v));
        if (!ok) return false;
    }
    return true;
}

// The first overload of the method (on the type or its bases) that takes the
// arguments; a dynamic listener takes the event's one argument instead.
bool BindMethod(const std::string& typeName, const std::string& methodName, const Json& args, ReadContext& ctx,
                PersistentCall& call) {
    const std::size_t wantArgs = call.dynamicArgument ? 1 : args.size();
    auto candidates = call.type->FindMethods(methodName);
    if (candidates.empty()) {
        PathScope s(ctx, ".method");
        ctx.Error(typeName + " has no method '" + methodName + "' that scenes can call");
        return false;
    }
    for (auto& [m, owner] : candidates) {
        if (m->params.size() != wantArgs) continue;
        std::vector<Value> values;
        if (!call.dynamicArgument && !ParseArguments(*m, args, ctx, values)) continue;
        call.method = m;
        call.type = owner;
        call.args = std::move(values);
        return true;
    }
    PathScope s(ctx, ".args");
    ctx.Error("no overload of " + typeName + "." + methodName + " takes these " + std::to_string(wantArgs) +
              " argument(s)");
    return false;
}

bool ReadPersistentCall(const Json& l, ReadContext& ctx, int eventArity, PersistentCall& call) {
    if (!HasListenerShape(l, ctx)) return false;
    std::string typeName;
    if (!BindTarget(l, ctx, call, typeName)) return false;
    Json args;
    if (!ReadArguments(l, eventArity, ctx, call, args)) return false;
    return BindMethod(typeName, l["method"].get<std::string>(), args, ctx, call);
}

}  // namespace

void ReadPersistentCalls(std::vector<PersistentCall>& out, const Json& j, ReadContext& ctx, int eventArity) {
    if (!j.is_array()) {
        ReportType(ctx, "a list of listeners", j);
        return;
    }
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        PathScope scope(ctx, IndexSegment(i));
        PersistentCall call;
        if (ReadPersistentCall(j[i], ctx, eventArity, call)) out.push_back(std::move(call));
    }
}

}  // namespace detail
}  // namespace platform
