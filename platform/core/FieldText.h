#pragma once
// The text form of a reflected field's current value, for tools that observe
// a running game by field name (`tavrel run --watch PATH:Component.field`).
// FieldText<T>::Append writes the value to the end of `out` without heap
// allocation once `out` has grown to the value's size: numbers through
// to_chars, texts and names copied. Kinds without a text form (scene events,
// assets) have kSupported = false; their fields cannot be observed.
//
//   bool "true"/"false"; numbers shortest round-trip ("0.5", "240");
//   enums by registered name (the number when unnamed); vectors, quaternions
//   and colours "(x, y, z)" with two decimals; object and component
//   references by object name, or "none"; lists "[a, b]"; registered records
//   "{field: value, ...}" (see Reflection.h).
#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

namespace platform {

template <class T, class = void>
struct FieldText {
    static constexpr bool kSupported = false;
};

namespace detail {
template <class N>
void AppendNumber(N value, std::string& out) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}
void AppendFixed2(float value, std::string& out);
void AppendFloats(const float* values, std::size_t n, std::string& out);
void AppendEnumText(std::type_index type, std::int64_t value, std::string& out);
void AppendObjectName(const SceneObject* object, std::string& out);
}  // namespace detail

template <>
struct FieldText<bool> {
    static constexpr bool kSupported = true;
    static void Append(bool value, std::string& out) { out += value ? "true" : "false"; }
};

template <class T>
struct FieldText<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool kSupported = true;
    static void Append(T value, std::string& out) { detail::AppendNumber(value, out); }
};

template <class E>
struct FieldText<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool kSupported = true;
    static void Append(E value, std::string& out) {
        detail::AppendEnumText(std::type_index(typeid(E)), static_cast<std::int64_t>(value), out);
    }
};

template <>
struct FieldText<std::string> {
    static constexpr bool kSupported = true;
    static void Append(const std::string& value, std::string& out) { out += value; }
};

template <>
struct FieldText<Vector2> {
    static constexpr bool kSupported = true;
    static void Append(const Vector2& v, std::string& out) { detail::AppendFloats(&v.x, 2, out); }
};
template <>
struct FieldText<Vector3> {
    static constexpr bool kSupported = true;
    static void Append(const Vector3& v, std::string& out) { detail::AppendFloats(&v.x, 3, out); }
};
template <>
struct FieldText<Vector4> {
    static constexpr bool kSupported = true;
    static void Append(const Vector4& v, std::string& out) { detail::AppendFloats(&v.x, 4, out); }
};
template <>
struct FieldText<Quaternion> {
    static constexpr bool kSupported = true;
    static void Append(const Quaternion& q, std::string& out) {
        const float v[4] = {q.x, q.y, q.z, q.w};
        detail::AppendFloats(v, 4, out);
    }
};
template <>
struct FieldText<Color> {
    static constexpr bool kSupported = true;
    static void Append(const Color& c, std::string& out) {
        const float v[4] = {c.r, c.g, c.b, c.a};
        detail::AppendFloats(v, 4, out);
    }
};
template <>
struct FieldText<LayerMask> {
    static constexpr bool kSupported = true;
    static void Append(const LayerMask& mask, std::string& out) { detail::AppendNumber(mask.value, out); }
};

template <>
struct FieldText<Ref<SceneObject>> {
    static constexpr bool kSupported = true;
    static void Append(const Ref<SceneObject>& ref, std::string& out) { detail::AppendObjectName(ref.Get(), out); }
};
template <class T>
struct FieldText<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr bool kSupported = true;
    static void Append(const Ref<T>& ref, std::string& out) {
        const T* target = ref.Get();
        detail::AppendObjectName(target ? &static_cast<const Component*>(target)->GetSceneObject() : nullptr, out);
    }
};

template <class T>
struct FieldText<std::vector<T>, std::enable_if_t<FieldText<T>::kSupported>> {
    static constexpr bool kSupported = true;
    static void Append(const std::vector<T>& list, std::string& out) {
        out += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) out += ", ";
            FieldText<T>::Append(list[i], out);
        }
        out += ']';
    }
};

}  // namespace platform
