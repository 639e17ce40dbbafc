/*
 * Converts JSON values into C++ fields and keeps the tables that map names and C++ types to their
 * descriptions. Registration fills the tables through TypeRegistry::Add and
 * EnumRegistry::Register. When a record is read, ReadRecord looks up each key with FindField and
 * calls that field's reader, which leads back to the Read functions here. Problems are reported
 * through ReadContext at the current JSON path, which PathScope extends while a nested value is
 * read. Readers mostly report and carry on, so one pass can show several mistakes.
 */
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/net/Json.h"

namespace platform {

// Joins the open segments from outermost to innermost, so the text is right only while each Push
// is matched by a Pop; PathScope takes care of that.
std::string ReadContext::Path() const {
    std::string p = "$";
    for (const auto& s : path_) p += s;
    return p;
}

std::string KeySegment(const std::string& key) { return JsonKeySegment(key); }

std::string IndexSegment(std::size_t index) { return "[" + std::to_string(index) + "]"; }

bool FitsFloat(const Json& j) {
    if (!j.is_number()) return false;
    // The comparison is made in double, before any narrowing: 3e38 passes and 1e39 does not.
    // Infinity and NaN fail it too.
    if (j.is_number_float()) return std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
    // Every 64-bit integer is below FLT_MAX (3.4e38).
    return true;
}

std::string FloatRangeMessage(const Json& j) { return j.dump() + " is out of range for a float"; }

// type_name() gives the JSON kind, so a text in a bool field reads "expected true or false, found
// string".
void ReportType(ReadContext& ctx, const char* expected, const Json& j) {
    ctx.Error(std::string("expected ") + expected + ", found " + j.type_name());
}

// Fills `out` as it goes, so after a failure some elements may already be written. Callers read
// into a scratch array and use it only when this returns true.
bool ReadFloats(const Json& j, float* out, std::size_t n, ReadContext& ctx) {
    if (!j.is_array() || j.size() != n) {
        ctx.Error("expected a list of " + std::to_string(n) + " numbers");
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error("expected a list of " + std::to_string(n) + " numbers");
            return false;
        }
        if (!FitsFloat(j[i])) {
            // The index is added to the path only for a range error, where one element is at
            // fault; a wrong kind is reported against the whole list.
            PathScope scope(ctx, IndexSegment(i));
            ctx.Error(FloatRangeMessage(j[i]));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

void FieldTraits<Color>::Read(Color& out, const Json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Reads two hex digits starting at `at`: "1f" gives 1 * 16 + 15 = 31. Returns -1 if either
        // character is not a hex digit. It does no bounds check, so the length must be tested
        // first.
        auto hex = [&](std::size_t at) -> int {
            int v = 0;
            for (std::size_t k = at; k < at + 2; ++k) {
                const char c = s[k];
                v *= 16;
                if (c >= '0' && c <= '9') v += c - '0';
                else if (c >= 'a' && c <= 'f') v += c - 'a' + 10;
                else if (c >= 'A' && c <= 'F') v += c - 'A' + 10;
                else return -1;
            }
            return v;
        };
        // One '#' plus three or four pairs of digits. Any other length, or a bad digit further
        // down, ends at the shared error message.
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                // Alpha starts at 255, so the six-digit form is opaque. "#FF8000" runs the loop
                // for (7 - 1) / 2 = 3 pairs, giving 255, 128, 0 and the untouched 255, stored as
                // about 1, 0.502, 0, 1.
                int parts[4] = {0, 0, 0, 255};
                bool ok = true;
                for (std::size_t p = 0; p < (s.size() - 1) / 2; ++p) {
                    parts[p] = hex(1 + 2 * p);
                    if (parts[p] < 0) ok = false;
                }
                if (ok) {
                    out = Color{parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f};
                    return;
                }
            }
        }
        ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // A list of three leaves alpha at 1. The components are stored as given, without clamping
        // to 0..1.
        float v[4] = {0, 0, 0, 1};
        if (ReadFloats(j, v, j.size(), ctx)) out = Color{v[0], v[1], v[2], v[3]};
        return;
    }
    ctx.Error("expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
}

void FieldTraits<LayerMask>::Read(LayerMask& out, const Json& j, ReadContext& ctx) {
    if (j.is_number_integer()) {
        // Read as 64 bits so that the range can be tested before narrowing: 4294967295 selects all
        // layers, while -1 and 4294967296 are refused.
        const auto v = j.get<std::int64_t>();
        if (v < 0 || v > 0xFFFFFFFFLL) {
            ctx.Error("a layer mask must fit in 32 bits");
            return;
        }
        out.value = static_cast<std::uint32_t>(v);
        return;
    }
    if (j.is_array()) {
        // Built separately from `out`. A bad entry is reported under its own index and skipped,
        // and the remaining names still count. With the default layers, ["Default", "Water"] gives
        // 1 | 16 = 17; an empty list gives 0.
        LayerMask m;
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, IndexSegment(i));
            if (!j[i].is_string()) {
                ReportType(ctx, "a layer name", j[i]);
                continue;
            }
            const int layer = ProjectSettings::Current().NameToLayer(j[i].get<std::string>());
            if (layer < 0) {
                ctx.Error("unknown layer '" + Echo(j[i].get<std::string>()) + "'");
                continue;
            }
            m.value |= 1u << layer;
        }
        out = m;
        return;
    }
    ctx.Error("expected a layer mask: a list of layer names or a number");
}

// Null clears the reference on purpose, whereas a wrong kind or an unknown object is reported and
// leaves `out` as it was.
void ReadObjectRef(Ref<SceneObject>& out, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        out.Reset();
        return;
    }
    if (!j.is_string()) {
        ReportType(ctx, "an object reference (a path or \"#id\")", j);
        return;
    }
    SceneObject* go = ctx.ResolveObject(j.get<std::string>());
    if (!go) {
        ctx.Error("no object '" + Echo(j.get<std::string>()) + "'");
        return;
    }
    out = Ref<SceneObject>(go);
}

// Returns null both for a JSON null and after a reported error, so a caller that must tell them
// apart checks the JSON itself. `pick` searches an object for a component of the wanted type.
Component* ReadComponentRef(const Json& j, ReadContext& ctx, const std::type_info& type,
                            const std::function<Component*(SceneObject&)>& pick) {
    if (j.is_null()) return nullptr;
    std::string object;
    std::string component;
    if (j.is_string()) {
        object = j.get<std::string>();
    } else if (j.is_object() && j.contains("object") && j["object"].is_string()) {
        object = j["object"].get<std::string>();
        if (j.contains("component")) {
            if (!j["component"].is_string()) {
                ctx.Error("\"component\" must be a type name");
                return nullptr;
            }
            component = j["component"].get<std::string>();
        }
    } else {
        ReportType(ctx, "a component reference (a path, \"#id\" or {\"object\": path})", j);
        return nullptr;
    }
    const std::string wanted = detail::DemangledName(type);
    // A "#id" may belong to a component or to an object. Component ids are tried first; an id
    // unknown there falls through to ResolveObject, which receives the text with its '#'.
    if (!object.empty() && object[0] == '#') {
        if (Component* c = ctx.ResolveComponentId(object.substr(1))) {
            const TypeInfo* info = TypeRegistry::Find(std::type_index(type));
            // The id names one exact component, so its type has to be checked here. Records have
            // no isInstance, hence the test before calling it.
            if (info && info->isInstance && !info->isInstance(*c)) {
                ctx.Error("component '" + Echo(object) + "' is not a " + wanted);
                return nullptr;
            }
            if (!info && !pick(c->GetSceneObject())) {
                ctx.Error("component '" + Echo(object) + "' is not a " + wanted);
                return nullptr;
            }
            return c;
        }
    }
    SceneObject* go = ctx.ResolveObject(object);
    if (!go) {
        ctx.Error("no object '" + Echo(object) + "'");
        return nullptr;
    }
    if (!component.empty()) {
        // The name must be that of a registered component type; a record's name is refused with
        // the same message as an unknown one.
        const TypeInfo* info = TypeRegistry::Find(component);
        if (!info || !info->isComponent) {
            ctx.Error(UnknownComponentTypeMessage(component));
            return nullptr;
        }
        // isInstance is a dynamic cast, so a component derived from the named type matches as
        // well. The first match in the object's order wins.
        for (const auto& c : go->Components()) {
            if (info->isInstance(*c)) {
                if (!pick(*go)) break;
                return c.get();
            }
        }
        ctx.Error("object '" + Echo(object) + "' has no " + component);
        return nullptr;
    }
    Component* c = pick(*go);
    if (!c) ctx.Error("object '" + Echo(object) + "' has no " + wanted);
    return c;
}

// Returns null after reporting an error. The loader is checked first so that an unsupported kind
// of asset gets its own message instead of a failed load.
std::shared_ptr<Asset> ReadAsset(const Json& j, ReadContext& ctx, std::type_index type) {
    if (!j.is_string()) {
        ReportType(ctx, "an asset name", j);
        return nullptr;
    }
    std::string error;
    const std::string name = j.get<std::string>();
    if (!Assets::HasLoader(type)) {
        ctx.Error("assets of this kind cannot be loaded ('" + Echo(name) + "')");
        return nullptr;
    }
    auto asset = Assets::LoadAny(type, name, error);
    if (!asset) ctx.Error("asset '" + Echo(name) + "': " + error);
    return asset;
}

// Keys missing from the JSON leave their fields at the values they already had. An unknown key is
// reported and the rest are still read.
void ReadRecord(void* self, const TypeInfo* info, const Json& j, ReadContext& ctx, const char* typeName) {
    if (!info) {
        ctx.Error(std::string("record type is not registered: ") + typeName);
        return;
    }
    if (!j.is_object()) {
        ReportType(ctx, ("a " + info->name + " record").c_str(), j);
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        PathScope scope(ctx, KeySegment(it.key()));
        const FieldInfo* f = info->FindField(it.key());
        if (!f) {
            ctx.Error(UnknownFieldMessage(it.key(), info->name));
            continue;
        }
        f->read(self, it.value(), ctx);
    }
}

// ------------------------------------------------------------------ enums

const EnumInfo* EnumRegistry::Find(std::type_index type) {
    auto it = Map().find(type);
    return it == Map().end() ? nullptr : &it->second;
}

// A function-local static, because enums register from static initialisers in other files, whose
// order is not fixed.
std::map<std::type_index, EnumInfo>& EnumRegistry::Map() {
    static std::map<std::type_index, EnumInfo> m;
    return m;
}

// `out` is meaningful only when this returns true, since a number is stored before it is checked.
// A registered enum accepts only its listed values; an unregistered one accepts any whole number
// but no names. Names must match exactly, including case.
bool ReadEnumValue(const EnumInfo* info, const Json& j, std::int64_t& out, ReadContext& ctx) {
    if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
        if (info) {
            for (auto& [n, v] : info->values)
                if (v == out) return true;
            ctx.Error(std::to_string(out) + " is not a value of " + info->name);
            return false;
        }
        return true;
    }
    if (j.is_string()) {
        if (!info) {
            ctx.Error("this enumeration is not registered; use a number");
            return false;
        }
        for (auto& [n, v] : info->values) {
            if (n == j.get<std::string>()) {
                out = v;
                return true;
            }
        }
        ctx.Error("'" + Echo(j.get<std::string>()) + "' is not a value of " + info->name);
        return false;
    }
    ReportType(ctx, "an enumeration value (a name or a number)", j);
    return false;
}

// ------------------------------------------------------------------ registry

struct TypeRegistry::Tables {
    // Owns the accepted entries. byType points to the same objects, so an entry must not be
    // removed from one map alone.
    std::map<std::string, std::unique_ptr<TypeInfo>> byName;
    std::map<std::type_index, TypeInfo*> byType;
    // Refused entries stay alive (and unreachable) until exit: the
    // registration that made one still holds a reference to it.
    std::vector<std::unique_ptr<TypeInfo>> refused;
    std::vector<std::string> errors;
};

TypeRegistry::Tables& TypeRegistry::Get() {
    static Tables t;
    return t;
}

namespace {
std::string KindOf(const TypeInfo& info) { return info.isComponent ? "component" : "type"; }

// With namespaces: two types that clash on a registered name usually differ
// only there.
std::string QualifiedName(std::type_index type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, which is copied into `out` before being freed.
    // If it fails, the mangled name is used, and freeing null does nothing.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : type.name();
    std::free(name);
    return out;
}
}  // namespace

// Tests the name first and then the type, so a repeat of the same pair is reported as a double
// registration. Registering one type as "Door" and then as "Gate" refuses the second, and lookups
// by "Gate" find nothing. The caller always gets an entry it can fill.
TypeInfo& TypeRegistry::Add(TypeInfo info) {
    Tables& t = Get();
    std::string error;
    if (auto taken = t.byName.find(info.name); taken != t.byName.end()) {
        const TypeInfo& first = *taken->second;
        if (first.type == info.type) {
            error = "the " + KindOf(info) + " " + QualifiedName(info.type) + " is registered twice as '" +
                    info.name + "'; the second registration is ignored";
        } else {
            error = "the " + KindOf(info) + " name '" + info.name + "' is taken by " +
                    QualifiedName(first.type) + "; " + QualifiedName(info.type) +
                    " is not registered under it";
        }
    } else if (auto named = t.byType.find(info.type); named != t.byType.end()) {
        error = "the " + KindOf(info) + " " + QualifiedName(info.type) + " is registered as '" +
                named->second->name + "'; it cannot also be registered as '" + info.name + "'";
    }
    // The messages above read `info`, so they have to be built before it is moved from here.
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    // The entry lives on the heap and keeps its address when the pointer moves into a table or
    // more types are added. References returned to callers and pointers in byType depend on that.
    TypeInfo* raw = owned.get();
    if (!error.empty()) {
        t.errors.push_back(std::move(error));
        t.refused.push_back(std::move(owned));
        return *raw;
    }
    t.byType[raw->type] = raw;
    t.byName[raw->name] = std::move(owned);
    return *raw;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    const Tables& t = Get();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    const Tables& t = Get();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    // The map is ordered by name, so the result is sorted by registered name, not by order of
    // registration.
    std::vector<const TypeInfo*> out;
    for (auto& [n, info] : Get().byName) out.push_back(info.get());
    return out;
}

const std::vector<std::string>& TypeRegistry::RegistrationErrors() { return Get().errors; }

// The type's own fields come first, so a field here hides one of the same name in a base. Bases
// are then searched depth first, in the order they were declared. `owner` is written only when a
// field is found.
const FieldInfo* TypeInfo::FindField(const std::string& field, const TypeInfo** owner) const {
    for (const auto& f : fields) {
        if (f.name == field) {
            if (owner) *owner = this;
            return &f;
        }
    }
    for (const auto& b : bases) {
        // Bases are stored as type indexes and looked up at each search, so a base may register
        // after the types that name it. One that is not registered is skipped.
        if (const TypeInfo* base = TypeRegistry::Find(b)) {
            if (const FieldInfo* f = base->FindField(field, owner)) return f;
        }
    }
    return nullptr;
}

// Unlike FindField, this does not stop at the first match: overloads and base methods of the same
// name are all returned, the type's own first. Each is paired with its declaring type, whose
// SelfOf gives the pointer to invoke it with. The method pointers go into that type's vector, so
// adding methods later would invalidate them.
std::vector<std::pair<const MethodInfo*, const TypeInfo*>> TypeInfo::FindMethods(const std::string& method) const {
    std::vector<std::pair<const MethodInfo*, const TypeInfo*>> out;
    for (const auto& m : methods)
        if (m.name == method) out.emplace_back(&m, this);
    for (const auto& b : bases) {
        if (const TypeInfo* base = TypeRegistry::Find(b)) {
            auto more = base->FindMethods(method);
            out.insert(out.end(), more.begin(), more.end());
        }
    }
    return out;
}

Component* AddComponentByName(SceneObject& go, const std::string& typeName) {
    const TypeInfo* info = TypeRegistry::Find(typeName);
    // `create` is unset for abstract types and for those without a default constructor, as well as
    // for records.
    if (!info || !info->isComponent || !info->create) return nullptr;
    return &go.AddComponentInternal(info->create(), info->callbackMask);
}

// Reports nothing itself when it returns false, unlike ReadObjectRef. Null is accepted and stored
// as an empty reference, so an argument can be deliberately no object.
bool ArgTraits<SceneObject*>::Parse(const Json& j, Value& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = Ref<SceneObject>();
        return true;
    }
    if (!j.is_string()) return false;
    SceneObject* go = ctx.ResolveObject(j.get<std::string>());
    if (!go) return false;
    out = Ref<SceneObject>(go);
    return true;
}

}  // namespace platform
