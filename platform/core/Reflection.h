#pragma once
// The reflection registry: component and record types by name, with their
// fields (read from scene files) and their methods (callable from scene events
// and animation events).
//
//   void ActivityManager::Describe(TypeBuilder<ActivityManager>& t) {
//       t.Field("Activity", &ActivityManager::Activity);
//       t.Method("NextActivity", &ActivityManager::NextActivity);
//   }
//   TAVREL_REGISTER_COMPONENT(ActivityManager)
//
// Scene files can reach only what is registered. Field kinds: bool, integers,
// float, double, string, registered enums (by name or number), vectors,
// quaternions (Euler degrees), colours, layer masks (names or bits), lists,
// registered plain records, references to objects and components, assets
// (by name) and scene events. Other services add kinds by specialising
// FieldTraits<T>.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/FieldText.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ProjectSettings.h"
#include "platform/math/Math.h"

namespace platform {

using Json = nlohmann::json;

// Reading context supplied by the scene loader: error reporting at the current
// JSON path and resolution of object references.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Reports a problem at the current JSON path.
    virtual void Error(const std::string& message) = 0;
    // Resolves a reference text ("Path/To/Object" or "#id"); nullptr when it
    // does not resolve (the caller reports).
    virtual SceneObject* ResolveObject(const std::string& ref) = 0;
    // Resolves "#id" of a component; nullptr when unknown.
    virtual Component* ResolveComponentId(const std::string& id) = 0;
    void Push(std::string segment) { path_.push_back(std::move(segment)); }
    void Pop() { path_.pop_back(); }
    std::string Path() const;

private:
    std::vector<std::string> path_;
};

// RAII path segment.
class PathScope {
public:
    PathScope(ReadContext& ctx, std::string segment) : ctx_(ctx) { ctx_.Push(std::move(segment)); }
    ~PathScope() { ctx_.Pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    ReadContext& ctx_;
};
std::string KeySegment(const std::string& key);
std::string IndexSegment(std::size_t index);

// A constant argument or a dynamic argument of a scene-event call.
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string, Ref<SceneObject>, Ref<Component>,
                           std::shared_ptr<Asset>>;

// ------------------------------------------------------------------ enums

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, std::int64_t>> values;
};
class EnumRegistry {
public:
    template <class E>
    static void Register(std::string name, std::vector<std::pair<std::string, E>> values) {
        EnumInfo info{std::move(name), {}};
        for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<std::int64_t>(v));
        Map()[std::type_index(typeid(E))] = std::move(info);
    }
    static const EnumInfo* Find(std::type_index type);

private:
    static std::map<std::type_index, EnumInfo>& Map();
};
bool ReadEnumValue(const EnumInfo* info, const Json& j, std::int64_t& out, ReadContext& ctx);

// ------------------------------------------------------------------ types

struct TypeInfo;

struct FieldInfo {
    std::string name;
    std::function<void(void* self, const Json& value, ReadContext& ctx)> read;
    // Appends the current value's text to `out` (see FieldText.h); unset for
    // kinds without a text form and for custom-read fields without a getter.
    std::function<void(const void* self, std::string& out)> text = {};
};

struct ParamInfo {
    std::function<bool(const Json& j, Value& out, ReadContext& ctx)> parse;
};

struct MethodInfo {
    std::string name;
    std::vector<ParamInfo> params;
    std::function<void(void* self, const std::vector<Value>& args)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    bool isComponent = false;
    std::uint32_t callbackMask = 0;
    std::function<std::unique_ptr<Component>()> create;        // components
    std::function<void*(Component*)> fromComponent;            // components: dynamic cast
    std::function<bool(const Component&)> isInstance;           // components
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::type_index> bases;

    // Searches this type, then its bases. `owner` receives the declaring type.
    const FieldInfo* FindField(const std::string& field, const TypeInfo** owner = nullptr) const;
    std::vector<std::pair<const MethodInfo*, const TypeInfo*>> FindMethods(const std::string& method) const;
    // The pointer to pass as `self` to this type's fields and methods.
    void* SelfOf(Component& c) const { return fromComponent ? fromComponent(&c) : nullptr; }
};

// Types register from static initialisers, where nothing can report yet, so a
// refused registration is recorded and read by whoever starts the program
// (RegistrationErrors). A name names one type and a type has one name: a second
// type under a taken name, or a second name for a registered type, is refused
// and the first registration stays as it was.
class TypeRegistry {
public:
    // Returns the registered entry, or, when refused, an entry reachable from
    // nowhere (so a Describe that follows still has something to fill).
    static TypeInfo& Add(TypeInfo info);
    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* Find(std::type_index type);
    static std::vector<const TypeInfo*> All();
    // One message per refused registration, naming both types, in the order
    // they were refused.
    static const std::vector<std::string>& RegistrationErrors();

private:
    struct Tables;
    static Tables& Get();
};

// ------------------------------------------------------------------ field traits

template <class T, class = void>
struct FieldTraits;  // undefined: an unsupported field kind fails to compile

template <class T>
void ReadField(T& out, const Json& j, ReadContext& ctx) {
    FieldTraits<T>::Read(out, j, ctx);
}

void ReportType(ReadContext& ctx, const char* expected, const Json& j);

template <>
struct FieldTraits<bool> {
    static void Read(bool& out, const Json& j, ReadContext& ctx) {
        if (j.is_boolean()) out = j.get<bool>();
        else ReportType(ctx, "true or false", j);
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(T& out, const Json& j, ReadContext& ctx) {
        if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
                ctx.Error("the number " + std::to_string(v) + " is out of range");
                return;
            }
            out = static_cast<T>(v);
        } else {
            ReportType(ctx, "a whole number", j);
        }
    }
};

// A float field refuses a number a float cannot hold: converting 1e308 would
// give infinity (undefined behaviour, in fact), never what the author meant.
bool FitsFloat(const Json& j);
std::string FloatRangeMessage(const Json& j);  // "1e+308 is out of range for a float"

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(T& out, const Json& j, ReadContext& ctx) {
        if (!j.is_number()) ReportType(ctx, "a number", j);
        else if (std::is_same_v<T, float> && !FitsFloat(j)) ctx.Error(FloatRangeMessage(j));
        else out = j.get<T>();
    }
};

template <>
struct FieldTraits<std::string> {
    static void Read(std::string& out, const Json& j, ReadContext& ctx) {
        if (j.is_string()) out = j.get<std::string>();
        else ReportType(ctx, "a text", j);
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& out, const Json& j, ReadContext& ctx) {
        std::int64_t v = 0;
        if (ReadEnumValue(EnumRegistry::Find(std::type_index(typeid(E))), j, v, ctx)) out = static_cast<E>(v);
    }
};

bool ReadFloats(const Json& j, float* out, std::size_t n, ReadContext& ctx);

template <>
struct FieldTraits<Vector2> {
    static void Read(Vector2& out, const Json& j, ReadContext& ctx) {
        float v[2];
        if (ReadFloats(j, v, 2, ctx)) out = Vector2(v[0], v[1]);
    }
};
template <>
struct FieldTraits<Vector3> {
    static void Read(Vector3& out, const Json& j, ReadContext& ctx) {
        float v[3];
        if (ReadFloats(j, v, 3, ctx)) out = Vector3(v[0], v[1], v[2]);
    }
};
template <>
struct FieldTraits<Vector4> {
    static void Read(Vector4& out, const Json& j, ReadContext& ctx) {
        float v[4];
        if (ReadFloats(j, v, 4, ctx)) out = Vector4(v[0], v[1], v[2], v[3]);
    }
};
// Euler degrees [x, y, z].
template <>
struct FieldTraits<Quaternion> {
    static void Read(Quaternion& out, const Json& j, ReadContext& ctx) {
        float v[3];
        if (ReadFloats(j, v, 3, ctx)) out = Euler(Vector3(v[0], v[1], v[2]));
    }
};
// [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static void Read(Color& out, const Json& j, ReadContext& ctx);
};
// A number of bits or a list of layer names.
template <>
struct FieldTraits<LayerMask> {
    static void Read(LayerMask& out, const Json& j, ReadContext& ctx);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(std::vector<T>& out, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) {
            ReportType(ctx, "a list", j);
            return;
        }
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, IndexSegment(i));
            ReadField(out[i], j[i], ctx);
        }
    }
};

// Object and component references: "Path/To/Object", "#id", or null.
void ReadObjectRef(Ref<SceneObject>& out, const Json& j, ReadContext& ctx);
Component* ReadComponentRef(const Json& j, ReadContext& ctx, const std::type_info& type,
                            const std::function<Component*(SceneObject&)>& pick);

template <>
struct FieldTraits<Ref<SceneObject>> {
    static void Read(Ref<SceneObject>& out, const Json& j, ReadContext& ctx) { ReadObjectRef(out, j, ctx); }
};
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(Ref<T>& out, const Json& j, ReadContext& ctx) {
        Component* c = ReadComponentRef(j, ctx, typeid(T), [](SceneObject& go) -> Component* {
            return go.GetComponent<T>();
        });
        if (c) out = Ref<T>(dynamic_cast<T*>(c));
        else if (j.is_null()) out.Reset();
    }
};

// Assets by name.
std::shared_ptr<Asset> ReadAsset(const Json& j, ReadContext& ctx, std::type_index type);
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(std::shared_ptr<T>& out, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        out = std::dynamic_pointer_cast<T>(ReadAsset(j, ctx, std::type_index(typeid(T))));
    }
};

// Plain records registered with TAVREL_REGISTER_RECORD.
void ReadRecord(void* self, const TypeInfo* info, const Json& j, ReadContext& ctx, const char* typeName);
template <class T>
concept DescribedRecord = requires(T& t) { T::Describe; } && !std::is_base_of_v<Component, T>;
template <class T>
struct FieldTraits<T, std::enable_if_t<DescribedRecord<T>>> {
    static void Read(T& out, const Json& j, ReadContext& ctx) {
        ReadRecord(&out, TypeRegistry::Find(std::type_index(typeid(T))), j, ctx, typeid(T).name());
    }
};
// "{Index: 0, Activity: Act1}": the record's own fields that have a text form.
void AppendRecordText(const TypeInfo* info, const void* self, std::string& out);
template <class T>
struct FieldText<T, std::enable_if_t<DescribedRecord<T>>> {
    static constexpr bool kSupported = true;
    static void Append(const T& value, std::string& out) {
        AppendRecordText(TypeRegistry::Find(std::type_index(typeid(T))), &value, out);
    }
};

// ------------------------------------------------------------------ method arguments

template <class A, class = void>
struct ArgTraits;

template <>
struct ArgTraits<bool> {
    static bool Parse(const Json& j, Value& out, ReadContext&) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
    static bool From(const Value& v) { return std::holds_alternative<bool>(v) && std::get<bool>(v); }
    static Value To(bool b) { return b; }
};
template <class T>
struct ArgTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Parse(const Json& j, Value& out, ReadContext&) {
        if (!j.is_number_integer()) return false;
        out = j.get<std::int64_t>();
        return true;
    }
    static T From(const Value& v) {
        if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<T>(*i);
        if (auto* d = std::get_if<double>(&v)) return static_cast<T>(*d);
        return T{};
    }
    static Value To(T v) { return static_cast<std::int64_t>(v); }
};
template <class T>
struct ArgTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Parse(const Json& j, Value& out, ReadContext&) {
        if (!j.is_number() || (std::is_same_v<T, float> && !FitsFloat(j))) return false;
        out = j.get<double>();
        return true;
    }
    static T From(const Value& v) {
        if (auto* d = std::get_if<double>(&v)) return static_cast<T>(*d);
        if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<T>(*i);
        return T{};
    }
    static Value To(T v) { return static_cast<double>(v); }
};
template <>
struct ArgTraits<std::string> {
    static bool Parse(const Json& j, Value& out, ReadContext&) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    }
    static std::string From(const Value& v) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        return {};
    }
    static Value To(const std::string& s) { return s; }
};
template <class E>
struct ArgTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Parse(const Json& j, Value& out, ReadContext& ctx) {
        std::int64_t v = 0;
        if (!ReadEnumValue(EnumRegistry::Find(std::type_index(typeid(E))), j, v, ctx)) return false;
        out = v;
        return true;
    }
    static E From(const Value& v) { return static_cast<E>(ArgTraits<std::int64_t>::From(v)); }
    static Value To(E e) { return static_cast<std::int64_t>(e); }
};
template <>
struct ArgTraits<SceneObject*> {
    static bool Parse(const Json& j, Value& out, ReadContext& ctx);
    static SceneObject* From(const Value& v) {
        if (auto* r = std::get_if<Ref<SceneObject>>(&v)) return r->Checked();
        return nullptr;
    }
    static Value To(SceneObject* g) { return Ref<SceneObject>(g); }
};
template <class T>
struct ArgTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Parse(const Json& j, Value& out, ReadContext& ctx) {
        if (j.is_null()) {
            out = Ref<Component>();
            return true;
        }
        Component* c = ReadComponentRef(j, ctx, typeid(T), [](SceneObject& go) -> Component* {
            return go.GetComponent<T>();
        });
        if (!c) return false;
        out = Ref<Component>(c);
        return true;
    }
    static T* From(const Value& v) {
        if (auto* r = std::get_if<Ref<Component>>(&v)) {
            if (!r->WasSet()) return nullptr;
            return dynamic_cast<T*>(r->Checked());
        }
        return nullptr;
    }
    static Value To(T* c) { return Ref<Component>(c); }
};
template <class T>
struct ArgTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static bool Parse(const Json& j, Value& out, ReadContext& ctx) {
        auto a = ReadAsset(j, ctx, std::type_index(typeid(T)));
        if (!a) return false;
        out = a;
        return true;
    }
    static std::shared_ptr<T> From(const Value& v) {
        if (auto* a = std::get_if<std::shared_ptr<Asset>>(&v)) return std::dynamic_pointer_cast<T>(*a);
        return nullptr;
    }
    static Value To(const std::shared_ptr<T>& a) { return std::shared_ptr<Asset>(a); }
};
template <class A>
using ArgOf = ArgTraits<std::remove_cvref_t<A>>;

// ------------------------------------------------------------------ builder

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Field(const std::string& name, M C::*member) {
        FieldInfo field{name, [member](void* self, const Json& j, ReadContext& ctx) {
                            ReadField(static_cast<T*>(self)->*member, j, ctx);
                        }};
        if constexpr (FieldText<M>::kSupported) {
            field.text = [member](const void* self, std::string& out) {
                FieldText<M>::Append(static_cast<const T*>(self)->*member, out);
            };
        }
        info_.fields.push_back(std::move(field));
        return *this;
    }
    // A field read by a custom function (derived values, validation).
    TypeBuilder& FieldWith(const std::string& name, std::function<void(T&, const Json&, ReadContext&)> read) {
        info_.fields.push_back(FieldInfo{name, [read](void* self, const Json& j, ReadContext& ctx) {
                                             read(*static_cast<T*>(self), j, ctx);
                                         }});
        return *this;
    }
    // The same, with the value observable through `get` (see FieldText.h).
    template <class Get>
    TypeBuilder& FieldWith(const std::string& name, std::function<void(T&, const Json&, ReadContext&)> read, Get get) {
        using V = std::remove_cvref_t<std::invoke_result_t<Get, const T&>>;
        static_assert(FieldText<V>::kSupported, "the getter's value has no text form");
        FieldWith(name, std::move(read));
        info_.fields.back().text = [get](const void* self, std::string& out) {
            FieldText<V>::Append(get(*static_cast<const T*>(self)), out);
        };
        return *this;
    }

    template <class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Method(const std::string& name, R (C::*fn)(A...)) {
        AddMethod<R, A...>(name, [fn](T* self, auto&&... a) { (self->*fn)(std::forward<decltype(a)>(a)...); });
        return *this;
    }
    template <class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Method(const std::string& name, R (C::*fn)(A...) const) {
        AddMethod<R, A...>(name, [fn](T* self, auto&&... a) { (self->*fn)(std::forward<decltype(a)>(a)...); });
        return *this;
    }

    // Inherit the fields and methods registered for a base class.
    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Base() {
        info_.bases.push_back(std::type_index(typeid(B)));
        return *this;
    }

private:
    template <class R, class... A, class F>
    void AddMethod(const std::string& name, F call) {
        MethodInfo m;
        m.name = name;
        (m.params.push_back(ParamInfo{[](const Json& j, Value& out, ReadContext& ctx) {
             return ArgOf<A>::Parse(j, out, ctx);
         }}),
         ...);
        m.invoke = [call](void* self, const std::vector<Value>& args) {
            Invoke<A...>(call, static_cast<T*>(self), args, std::index_sequence_for<A...>{});
        };
        info_.methods.push_back(std::move(m));
    }
    template <class... A, class F, std::size_t... I>
    static void Invoke(const F& call, T* self, const std::vector<Value>& args, std::index_sequence<I...>) {
        if (args.size() < sizeof...(A)) throw std::invalid_argument("too few arguments for a scene-event call");
        call(self, ArgOf<A>::From(args[I])...);
    }

    TypeInfo& info_;
};

namespace detail {
template <class T>
TypeInfo MakeComponentInfo(const std::string& name) {
    TypeInfo info;
    info.name = name;
    info.type = std::type_index(typeid(T));
    info.isComponent = true;
    info.callbackMask = CallbackMaskOf<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    info.fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    return info;
}
}  // namespace detail

template <class T>
TypeInfo& RegisterComponent(const std::string& name) {
    TypeInfo& info = TypeRegistry::Add(detail::MakeComponentInfo<T>(name));
    TypeBuilder<T> builder(info);
    if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
    return info;
}

template <class T>
TypeInfo& RegisterRecord(const std::string& name) {
    TypeInfo seed;
    seed.name = name;
    seed.type = std::type_index(typeid(T));
    TypeInfo& info = TypeRegistry::Add(std::move(seed));
    TypeBuilder<T> builder(info);
    T::Describe(builder);
    return info;
}

// Adds a component of a registered type by name; nullptr when unknown or abstract.
Component* AddComponentByName(SceneObject& go, const std::string& typeName);

}  // namespace platform

#define TAVREL_CONCAT_INNER(a, b) a##b
#define TAVREL_CONCAT(a, b) TAVREL_CONCAT_INNER(a, b)
// Registers a component type under its C++ name (at static initialisation).
#define TAVREL_REGISTER_COMPONENT(T)                                                                   \
    namespace {                                                                                        \
    const bool TAVREL_CONCAT(kRegistered_, __LINE__) = (::platform::RegisterComponent<T>(#T), true); \
    }
#define TAVREL_REGISTER_RECORD(T)                                                                   \
    namespace {                                                                                     \
    const bool TAVREL_CONCAT(kRegistered_, __LINE__) = (::platform::RegisterRecord<T>(#T), true); \
    }
// Registers an enum with its names: TAVREL_REGISTER_ENUM(Status, {{"Yes", Status::Yes}, ...})
#define TAVREL_REGISTER_ENUM(E, ...)                                                                        \
    namespace {                                                                                             \
    const bool TAVREL_CONCAT(kRegisteredEnum_, __LINE__) =                                                  \
        (::platform::EnumRegistry::Register<E>(#E, std::vector<std::pair<std::string, E>> __VA_ARGS__), true); \
    }
