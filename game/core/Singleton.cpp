/*
 * Gives a singleton type its name for log lines and created objects, preferring the registered
 * name over the demangled one.
 */
#include "game/core/Singleton.h"

#include "platform/core/Reflection.h"

namespace game::detail {

std::string SingletonTypeName(const std::type_info& type) {
    if (const platform::TypeInfo* info = platform::TypeRegistry::Find(std::type_index(type))) return info->name;
    return platform::detail::DemangledName(type);
}

}  // namespace game::detail
