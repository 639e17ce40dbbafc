// Ray, sweep and overlap queries against the synced world.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/detail/PhysicsWorldParts.h"

namespace platform {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::FromBt;
using detail::Pose;
using detail::ToBt;

using detail::ColliderAt;
using detail::IsTriggerObject;

namespace {

// Decides what a query may report, at two stages: MayAccept on whole collision objects before the
// costly shape test, then Accepts on the very collider that was hit, since a body can carry
// colliders of several layers.
struct QueryFilter {
    LayerMask mask;
    bool hitTriggers;
    bool Accepts(const Collider* c) const {
        // A collider without a proxy has no counterpart in the physics world. Null is allowed, so
        // callers can pass the result of ColliderAt unchecked.
        if (!c || !c->Proxy()) return false;
        if (!hitTriggers && c->Proxy()->trigger) return false;
        return mask.Contains(c->GetSceneObject().GetLayer());
    }
    // Broadphase pre-filter: a single collider is decided here; a body goes on
    // to the shape test only when one of its colliders could be reported, so a
    // query for one layer never shape-tests the bodies of other layers (a
    // sighting among hundreds of guards).
    bool MayAccept(const btCollisionObject* o) const {
        // The user index tells which type the user pointer has, so it must be tested before the
        // cast. Objects with another tag are refused.
        if (o->getUserIndex() == detail::kProxyCollider)
            return Accepts(static_cast<ColliderProxy*>(o->getUserPointer())->collider);
        if (o->getUserIndex() != detail::kProxyBody) return false;
        for (const ColliderProxy* child : static_cast<const BodyProxy*>(o->getUserPointer())->children)
            if (Accepts(child->collider)) return true;
        return false;
    }
};

// For a compound shape Bullet puts the child's index in m_triangleIndex; for a mesh it is the
// triangle. Without shape info -1 is passed on to ColliderAt.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Keeps the nearest accepted hit of a ray. m_closestHitFraction starts at 1, the ray's end, and
// shrinks with each nearer hit, which lets Bullet skip what lies beyond. collider stays null when
// nothing was accepted, and that is how Raycast tells a miss.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal;
    explicit ClosestRay(const QueryFilter& f) : filter(f) {}
    // Replaces Bullet's own group and mask test with the query's layer and trigger rules.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderAt(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        // Returning the unchanged fraction for a refused collider lets the ray pass through it and
        // still find what lies behind.
        if (!filter.Accepts(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // Bullet may give the normal in the object's space; the object's rotation then brings it
        // to world space.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Gathers hits along the whole ray. Unlike ClosestRay it never lowers m_closestHitFraction, since
// that would make Bullet cut off the farther hits. The vector must be empty at the start, because
// it is also searched for earlier hits.
struct AllRays final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    std::vector<RayHit>* out;
    btVector3 from, to;
    float length;
    AllRays(const QueryFilter& f, std::vector<RayHit>* o, const btVector3& a, const btVector3& b, float len)
        : filter(f), out(o), from(a), to(b), length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderAt(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!filter.Accepts(c)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // The fraction runs from 0 at the origin to 1 at the end: 0.25 on a ray of 40 units is a
        // distance of 10.
        const float distance = r.m_hitFraction * length;
        // One hit per collider (a mesh reports each face it crosses): the nearest.
        auto it = std::find_if(out->begin(), out->end(), [&](const RayHit& h) { return h.collider == c; });
        if (it != out->end() && it->distance <= distance) return m_closestHitFraction;
        RayHit hit;
        hit.collider = c;
        hit.distance = distance;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = glm::normalize(FromBt(n));
        hit.rigidbody = c->AttachedPhysicsBody();
        hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform() : &c->GetTransform();
        // A nearer hit on the same collider overwrites the earlier entry, so the count stays at
        // one per collider.
        if (it != out->end()) *it = hit;
        else out->push_back(hit);
        return m_closestHitFraction;
    }
};

// The counterpart of ClosestRay for a swept shape. It also stores the contact point, because the
// hit fraction gives only where the sphere's centre stopped, not where it touched.
struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 point, normal;
    explicit ClosestSweep(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderAt(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!filter.Accepts(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Receives the contacts of one candidate after another. candidate must be set before each
// contactPairTest, while found and out carry on across all of them.
struct OverlapContacts final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* candidate = nullptr;
    std::vector<Collider*>* out = nullptr;
    std::size_t found = 0;
    bool firstOnly = false;
    bool Record(Collider* c) {
        if (!filter.Accepts(c)) return false;
        if (out) {
            // One collider can yield several contacts, so it is looked up before it is added. With
            // no vector nothing is remembered, and found then tells just whether there was a
            // match.
            if (std::find(out->begin(), out->end(), c) != out->end()) return false;
            out->push_back(c);
        }
        ++found;
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (firstOnly && found > 0) return 0;
        // Bullet also reports nearest points of shapes that are close but apart.
        if (point.getDistance() > 0.0f) return 0;
        // The candidate can be on either side of the pair, and only the index from its own side
        // names its child shape.
        const bool candidateIsFirst = w0->getCollisionObject() == candidate;
        Record(ColliderAt(candidate, candidateIsFirst ? index0 : index1));
        (void)w1;
        return 0;
    }
};

// Collects the objects whose bounds overlap the box, so that filtering and shape tests run after
// the walk through the broadphase has ended.
struct CandidateCollector final : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* out;
    explicit CandidateCollector(std::vector<btCollisionObject*>* o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

// ---------------------------------------------------------------- queries

namespace {
// The negated comparison catches NaN along with zero and tiny lengths, and isfinite catches
// infinity. (0,0,10) gives (0,0,1); on failure unit is left unwritten.
bool ValidDirection(const Vector3& direction, Vector3& unit) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    unit = direction / len;
    return true;
}
bool FiniteVector(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

float PhysicsWorld::RayLength(const Vector3& origin, float maxDistance) const {
    if (std::isfinite(maxDistance)) return maxDistance;
    // No limit: just past the far side of everything in the world.
    btVector3 lo, hi;
    impl_->broadphase.getBroadphaseAabb(lo, hi);
    // Inverted or NaN bounds have no usable centre, so a short length is returned.
    if (!(lo.x() <= hi.x())) return 1.0f;
    const Vector3 c = FromBt((lo + hi) * 0.5f);
    const float r = glm::length(FromBt(hi - lo)) * 0.5f;
    return glm::length(origin - c) + r + 1.0f;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance,
                           LayerMask mask, TriggerQuery triggers) {
    Vector3 dir;
    // Bad input is refused before the sync, so it costs little, and hit keeps its old contents. A
    // NaN distance fails here too.
    if (!ValidDirection(direction, dir) || !FiniteVector(origin) || !(maxDistance > 0.0f)) return false;
    // Must come before RayLength, which reads the broadphase bounds, as well as before the ray
    // test itself.
    Sync();
    const float length = RayLength(origin, maxDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    ClosestRay cb(QueryFilter{mask, HitsTriggers(triggers)});
    impl_->world.rayTest(from, to, cb);
    if (!cb.collider) return false;
    hit.collider = cb.collider;
    // The fraction becomes units by this product because dir has length 1.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = FromBt(from.lerp(to, cb.m_closestHitFraction));
    hit.normal = glm::normalize(FromBt(cb.normal));
    hit.rigidbody = cb.collider->AttachedPhysicsBody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform() : &cb.collider->GetTransform();
    return true;
}

std::size_t PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                     std::vector<RayHit>& results, float maxDistance, LayerMask mask,
                                     TriggerQuery triggers) {
    // Precedes the validation, so a refused query also leaves an empty vector.
    results.clear();
    Vector3 dir;
    if (!ValidDirection(direction, dir) || !FiniteVector(origin) || !(maxDistance > 0.0f)) return 0;
    Sync();
    const float length = RayLength(origin, maxDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    AllRays cb(QueryFilter{mask, HitsTriggers(triggers)}, &results, from, to, length);
    impl_->world.rayTest(from, to, cb);
    // Hits arrive in the order Bullet visits objects, not by distance. Hits at equal distance come
    // out in no fixed order.
    std::sort(results.begin(), results.end(),
              [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return results.size();
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RayHit& hit,
                              float maxDistance, LayerMask mask, TriggerQuery triggers) {
    Vector3 dir;
    // A radius of 0 is refused here, whereas OverlapSphere accepts it.
    if (!ValidDirection(direction, dir) || !FiniteVector(origin) || !(maxDistance > 0.0f) || !(radius > 0.0f) ||
        !std::isfinite(radius))
        return false;
    Sync();
    const float length = RayLength(origin, maxDistance);
    btSphereShape sphere(radius);
    // A sphere looks the same however it is turned, so identity rotations suffice for both ends.
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    ClosestSweep cb(QueryFilter{mask, HitsTriggers(triggers)});
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) return false;
    hit.collider = cb.collider;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = FromBt(cb.point);
    hit.normal = glm::normalize(FromBt(cb.normal));
    hit.rigidbody = cb.collider->AttachedPhysicsBody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform() : &cb.collider->GetTransform();
    return true;
}

// Works in two stages: the broadphase yields the objects whose bounds overlap, then each one that
// passes the filter gets an exact shape test. With firstOnly it stops at the first match.
std::size_t PhysicsWorld::Overlap(btConvexShape& shape, const Vector3& center, const Quaternion& rotation,
                                  std::vector<Collider*>* results, LayerMask mask, TriggerQuery triggers,
                                  bool firstOnly) {
    if (results) results->clear();
    Sync();
    Impl& m = *impl_;
    // A temporary object that is not added to the world, so the broadphase cannot return it as a
    // candidate.
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(Pose(center, rotation));
    query.setUserIndex(detail::kProxyQuery);
    btVector3 lo, hi;
    shape.getAabb(query.getWorldTransform(), lo, hi);
    // Scratch storage shared with CollidersInBounds and reused for its capacity; its contents last
    // until the next such query.
    m.candidates.clear();
    CandidateCollector collect(&m.candidates);
    m.broadphase.aabbTest(lo, hi, collect);
    OverlapContacts cb;
    cb.filter = QueryFilter{mask, HitsTriggers(triggers)};
    cb.out = results;
    cb.firstOnly = firstOnly;
    for (btCollisionObject* o : m.candidates) {
        if (!cb.filter.MayAccept(o)) continue;
        cb.candidate = o;
        // Counts the shape tests actually run, after the filter, and so shows how much the filter
        // saves.
        ++overlapShapeTests_;
        m.world.contactPairTest(&query, o, cb);
        if (firstOnly && cb.found > 0) break;
    }
    return cb.found;
}

std::size_t PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>* results,
                                        LayerMask mask, TriggerQuery triggers, bool firstOnly) {
    if (results) results->clear();
    if (!FiniteVector(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return 0;
    // A radius of 0 works as a point test; it is raised to 1e-6 so the shape keeps some size.
    btSphereShape sphere(std::max(radius, 1e-6f));
    return Overlap(sphere, center, kQuaternionIdentity, results, mask, triggers, firstOnly);
}

std::size_t PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                     std::vector<Collider*>* results, LayerMask mask,
                                     TriggerQuery triggers) {
    if (results) results->clear();
    if (!FiniteVector(center) || !FiniteVector(halfExtents)) return 0;
    // Signs are dropped and flat axes get a minimal thickness: (-1, 0, 2) becomes (1, 0.000001,
    // 2).
    const Vector3 half = glm::max(glm::abs(halfExtents), Vector3(1e-6f));
    btBoxShape box(ToBt(half));
    // Bullet's box holds its margin inside the half extents, so the margin has to stay smaller
    // than the thinnest one. A smallest half extent of 0.05 gives 0.025, and one of 1 gives 0.04.
    box.setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return Overlap(box, center, glm::normalize(rotation), results, mask, triggers, false);
}

std::size_t PhysicsWorld::CollidersInBounds(const Vector3& center, const Vector3& halfExtents,
                                            std::vector<Collider*>& results, LayerMask mask, TriggerQuery triggers) {
    results.clear();
    if (!FiniteVector(center) || !FiniteVector(halfExtents)) return 0;
    Sync();
    Impl& m = *impl_;
    // A negative extent would put the lower corner above the upper one, and the bounds test would
    // go wrong.
    const Vector3 half = glm::abs(halfExtents);
    m.candidates.clear();
    CandidateCollector collect(&m.candidates);
    m.broadphase.aabbTest(ToBt(center - half), ToBt(center + half), collect);
    const QueryFilter filter{mask, HitsTriggers(triggers)};
    for (const btCollisionObject* o : m.candidates) {
        if (o->getUserIndex() == detail::kProxyCollider) {
            Collider* c = static_cast<ColliderProxy*>(o->getUserPointer())->collider;
            if (filter.Accepts(c)) results.push_back(c);
        } else if (o->getUserIndex() == detail::kProxyBody) {
            // A body is a single broadphase object, so its accepted colliders are all listed, even
            // those that lie outside the box themselves.
            for (const ColliderProxy* child : static_cast<const BodyProxy*>(o->getUserPointer())->children)
                if (filter.Accepts(child->collider)) results.push_back(child->collider);
        }
    }
    return results.size();
}

}  // namespace platform
