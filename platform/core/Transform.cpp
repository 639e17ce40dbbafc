/*
 * Poses are stored only relative to the parent; world values are worked out by walking up the
 * parent chain when asked for, and world setters convert back through the parent. Pose and parent
 * changes go through MarkChanged, which stamps the transform and enters it in the thread's
 * journal, a ring of recent changes. Ring and transform point at each other, so whichever is
 * destroyed first clears the other's pointer.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scene.h"

namespace platform {

namespace {
// Set when the thread's journal is destroyed: transforms that change or go
// later than that (thread teardown) record nothing.
thread_local bool journalGone = false;
}  // namespace

TransformJournal* TransformJournal::Current() {
    // Tested before the static is touched, as that object must not be used once its destructor has
    // run.
    if (journalGone) return nullptr;
    static thread_local TransformJournal journal;
    return &journal;
}

TransformJournal::TransformJournal() : ring_(kCapacity, nullptr) {}

TransformJournal::~TransformJournal() {
    for (Transform* t : ring_)
        if (t) t->journal_ = nullptr;
    journalGone = true;
}

void TransformJournal::Record(Transform& t) {
    // Empties the entry of the previous change, so that a reader meets the transform once, at its
    // newest position. The slot may since belong to another transform, hence the pointer
    // comparison.
    if (t.journal_ == this && Holds(t.journalPosition_) && ring_[t.journalPosition_ % kCapacity] == &t)
        ring_[t.journalPosition_ % kCapacity] = nullptr;
    // Positions keep counting up and wrap only as an index: with 16384 slots, position 16390 lands
    // in slot 6 and pushes out the change made at position 6.
    Transform*& slot = ring_[head_ % kCapacity];
    if (slot) slot->journal_ = nullptr;  // its change falls out of the journal
    slot = &t;
    t.journal_ = this;
    t.journalPosition_ = head_;
    ++head_;
}

void TransformJournal::Forget(Transform& t) {
    if (Holds(t.journalPosition_) && t.journalPosition_ < head_ && ring_[t.journalPosition_ % kCapacity] == &t)
        ring_[t.journalPosition_ % kCapacity] = nullptr;
    t.journal_ = nullptr;
}

Transform::~Transform() {
    if (journal_) journal_->Forget(*this);
}

glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->LocalToWorld() * local : local;
}

Vector3 Transform::GetPosition() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    MarkChanged();
}

Quaternion Transform::GetRotation() const {
    return parent_ ? parent_->GetRotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->GetRotation()) * world) : world;
    MarkChanged();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::GetEulerAngles() const { return EulerAngles(GetRotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
Vector3 Transform::GetLocalEulerAngles() const { return EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    localRotation_ = Euler(degrees);
    MarkChanged();
}

Vector3 Transform::GetLossyScale() const {
    // Multiplied per axis with rotation ignored: a parent scale of (2, 1, 1) and a local scale of
    // (3, 1, 1) give (6, 1, 1), even if the child is turned.
    return parent_ ? parent_->GetLossyScale() * localScale_ : localScale_;
}

Vector3 Transform::Forward() const { return GetRotation() * Vector3(0, 0, 1); }
Vector3 Transform::Right() const { return GetRotation() * Vector3(1, 0, 0); }
Vector3 Transform::Up() const { return GetRotation() * Vector3(0, 1, 0); }
void Transform::SetForward(const Vector3& forward) { SetRotation(LookRotation(forward)); }

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorld() * glm::vec4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& local) const { return GetRotation() * local; }

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(GetRotation()) * world;
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned by this rotation but not scaled, so 1 along Z moves one world unit
    // along Forward().
    SetPosition(GetPosition() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    const Quaternion q = Euler(eulerDegrees);
    if (worldSpace) {
        SetRotation(glm::normalize(q * GetRotation()));
    } else {
        // Multiplying on the right turns about the transform's own axes; on the left, as above,
        // about the world's.
        localRotation_ = glm::normalize(localRotation_ * q);
        MarkChanged();
    }
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 dir = worldTarget - GetPosition();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && !detail::ObjectEvents::SameEngine(*this, *parent, "SetParent")) return;
    // Checked before anything is altered, so a throw leaves the hierarchy as it was. Starting at
    // `parent` itself also catches a transform given itself as parent.
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) throw std::invalid_argument("SetParent: a transform cannot become a child of its own child");
    }
    const Vector3 worldPos = GetPosition();
    const Quaternion worldRot = GetRotation();
    const Vector3 worldScale = GetLossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    MarkChanged();

    // A child lives in its parent's scene.
    SceneObject& go = GetSceneObject();
    if (parent_ && parent_->GetSceneObject().GetScene() != go.GetScene()) {
        Scene* from = go.GetScene();
        Scene* to = parent_->GetSceneObject().GetScene();
        // The whole subtree is listed before the first object moves, with an explicit stack in
        // place of recursion; a parent comes ahead of its children.
        std::vector<SceneObject*> subtree;
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            subtree.push_back(&t->GetSceneObject());
            for (Transform* c : t->children_) stack.push_back(c);
        }
        for (SceneObject* o : subtree) to->Adopt(from->Take(o));
    }

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = parent_ ? parent_->GetLossyScale() : Vector3(1.0f);
        MarkChanged();
        // Undoes the new parent's scale per axis: world scale 6 under a parent scale of 2 becomes
        // local 3. A zero parent axis gives 0 rather than a division by zero.
        localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f);
    }
    detail::ObjectEvents::HierarchyChanged(go);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) throw std::out_of_range("Transform child out of bounds");
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* t = this;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        // The first living child with the name wins and there is no backtracking: for "Body/Arm",
        // a first Body without an Arm gives nullptr even when a second Body has one.
        for (Transform* c : t->children_) {
            if (c->IsAlive() && c->GetSceneObject().GetName() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts places among the remaining siblings, since this one is already out: in A,
    // B, C, moving A to 1 gives B, A, C. Values out of range go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// Relies on the clamp in SetSiblingIndex to turn the oversized index into the end position.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace platform
