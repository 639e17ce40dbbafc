#pragma once
// The services of one engine: every piece of per-run state (physics world,
// animation, input, tweens, audio and language state, random numbers,
// preferences, the data folder, the HTTP client, the simulated device and
// SDKs, the registered single instances of managers) lives here, so two
// engines in one process never share any of it.
//
// Who creates what: the owner of the engine, explicitly, before the first
// scene loads (the `tavrel` run and the test world both call
// InstallRunServices, platform/run/RunServices.h). Nothing is created on
// first use; asking for a service that was not created throws
// MissingServiceError naming its type.
//
// Lookup is by type, without strings: each service type gets a small dense
// id the first time it is used, and the registry keeps an index by id, so
// Find and Get are a bounds check and an array read. Callers on per-frame
// paths still keep the pointer they got (a service does not move).
//
// Destruction order (Engine::~Engine): every scene is unloaded first, the
// kept-across-loads scene last, so every component has let go of its
// services; then the services are destroyed newest first (reverse creation
// order). While one is destroyed, every service created before it is still
// there to be found; the ones created after it are already gone.
//
// Services that derive from EngineSystem are driven by the frame loop (in
// creation order) unless added with `driven = false`. Systems owned elsewhere
// can be driven with AddSystem; they must be removed before they die.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"

namespace platform {

class MissingServiceError : public std::logic_error {
public:
    explicit MissingServiceError(const std::string& typeName);
    const std::string& TypeName() const { return typeName_; }

private:
    std::string typeName_;
};

class DuplicateServiceError : public std::logic_error {
public:
    explicit DuplicateServiceError(const std::string& typeName);
};

namespace detail {
std::size_t NextServiceTypeId();
std::uint64_t NextGeneration() noexcept;
std::string ServiceTypeName(const std::type_info& type);

// The dense id of a service type; assigned once, the same for every engine.
template <class T>
std::size_t ServiceTypeId() {
    static const std::size_t id = NextServiceTypeId();
    return id;
}
}  // namespace detail

class Services {
public:
    Services() noexcept { Renew(); }
    // Destroys what is left (DestroyAll).
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The service of type T, or nullptr when none was created.
    template <class T>
    T* Find() const noexcept {
        const std::size_t id = detail::ServiceTypeId<T>();
        if (id >= index_.size()) return nullptr;
        const std::int32_t at = index_[id];
        return at < 0 ? nullptr : static_cast<T*>(entries_[static_cast<std::size_t>(at)].object);
    }
    // The service of type T; throws MissingServiceError naming T when none.
    template <class T>
    T& Get() const {
        if (T* found = Find<T>()) return *found;
        throw MissingServiceError(detail::ServiceTypeName(typeid(T)));
    }
    template <class T>
    bool Has() const noexcept {
        return Find<T>() != nullptr;
    }

    // Takes ownership of `service` as the service of type T; throws
    // DuplicateServiceError when T already has one.
    template <class T>
    T& Add(std::unique_ptr<T> service, bool driven = true) {
        if (!service) throw std::invalid_argument("A service cannot be null: " + detail::ServiceTypeName(typeid(T)));
        const std::size_t id = detail::ServiceTypeId<T>();
        if (Find<T>()) throw DuplicateServiceError(detail::ServiceTypeName(typeid(T)));
        T* raw = service.release();
        EngineSystem* system = nullptr;
        if constexpr (std::is_base_of_v<EngineSystem, T>) {
            if (driven) system = raw;
        }
        Insert(id, raw, [](void* p) { delete static_cast<T*>(p); }, system);
        return *raw;
    }
    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        return Add(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // Destroys every owned service, newest first.
    void DestroyAll();
    std::size_t Count() const { return entries_.size(); }

    // --- systems the frame loop drives: driven services plus any added here
    // (not owned). Adding one twice drives it once.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    const std::vector<EngineSystem*>& Systems() const { return systems_; }

    // --- the registered single instance of each manager type T in this
    // engine (platform/core/SingleInstance.h); a slot exists for every type,
    // unset until a manager registers. Released after the services.
    struct InstanceSlot {
        Ref<Object> instance;
        bool closed = false;  // set once an instance of T was destroyed (Singleton)
    };
    template <class T>
    InstanceSlot& InstanceSlotOf() {
        const std::size_t id = detail::ServiceTypeId<T>();
        if (id >= instanceSlots_.size()) {
            instanceSlots_.resize(id + 1);
            Renew();  // the slots moved: handles must not keep pointers to them
        }
        return instanceSlots_[id];
    }

    // --- the values of the static fields declared as PerEngine<...>
    // (platform/core/PerEngine.h), one per field. A value is not a service:
    // it depends on nothing, so it is made with the field's start value the
    // first time this engine touches the field, and released with the
    // single-instance slots, after the services. Values do not move.
    template <class Field, class T, class Make>
    T& FieldValueOf(Make&& make) {
        const std::size_t id = detail::ServiceTypeId<Field>();
        if (id >= fieldValues_.size()) fieldValues_.resize(id + 1);
        FieldValue& v = fieldValues_[id];
        if (!v.object) {
            v.object = make();
            v.destroy = [](void* p) { delete static_cast<T*>(p); };
        }
        return *static_cast<T*>(v.object);
    }

    // Changes whenever pointers into the single-instance slots or the field
    // values may have gone stale (new slots, DestroyAll); never the same for
    // two registries of one process. Handles that cache such a pointer key
    // it with this.
    std::uint64_t Generation() const noexcept { return generation_; }

private:
    struct Entry {
        void* object;
        void (*destroy)(void*);
        EngineSystem* system;
        std::size_t typeId;
    };
    struct FieldValue {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    void Insert(std::size_t typeId, void* object, void (*destroy)(void*), EngineSystem* system);
    void ReleaseFieldValues();
    void Renew() noexcept;

    std::vector<Entry> entries_;       // creation order
    std::vector<std::int32_t> index_;  // type id -> position in entries_, -1 when none
    std::vector<EngineSystem*> systems_;
    std::vector<InstanceSlot> instanceSlots_;  // by type id
    std::vector<FieldValue> fieldValues_;      // by field id
    std::uint64_t generation_ = 0;
};

}  // namespace platform
