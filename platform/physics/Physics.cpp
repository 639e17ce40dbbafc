/*
 * Forwards scene queries and physics settings to the world of whichever engine is current at the
 * call, and keeps no state of its own. Queries look the world up with Current(), which may give
 * null, and then report nothing. Setters go through PhysicsWorld::Of, which yields a reference, so
 * a value has a world to be stored in. Overloads without an output argument call the fuller one
 * with a local and return or drop what it filled in.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
// Looked up afresh on each call, so no pointer is held that could outlive its world. The result
// may be null and callers test it.
PhysicsWorld* Current() { return PhysicsWorld::Find(Engine::CurrentOrNull()); }
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance,
                      LayerMask layerMask, TriggerQuery triggers) {
    PhysicsWorld* w = Current();
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      TriggerQuery triggers) {
    RayHit hit;
    // Passing a RayHit as third argument selects the overload above, so this is not recursion. The
    // hit is worked out in full and then dropped.
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RayHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask layerMask, TriggerQuery triggers) {
    std::vector<RayHit> out;
    RaycastAll(origin, direction, out, maxDistance, layerMask, triggers);
    return out;
}

std::size_t Physics::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RayHit>& results,
                                float maxDistance, LayerMask layerMask, TriggerQuery triggers) {
    // Cleared here although the world's own version clears too: with no world, old hits would
    // otherwise stay beside a count of 0.
    results.clear();
    PhysicsWorld* w = Current();
    return w ? w->RaycastAll(origin, direction, results, maxDistance, layerMask, triggers) : 0;
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RayHit& hit, LayerMask layerMask,
                       TriggerQuery triggers) {
    const Vector3 d = end - start;
    const float len = glm::length(d);
    // The negated comparison rejects a NaN length as well as a start equal to the end.
    if (!(len > 0.0f)) return false;
    // d need not be a unit vector, since the world's Raycast normalises it and len sets the limit.
    // From (0,0,0) to (0,3,4) the ray runs 5 units along (0, 0.6, 0.8).
    return Raycast(start, d, hit, len, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, LayerMask layerMask,
                       TriggerQuery triggers) {
    RayHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RayHit& hit,
                         float maxDistance, LayerMask layerMask, TriggerQuery triggers) {
    PhysicsWorld* w = Current();
    return w && w->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask layerMask,
                                              TriggerQuery triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, triggers);
    return out;
}

std::size_t Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                                   LayerMask layerMask, TriggerQuery triggers) {
    results.clear();
    PhysicsWorld* w = Current();
    // The last argument, false, asks for every matching collider instead of stopping at the first.
    return w ? w->OverlapSphere(center, radius, &results, layerMask, triggers, false) : 0;
}

std::size_t Physics::CollidersInBounds(const Vector3& center, const Vector3& halfExtents,
                                       std::vector<Collider*>& results, LayerMask layerMask, TriggerQuery triggers) {
    results.clear();
    PhysicsWorld* w = Current();
    return w ? w->CollidersInBounds(center, halfExtents, results, layerMask, triggers) : 0;
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& rotation, LayerMask layerMask,
                                           TriggerQuery triggers) {
    std::vector<Collider*> out;
    OverlapBox(center, halfExtents, out, rotation, layerMask, triggers);
    return out;
}

std::size_t Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                                const Quaternion& rotation, LayerMask layerMask, TriggerQuery triggers) {
    results.clear();
    PhysicsWorld* w = Current();
    return w ? w->OverlapBox(center, halfExtents, rotation, &results, layerMask, triggers) : 0;
}

bool Physics::CheckSphere(const Vector3& center, float radius, LayerMask layerMask,
                          TriggerQuery triggers) {
    PhysicsWorld* w = Current();
    // With a null vector and firstOnly set, nothing is stored and the search ends at the first
    // match, which makes this cheaper than OverlapSphere for a yes or no.
    return w && w->OverlapSphere(center, radius, nullptr, layerMask, triggers, true) > 0;
}

Vector3 Physics::GetGravity() {
    if (PhysicsWorld* w = Current()) return w->GetGravity();
    // Zero would be a wrong answer for gravity, so without a found world the value is read through
    // Of.
    return PhysicsWorld::Of(Engine::Current()).GetGravity();
}

void Physics::SetGravity(const Vector3& gravity) { PhysicsWorld::Of(Engine::Current()).SetGravity(gravity); }

bool Physics::QueriesHitTriggers() {
    if (PhysicsWorld* w = Current()) return w->QueriesHitTriggers();
    return PhysicsWorld::Of(Engine::Current()).QueriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Of(Engine::Current()).SetQueriesHitTriggers(hit); }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Of(Engine::Current()).IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* w = Current();
    // Without a world no pair has been set to be ignored, hence false.
    return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = Current()) w->SyncAll();
}

}  // namespace platform
