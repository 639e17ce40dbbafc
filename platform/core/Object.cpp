#include "platform/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

namespace platform {
namespace {
std::atomic<std::int64_t> gNextId{1};
}

namespace detail {
std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : type.name();
    std::free(name);
    // Names read better without their namespaces (outside template arguments).
    int depth = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '<' || out[i] == '(') ++depth;
        if (out[i] == '>' || out[i] == ')') --depth;
        if (depth == 0 && out[i] == ':' && out[i + 1] == ':') cut = i + 2;
    }
    return out.substr(cut);
}
}  // namespace detail

Object::Object() : life_(std::make_shared<detail::Life>()), id_(gNextId.fetch_add(1)) {}

Object::~Object() { life_->alive = false; }

void ThrowMissingReference(const std::type_info& type, bool wasSet) {
    const std::string name = detail::DemangledName(type);
    if (wasSet) {
        throw MissingReferenceError("MissingReferenceError: the object of type '" + name +
                                    "' has been destroyed but it is still being accessed");
    }
    throw MissingReferenceError("MissingReferenceError: a reference of type '" + name + "' is not assigned");
}

}  // namespace platform
