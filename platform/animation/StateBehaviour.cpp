/*
 * Keeps the process-wide table of state behaviour types and looks up their reflected fields. Add
 * takes ownership of a type and indexes it by name and by C++ type; both Find overloads return
 * borrowed pointers, and FindField goes back through the table to reach base behaviours.
 */
#include "platform/animation/StateBehaviour.h"

#include <map>

namespace platform {
namespace {
struct Registry {
    std::map<std::string, std::unique_ptr<StateBehaviourType>> byName;
    std::map<std::type_index, const StateBehaviourType*> byType;
};
// Built on the first call, so registrations run by static initialisers in other source files can
// use it whatever their order.
Registry& TheRegistry() {
    static Registry r;
    return r;
}
}  // namespace

void StateBehaviourRegistry::Add(std::unique_ptr<StateBehaviourType> type) {
    Registry& r = TheRegistry();
    // A second registration under the same name replaces the first; drop the
    // old type's entry so no stale pointer stays behind.
    if (auto it = r.byName.find(type->name); it != r.byName.end()) r.byType.erase(it->second->type);
    r.byType[type->type] = type.get();
    const std::string name = type->name;
    r.byName[name] = std::move(type);
}

const StateBehaviourType* StateBehaviourRegistry::Find(const std::string& name) {
    const Registry& r = TheRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const StateBehaviourType* StateBehaviourRegistry::Find(std::type_index type) {
    const Registry& r = TheRegistry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

const FieldInfo* StateBehaviourType::FindField(const std::string& field,
                                                      const StateBehaviourType** owner) const {
    for (const auto& f : fields.fields) {
        if (f.name == field) {
            *owner = this;
            return &f;
        }
    }
    // Own fields were tried first, so a derived field hides a base field of the same name.
    for (const auto& b : fields.bases) {
        if (const StateBehaviourType* base = StateBehaviourRegistry::Find(b)) {
            if (const FieldInfo* f = base->FindField(field, owner)) return f;
        }
    }
    return nullptr;
}

}  // namespace platform
