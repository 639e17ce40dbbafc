#pragma once
// Position, rotation and scale of a SceneObject, relative to its parent.
// Conventions (see platform/math/Math.h): X right, Y up, Z forward; Euler
// angles in degrees. World values are computed from the parent chain.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

class Transform;

// The transforms of this thread whose local pose, scale or parent changed
// lately, in the order of their latest change, each held once (a change moves
// it to the end). Services that mirror poses (physics) keep a position in it
// and, on their next sync, visit only what changed since; one that fell more
// than kCapacity changes behind (a level load) re-reads everything instead.
// An engine's transforms are moved on the thread that steps it.
class TransformJournal {
public:
    static constexpr std::uint64_t kCapacity = 16384;
    // This thread's journal; nullptr once the thread is ending.
    static TransformJournal* Current();
    TransformJournal();
    ~TransformJournal();
    TransformJournal(const TransformJournal&) = delete;
    TransformJournal& operator=(const TransformJournal&) = delete;

    // Position after the latest change.
    std::uint64_t Head() const { return head_; }
    // Whether every change since `position` is still held.
    bool Holds(std::uint64_t position) const { return head_ - position <= kCapacity; }
    // The transform changed at `position` (Holds(position), position < Head()),
    // or nullptr when it changed again later or has been destroyed.
    Transform* At(std::uint64_t position) const;

private:
    friend class Transform;
    void Record(Transform& t);
    void Forget(Transform& t);

    std::vector<Transform*> ring_;
    std::uint64_t head_ = 0;
};

class Transform final : public Component {
public:
    Transform() : Component(LifePool::Transforms) {}
    ~Transform() override;
    Vector3 GetPosition() const;
    void SetPosition(const Vector3& world);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& world);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 GetEulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    Vector3 GetLossyScale() const;

    const Vector3& GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        MarkChanged();
    }
    const Quaternion& GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q;
        MarkChanged();
    }
    Vector3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    const Vector3& GetLocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        MarkChanged();
    }

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    void SetForward(const Vector3& forward);

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));

    Transform* GetParent() const { return parent_; }
    // Moves this transform under `parent` (nullptr: a root of the parent's
    // scene or of its own). Keeps the world pose when worldPositionStays.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Finds a descendant by a '/'-separated path of names.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;

    // Local-to-world matrix.
    glm::mat4 LocalToWorld() const;

    // Process-wide count of pose and parent changes of any transform (atomic:
    // engines on other threads move their transforms too). Services
    // that mirror poses (physics) compare it to skip re-reading when nothing moved.
    static std::uint64_t ChangeCount() { return changeCount_.load(std::memory_order_relaxed); }
    // ChangeCount() as it was just after this transform's own latest local pose,
    // scale or parent change; 0 when it never changed.
    std::uint64_t ChangeStamp() const { return changeStamp_; }
    // Whether this transform or one of its parents changed after `count` (an
    // earlier ChangeCount()), i.e. whether its world pose may differ since then.
    // Walks the parent chain; no other work.
    bool ChangedSince(std::uint64_t count) const {
        for (const Transform* t = this; t; t = t->parent_)
            if (t->changeStamp_ > count) return true;
        return false;
    }

private:
    friend class SceneObject;
    friend class LifecycleDispatcher;
    friend class DestructionQueue;
    friend class Scene;

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t changeStamp_ = 0;
    static inline std::atomic<std::uint64_t> changeCount_{0};
    friend class TransformJournal;
    TransformJournal* journal_ = nullptr;  // holding this transform's latest change, if any
    std::uint64_t journalPosition_ = 0;

    // Every local change goes through here: bumps the global count, stamps this
    // transform and records it in the thread's journal.
    void MarkChanged() {
        changeStamp_ = changeCount_.fetch_add(1, std::memory_order_relaxed) + 1;
        if (TransformJournal* journal = TransformJournal::Current()) journal->Record(*this);
    }
};

inline Transform* TransformJournal::At(std::uint64_t position) const {
    Transform* t = ring_[position % kCapacity];
    return t && t->IsAlive() ? t : nullptr;
}

}  // namespace platform
