#pragma once
// Base of every engine object (game objects and components) and the weak
// reference Ref<T>.
//
// A Ref reads as unset once its target is destroyed; using an unset Ref
// (operator-> or operator*) throws MissingReferenceError, which the engine
// contains per call (see Engine). This is what "unset or refers to a destroyed
// object" means everywhere in the game code.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace platform {

class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
// Shared between an object and every Ref to it; outlives the object.
struct Life {
    bool alive = true;
};
std::string DemangledName(const std::type_info& type);
}  // namespace detail

// Liveness blocks of different kinds of objects come from separate pools, so
// the blocks of, say, all behaviours lie together for walks over them.
enum class LifePool : unsigned char { Objects, Transforms, Behaviours };

class Object {
public:
    explicit Object(LifePool pool = LifePool::Objects);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique per process, never reused.
    std::int64_t GetInstanceID() const { return id_; }
    // False once destroyed (Destroy takes effect at the end of the frame).
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<detail::Life>& LifeHandle() const { return life_; }

    // A short description used in error lines, e.g. "UIManager on 'HUD'".
    virtual std::string Describe() const = 0;

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<detail::Life> life_;
    std::int64_t id_;
};

[[noreturn]] void ThrowMissingReference(const std::type_info& type, bool wasSet);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->LifeHandle() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.Raw()), life_(other.RawLife()) {}

    // The target, or nullptr when unset or destroyed.
    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    T* Checked() const {
        T* p = Get();
        if (!p) ThrowMissingReference(typeid(T), life_ != nullptr);
        return p;
    }
    // True when the reference was set to an object, even if it is destroyed now.
    bool WasSet() const { return life_ != nullptr; }
    void Reset() { ptr_ = nullptr; life_.reset(); }

    // Equality follows the engine's rule: a destroyed target equals null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    T* Raw() const { return ptr_; }
    const std::shared_ptr<detail::Life>& RawLife() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

}  // namespace platform
