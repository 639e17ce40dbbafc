/*
 * Holds the registered state machine behaviour types, owned by name and also indexed by C++ type,
 * and resolves a field name to its description and declaring type. A search that misses in the
 * type itself follows its bases through the same registry, so a base must be registered for its
 * fields to be found.
 */
#include "platform/animation/StateMachineBehaviour.h"

#include <map>

namespace platform {
namespace {
struct Registry {
    std::map<std::string, std::unique_ptr<StateMachineBehaviourType>> byName;
    std::map<std::type_index, const StateMachineBehaviourType*> byType;
};
Registry& TheRegistry() {
    static Registry r;
    return r;
}
}  // namespace

void StateMachineBehaviourRegistry::Add(std::unique_ptr<StateMachineBehaviourType> type) {
    Registry& r = TheRegistry();
    // A second registration under the same name replaces the first; drop the
    // old type's entry so no stale pointer stays behind.
    if (auto it = r.byName.find(type->name); it != r.byName.end()) r.byType.erase(it->second->type);
    // This index only borrows: moving the unique_ptr below leaves the object at the same address,
    // so the raw pointer stays valid.
    r.byType[type->type] = type.get();
    const std::string name = type->name;
    r.byName[name] = std::move(type);
}

const StateMachineBehaviourType* StateMachineBehaviourRegistry::Find(const std::string& name) {
    const Registry& r = TheRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const StateMachineBehaviourType* StateMachineBehaviourRegistry::Find(std::type_index type) {
    const Registry& r = TheRegistry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

const FieldInfo* StateMachineBehaviourType::FindField(const std::string& field,
                                                      const StateMachineBehaviourType** owner) const {
    for (const auto& f : fields.fields) {
        if (f.name == field) {
            *owner = this;
            return &f;
        }
    }
    for (const auto& b : fields.bases) {
        // An unregistered base is skipped and the first hit in depth-first order wins; on a miss
        // owner is left untouched.
        if (const StateMachineBehaviourType* base = StateMachineBehaviourRegistry::Find(b)) {
            if (const FieldInfo* f = base->FindField(field, owner)) return f;
        }
    }
    return nullptr;
}

}  // namespace platform
