#pragma once
// The physics world of one engine, over Bullet. Created on first use (the
// first collider or body enabled, or a setting changed) and registered as an
// EngineSystem; it goes away with its engine.
//
// Each physics step (OnPhysicsStep, after every FixedUpdate of the step):
//   1. settings, shapes and moved transforms are pushed to Bullet (static and
//      kinematic objects follow their transforms; a dynamic body whose
//      transform was set is teleported);
//   2. Bullet advances once by the fixed step;
//   3. dynamic bodies write their pose to their transforms;
//   4. touching pairs are compared with the previous step's, and
//      OnTriggerExit / OnTriggerEnter / OnTriggerStay and OnCollisionExit /
//      OnCollisionEnter are delivered, each call contained. Nothing is called
//      from inside Bullet.
// Triggers pair with bodies, kinematic bodies, moved static colliders and
// other triggers that move; a trigger and a never-moved static collider do
// not report each other. A body's own colliders never report each other.
// Disabling or deactivating a collider (or its object) ends its pairs: the
// exits are delivered after the next step, or at once when it is destroyed.
// A scene unload ends the pairs of its objects without callbacks.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"

class btConvexShape;

namespace platform {

class Engine;
class Collider;
class PhysicsBody;
class Scene;
struct Collision;
namespace detail {
struct ColliderProxy;
struct BodyProxy;
}  // namespace detail

class PhysicsWorld final : public EngineSystem {
public:
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Creates the world of `engine` as its service (InstallRunServices).
    static PhysicsWorld& Install(Engine& engine);
    // The world of `engine`; MissingServiceError when it has none.
    static PhysicsWorld& Of(Engine& engine);
    // The world of `engine`, or nullptr when it has none.
    static PhysicsWorld* Find(const Engine* engine);

    void OnPhysicsStep(float fixedDeltaTime) override;
    void OnSceneUnloading(Scene& scene) override;

    Vector3 GetGravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity) { gravity_ = gravity; }
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Number of registered colliders and bodies (tests, diagnostics).
    std::size_t ColliderCount() const { return colliders_.size(); }
    std::size_t BodyCount() const { return bodies_.size(); }

    // Brings Bullet up to date with the scene when anything changed; cheap
    // when nothing did. Queries call it first. Only colliders and bodies whose
    // own transform or a parent's changed since the last sync are read again;
    // they are found from the transform journal (Transform.h), so a query after
    // one object moved costs what that object carries, whatever the size of
    // the world.
    void Sync() {
        if (membershipDirty_ || Transform::ChangeCount() != lastSyncCount_) SyncNow(false);
    }
    // Reads every collider and body again, shape fields included (physics step,
    // Physics::SyncTransforms).
    void SyncAll() { SyncNow(true); }
    // Colliders and bodies read again by syncs so far (cumulative; tests, diagnostics).
    std::uint64_t SyncedColliderCountForTests() const { return syncedColliders_; }
    std::uint64_t SyncedBodyCountForTests() const { return syncedBodies_; }
    // Touching pairs given a shape test by the steps so far (cumulative; tests, diagnostics).
    std::uint64_t SteppedPairCountForTests() const;
    // Candidates of overlap queries that went on to a shape test (cumulative; tests, diagnostics).
    std::uint64_t OverlapShapeTestCountForTests() const { return overlapShapeTests_; }

    // --- queries (see Physics.h)
    bool Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance,
                 LayerMask mask, TriggerQuery triggers);
    std::size_t RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RayHit>& results,
                           float maxDistance, LayerMask mask, TriggerQuery triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RayHit& hit,
                    float maxDistance, LayerMask mask, TriggerQuery triggers);
    std::size_t OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>* results, LayerMask mask,
                              TriggerQuery triggers, bool firstOnly);
    std::size_t OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                           std::vector<Collider*>* results, LayerMask mask, TriggerQuery triggers);
    std::size_t CollidersInBounds(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                                  LayerMask mask, TriggerQuery triggers);

    // --- used by Collider and PhysicsBody
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(PhysicsBody& body);
    void Unregister(PhysicsBody& body);
    // Delivers at once the pending exits that involve `collider` (it is being destroyed).
    void FlushExitsOf(Collider& collider);
    // The simulated pose of a registered body.
    Vector3 BodyPosition(const PhysicsBody& body);
    Quaternion BodyRotation(const PhysicsBody& body);
    bool BodySleeping(const PhysicsBody& body) const;

    struct Impl;

private:
    explicit PhysicsWorld(Engine& engine);
    void SyncNow(bool full);
    void SyncBody(detail::BodyProxy& b);
    bool SyncCollider(detail::ColliderProxy& p);  // true: its parent changed
    void CollectChanged(const TransformJournal& journal);
    void ResolveMembership();
    void Attach(detail::ColliderProxy& p);
    void Detach(detail::ColliderProxy& p);
    void EnsureRigid(detail::BodyProxy& b);
    void RebuildCompound(detail::BodyProxy& b);
    void AddToWorld(detail::BodyProxy& b, int group);
    void ApplySettings(detail::BodyProxy& b);
    void ChildPose(const detail::BodyProxy& b, const detail::ColliderProxy& p, Vector3& position,
                   Quaternion& rotation) const;
    // The phases of a step (PhysicsStep.cpp), in order.
    void PushBody(detail::BodyProxy& b, float dt);
    void PushPoseRequests(detail::BodyProxy& b);
    void PushMotion(detail::BodyProxy& b, float dt);
    void PushSleepRequests(detail::BodyProxy& b);
    void ReadBodyBack(detail::BodyProxy& b);
    void CollectPairs();
    void DeliverEvents();  // PhysicsEvents.cpp
    void DeliverExit(Collider& a, Collider& b, bool trigger, const Vector3& relativeVelocity);
    Vector3 SideVelocity(Collider& c, bool beforeStep) const;
    float RayLength(const Vector3& origin, float maxDistance) const;
    bool HitsTriggers(TriggerQuery t) const {
        return t == TriggerQuery::Collide || (t == TriggerQuery::UseGlobal && queriesHitTriggers_);
    }
    std::size_t Overlap(btConvexShape& shape, const Vector3& center, const Quaternion& rotation,
                        std::vector<Collider*>* results, LayerMask mask, TriggerQuery triggers,
                        bool firstOnly);

    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<detail::ColliderProxy>> colliders_;
    std::vector<std::unique_ptr<detail::BodyProxy>> bodies_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers_ = true;
    bool membershipDirty_ = false;
    std::uint64_t lastSyncCount_ = ~0ull;  // ~0: never synced
    // Where the last sync left the thread's transform journal.
    const TransformJournal* journal_ = nullptr;
    std::uint64_t journalPosition_ = 0;
    std::uint64_t syncedColliders_ = 0;
    std::uint64_t syncedBodies_ = 0;
    std::uint64_t overlapShapeTests_ = 0;
    std::uint32_t ignoreLayers_[32] = {};
};

}  // namespace platform
