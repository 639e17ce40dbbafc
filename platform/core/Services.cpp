#include "platform/core/Services.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <cxxabi.h>


namespace platform {

MissingServiceError::MissingServiceError(const std::string& typeName)
    : std::logic_error("The engine has no service " + typeName +
                       "; whoever owns the engine must create it before it is used"),
      typeName_(typeName) {}

DuplicateServiceError::DuplicateServiceError(const std::string& typeName)
    : std::logic_error("The engine already has a service " + typeName) {}

namespace detail {

namespace {
std::atomic<std::uint64_t> gNextGeneration{1};  // 0 is what an empty handle cache holds
}

std::size_t NextServiceTypeId() {
    static std::atomic<std::size_t> next{0};  // only ever counts up: ids are per type, not per run
    return next.fetch_add(1, std::memory_order_relaxed);
}

// With its namespace: services of different layers may share a short name.
std::string ServiceTypeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : type.name();
    std::free(name);
    return out;
}

std::uint64_t NextGeneration() noexcept { return gNextGeneration.fetch_add(1, std::memory_order_relaxed); }

}  // namespace detail

Services::~Services() { DestroyAll(); }

void Services::Insert(std::size_t typeId, void* object, void (*destroy)(void*), EngineSystem* system) {
    if (typeId >= index_.size()) index_.resize(typeId + 1, -1);
    index_[typeId] = static_cast<std::int32_t>(entries_.size());
    entries_.push_back({object, destroy, system, typeId});
    if (system) AddSystem(system);
}

void Services::DestroyAll() {
    while (!entries_.empty()) {
        const Entry entry = entries_.back();
        // Unlisted first: while it is destroyed, it is no longer found or driven.
        entries_.pop_back();
        index_[entry.typeId] = -1;
        if (entry.system) RemoveSystem(entry.system);
        entry.destroy(entry.object);
    }
    ReleaseFieldValues();
    instanceSlots_.clear();
    Renew();
}

void Services::ReleaseFieldValues() {
    // Taken out first: a value whose destruction touches its field again gets
    // a fresh one, released by the next DestroyAll (the destructor's at the latest).
    std::vector<FieldValue> values = std::move(fieldValues_);
    fieldValues_.clear();
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (it->object) it->destroy(it->object);
    }
}

void Services::Renew() noexcept { generation_ = detail::NextGeneration(); }

void Services::AddSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Services::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

}  // namespace platform
