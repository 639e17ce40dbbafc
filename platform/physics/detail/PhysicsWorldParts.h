#pragma once
// What the parts of the physics world share: Bullet conversions, reading a
// Bullet object back to its collider or body, and the world's Bullet state and
// per-step scratch lists. Included only by the physics world's own sources.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsProxies.h"

namespace platform::detail {

// Manifold points farther apart than this do not count as touching (units).
inline constexpr float kContactSlop = 0.01f;
inline constexpr float kDefaultFriction = 0.6f;

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

inline BodyProxy* BodyOfObject(const btCollisionObject* o) {
    if (o->getUserIndex() == detail::kProxyBody) return static_cast<BodyProxy*>(o->getUserPointer());
    if (o->getUserIndex() == detail::kProxyCollider) return static_cast<ColliderProxy*>(o->getUserPointer())->body;
    return nullptr;
}

inline int LayerOfObject(const btCollisionObject* o) {
    if (o->getUserIndex() == detail::kProxyBody)
        return static_cast<BodyProxy*>(o->getUserPointer())->body->GetSceneObject().GetLayer();
    if (o->getUserIndex() == detail::kProxyCollider)
        return static_cast<ColliderProxy*>(o->getUserPointer())->collider->GetSceneObject().GetLayer();
    return -1;
}

// The collider behind a collision object; `index` is the compound child index for bodies.
inline Collider* ColliderAt(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == detail::kProxyCollider) return static_cast<ColliderProxy*>(o->getUserPointer())->collider;
    if (o->getUserIndex() == detail::kProxyBody) {
        const auto& children = static_cast<BodyProxy*>(o->getUserPointer())->children;
        if (index >= 0 && static_cast<std::size_t>(index) < children.size())
            return children[static_cast<std::size_t>(index)]->collider;
        if (children.size() == 1) return children[0]->collider;
    }
    return nullptr;
}

inline bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == detail::kProxyCollider && static_cast<ColliderProxy*>(o->getUserPointer())->trigger;
}

}  // namespace platform::detail

namespace platform {

struct PhysicsWorld::Impl {
    // Pairs are keyed by the two colliders' instance ids, lower first.
    struct Contact {
        Collider* a;
        Collider* b;
        std::int64_t ida, idb;
        bool trigger;
        Vector3 point, normal;  // normal from b towards a
        float separation;
    };
    struct Pair {
        Collider* a;
        Collider* b;
        std::int64_t ida, idb;
        bool trigger;
    };
    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        EventKind kind;
        Collider* a;
        Collider* b;
        std::size_t contactsBegin = 0, contactsEnd = 0;
    };
    struct PendingExit {
        Ref<Collider> a, b;
        bool trigger;
        Vector3 relativeVelocity;  // b's minus a's
    };
    struct Filter final : btOverlapFilterCallback {
        const PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
            if (a->getUserIndex() == detail::kProxyQuery || b->getUserIndex() == detail::kProxyQuery) return true;
            const detail::BodyProxy* ba = detail::BodyOfObject(a);
            if (ba && ba == detail::BodyOfObject(b)) return false;
            const int la = detail::LayerOfObject(a), lb = detail::LayerOfObject(b);
            if (la >= 0 && lb >= 0 && world->GetIgnoreLayerCollision(la, lb)) return false;
            return true;
        }
    };

    // Counts the pairs that go on to a shape test in a step (tests,
    // diagnostics): a pair of which neither side is awake is not one.
    struct CountingDispatcher final : btCollisionDispatcher {
        explicit CountingDispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) {
            setNearCallback(&CountingDispatcher::Near);
        }
        static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
            auto& self = static_cast<CountingDispatcher&>(d);
            const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (self.needsCollision(a, b)) ++self.testedPairs;
            btCollisionDispatcher::defaultNearCallback(pair, d, info);
        }
        std::uint64_t testedPairs = 0;
    };

    btDefaultCollisionConfiguration config;
    CountingDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;

    std::vector<Contact> contacts;
    std::vector<Pair> pairs, nextPairs;
    std::vector<Event> events;
    std::vector<PendingExit> pendingExits, deliveringExits;
    std::vector<btCollisionObject*> candidates;
    Collision collision;

    // The bodies and colliders on each transform that has any, so a sync can
    // go from the transforms that changed to what they carry.
    struct Carried {
        std::vector<detail::BodyProxy*> bodies;
        std::vector<detail::ColliderProxy*> colliders;
    };
    std::unordered_map<const Transform*, Carried> carried;
    // Scratch of a journal sync.
    std::vector<detail::BodyProxy*> syncBodies;
    std::vector<detail::ColliderProxy*> syncColliders;
    std::vector<const Transform*> walk;
    std::uint64_t syncEpoch = 0;

    static bool Less(std::int64_t a1, std::int64_t b1, std::int64_t a2, std::int64_t b2) {
        return a1 != a2 ? a1 < a2 : b1 < b2;
    }
};

}  // namespace platform
