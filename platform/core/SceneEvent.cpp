#include "platform/core/SceneEvent.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

namespace detail {
void ReportCallbackException(const Object* target, std::exception_ptr error) {
    Engine::ReportException(target, "callback", error);
}
}  // namespace detail

void PersistentCall::Call(const Value* dynamicValue) const {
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

void ReadPersistentCalls(std::vector<PersistentCall>& out, const Json& j, ReadContext& ctx, int eventArity) {
    if (!j.is_array()) {
        ReportType(ctx, "a list of listeners", j);
        return;
    }
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        PathScope scope(ctx, IndexSegment(i));
        const Json& l = j[i];
        if (!l.is_object() || !l.contains("target") || !l["target"].is_string() || !l.contains("method") ||
            !l["method"].is_string()) {
            ctx.Error("a listener needs \"target\" (an object) and \"method\"");
            continue;
        }
        for (auto it = l.begin(); it != l.end(); ++it) {
            const std::string& k = it.key();
            if (k != "target" && k != "component" && k != "method" && k != "args" && k != "dynamic") {
                PathScope keyScope(ctx, KeySegment(k));
                ctx.Error("unknown listener key '" + k + "'");
            }
        }
        PersistentCall call;
        const std::string target = l["target"].get<std::string>();
        SceneObject* go = ctx.ResolveObject(target);
        if (!go) {
            PathScope s(ctx, ".target");
            ctx.Error("no object '" + target + "'");
            continue;
        }
        call.targetObject = Ref<SceneObject>(go);
        std::string typeName = "SceneObject";
        if (l.contains("component")) {
            if (!l["component"].is_string()) {
                PathScope s(ctx, ".component");
                ctx.Error("\"component\" must be a type name");
                continue;
            }
            typeName = l["component"].get<std::string>();
        }
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) {
            PathScope s(ctx, ".component");
            ctx.Error("unknown component type '" + typeName + "'");
            continue;
        }
        call.type = type;
        if (type->isComponent) {
            Component* found = nullptr;
            for (const auto& c : go->Components()) {
                if (type->isInstance(*c)) {
                    found = c.get();
                    break;
                }
            }
            if (!found) {
                PathScope s(ctx, ".component");
                ctx.Error("object '" + target + "' has no " + typeName);
                continue;
            }
            call.targetComponent = Ref<Component>(found);
        }
        const std::string methodName = l["method"].get<std::string>();
        const Json args = l.contains("args") ? l["args"] : Json::array();
        if (!args.is_array()) {
            PathScope s(ctx, ".args");
            ctx.Error("\"args\" must be a list");
            continue;
        }
        call.dynamicArgument = l.contains("dynamic") && l["dynamic"].is_boolean() && l["dynamic"].get<bool>();
        if (call.dynamicArgument && eventArity != 1) {
            PathScope s(ctx, ".dynamic");
            ctx.Error("this event has no argument to pass on");
            continue;
        }
        const std::size_t wantArgs = call.dynamicArgument ? 1 : args.size();
        auto candidates = type->FindMethods(methodName);
        if (candidates.empty()) {
            PathScope s(ctx, ".method");
            ctx.Error(typeName + " has no method '" + methodName + "' that scenes can call");
            continue;
        }
        bool matched = false;
        for (auto& [m, owner] : candidates) {
            if (m->params.size() != wantArgs) continue;
            std::vector<Value> values;
            bool ok = true;
            if (!call.dynamicArgument) {
                // Parse quietly: a mismatch means "try the next overload".
                struct Quiet final : ReadContext {
                    ReadContext& outer;
                    bool failed = false;
                    explicit Quiet(ReadContext& o) : outer(o) {}
                    void Error(const std::string&) override { failed = true; }
                    SceneObject* ResolveObject(const std::string& r) override { return outer.ResolveObject(r); }
                    Component* ResolveComponentId(const std::string& id) override {
                        return outer.ResolveComponentId(id);
                    }
                } quiet(ctx);
                for (std::size_t a = 0; a < args.size() && ok; ++a) {
                    Value v;
                    ok = m->params[a].parse(args[a], v, quiet) && !quiet.failed;
                    values.push_back(std::move(v));
                }
            }
            if (!ok) continue;
            call.method = m;
            call.type = owner;
            call.args = std::move(values);
            matched = true;
            break;
        }
        if (!matched) {
            PathScope s(ctx, ".args");
            ctx.Error("no overload of " + typeName + "." + methodName + " takes these " + std::to_string(wantArgs) +
                      " argument(s)");
            continue;
        }
        out.push_back(std::move(call));
    }
}

}  // namespace detail
}  // namespace platform
