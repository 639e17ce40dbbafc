/*
 * Gives each object its id and a shared liveness flag, and words the error for using a dead or
 * unset reference. The flag's block comes from a pool chosen by the kind of object; the destructor
 * clears the flag, and Refs holding the block see that the target is gone. Freed blocks return to
 * their pool for reuse.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform {
namespace {
// Atomic, so objects constructed on different threads still get different ids.
std::atomic<std::int64_t> gNextId{1};

// Life blocks come from a pool of fixed-size slots carved from large chunks,
// so the blocks of objects created together sit together in memory: per-frame
// walks that check liveness (callback lists, tweens) then read them in order
// instead of touching scattered heap blocks.
template <class U, int Kind>
class LifePoolAllocator {
public:
    using value_type = U;
    LifePoolAllocator() = default;
    template <class V>
    LifePoolAllocator(const LifePoolAllocator<V, Kind>&) {}
    // allocate_shared rebinds the allocator to its own block type, which holds the reference
    // counts and the Life together, so slots are sized for that block and not for a bare Life.
    template <class V>
    struct rebind {
        using other = LifePoolAllocator<V, Kind>;
    };

    U* allocate(std::size_t n) {
        // Slots hold exactly one U, so arrays go to the heap. deallocate makes the same test on n,
        // and the two must stay in step.
        if (n != 1) return static_cast<U*>(::operator new(n * sizeof(U)));
        Pool& p = GetPool();
        std::lock_guard lock(p.mutex);
        if (!p.free) {
            auto chunk = std::make_unique<Slot[]>(kChunk);
            // Hand out slots in address order.
            p.free = &chunk[0];
            for (std::size_t i = 0; i + 1 < kChunk; ++i) chunk[i].next = &chunk[i + 1];
            chunk[kChunk - 1].next = nullptr;
            // The vector keeps the chunk alive, since free slots and blocks in use point into it.
            // Moving the unique_ptr does not move the slots.
            p.chunks.push_back(std::move(chunk));
        }
        Slot* s = p.free;
        p.free = s->next;
        return reinterpret_cast<U*>(s);
    }
    void deallocate(U* ptr, std::size_t n) {
        if (n != 1) {
            ::operator delete(ptr);
            return;
        }
        Pool& p = GetPool();
        std::lock_guard lock(p.mutex);
        Slot* s = reinterpret_cast<Slot*>(ptr);
        // The slot freed last is handed out first, so address order holds for a fresh chunk but
        // not for reused slots.
        s->next = p.free;
        p.free = s;
    }
    template <class V>
    bool operator==(const LifePoolAllocator<V, Kind>&) const {
        // The allocator has no state and finds its pool through its type, so any copy can release
        // what another allocated.
        return true;
    }

private:
    static constexpr std::size_t kChunk = 4096;
    // A free slot stores the list link in the same bytes that a block uses once handed out, so the
    // link is overwritten by use and must be read before that.
    union Slot {
        Slot* next;
        alignas(U) unsigned char bytes[sizeof(U)];
    };
    struct Pool {
        std::mutex mutex;
        Slot* free = nullptr;
        std::vector<std::unique_ptr<Slot[]>> chunks;
    };
    // Never destroyed: blocks may be released during static destruction.
    static Pool& GetPool() {
        static Pool* pool = new Pool();
        return *pool;
    }
};
}  // namespace

std::shared_ptr<detail::Life> NewLife(LifePool pool);

namespace detail {
std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : type.name();
    // __cxa_demangle returns a malloc'd buffer, hence free and not delete; on failure it is null,
    // which free accepts.
    std::free(name);
    // Names read better without their namespaces (outside template arguments).
    int depth = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '<' || out[i] == '(') ++depth;
        if (out[i] == '>' || out[i] == ')') --depth;
        // Only separators at depth 0 move the cut: "platform::Ref<platform::Door>" is cut at 10,
        // giving "Ref<platform::Door>".
        if (depth == 0 && out[i] == ':' && out[i + 1] == ':') cut = i + 2;
    }
    return out.substr(cut);
}
}  // namespace detail

std::shared_ptr<detail::Life> NewLife(LifePool pool) {
    switch (pool) {
        case LifePool::Transforms:
            // The number is part of the allocator's type, and each type has its own static pool; a
            // new kind needs an unused number.
            return std::allocate_shared<detail::Life>(LifePoolAllocator<detail::Life, 1>());
        case LifePool::Behaviours:
            return std::allocate_shared<detail::Life>(LifePoolAllocator<detail::Life, 2>());
        case LifePool::Objects: break;
    }
    return std::allocate_shared<detail::Life>(LifePoolAllocator<detail::Life, 0>());
}

Object::Object(LifePool pool) : life_(NewLife(pool)), id_(gNextId.fetch_add(1)) {}

// May repeat an earlier MarkDead, which does no harm, and covers derived classes that never call
// it.
Object::~Object() { life_->alive = false; }

void ThrowMissingReference(const std::type_info& type, bool wasSet) {
    const std::string name = detail::DemangledName(type);
    // Ref::Checked passes true when the reference still holds a life block, which separates a
    // destroyed target from one that was never assigned or was reset.
    if (wasSet) {
        throw MissingReferenceError("MissingReferenceError: the object of type '" + name +
                                    "' has been destroyed but it is still being accessed");
    }
    throw MissingReferenceError("MissingReferenceError: a reference of type '" + name + "' is not assigned");
}

}  // namespace platform
