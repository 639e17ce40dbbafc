#pragma once
// The description hook, without the registry and its JSON reader: a component
// or record header declares
//     static void Describe(TypeBuilder<T>& t);
// with only this header; the source file that defines Describe and registers
// the type includes platform/core/Reflection.h.
namespace platform {
template <class T>
class TypeBuilder;
}  // namespace platform
