// One physics step: push bodies to Bullet, advance, read bodies back, find
// the touching pairs and deliver what changed.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <utility>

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
using detail::kContactSlop;

// The order matters: EnsureRigid and ApplySettings run before the sync because SyncBody uses the
// Bullet body without checking it, and each PushBody runs after the sync so that requests build on
// the newest scene poses. Delivery comes last, after the read-back.
void PhysicsWorld::OnPhysicsStep(float dt) {
    // Written as a negated comparison so that a NaN dt is refused along with zero and negative
    // ones.
    if (!(dt > 0.0f)) return;
    for (auto& b : bodies_) {
        EnsureRigid(*b);
        ApplySettings(*b);
    }
    SyncAll();
    for (auto& b : bodies_) PushBody(*b, dt);
    // One step of exactly dt: no sub-steps, no interpolation.
    impl_->world.stepSimulation(dt, 0, dt);
    for (auto& b : bodies_) ReadBodyBack(*b);
    // lastSyncCount_ stays behind: triggers and children riding on the
    // bodies follow at the next sync.
    CollectPairs();
    DeliverEvents();
}

// ---------------------------------------------------------------- before the step

void PhysicsWorld::PushBody(BodyProxy& b, float dt) {
    // Teleports go first. When a kinematic body has both a teleport and a move waiting, it is
    // placed at the teleport pose and then travels from there to the move target.
    PushPoseRequests(b);
    if (b.appliedKinematic) {
        PhysicsBody& body = *b.body;
        btRigidBody& rb = *b.rigid;
        // A half that was not requested keeps Bullet's current value. The interpolation transform
        // is left at the old pose on purpose: Bullet divides the difference by dt, so a move from
        // x = 0 to x = 1 with dt = 0.02 gives 50 units per second. The requests stay set, because
        // ReadBodyBack uses them to see that there is a pose to write back.
        if (body.movePosition_ || body.moveRotation_) {
            const btTransform current = rb.getWorldTransform();
            const Vector3 pos = body.movePosition_ ? *body.movePosition_ : FromBt(current.getOrigin());
            const Quaternion rot = body.moveRotation_ ? *body.moveRotation_ : FromBt(current.getRotation());
            rb.setWorldTransform(Pose(pos, rot));  // Bullet derives the travel velocity
        }
        b.preStepVelocity = body.velocity_;
        return;
    }
    PushMotion(b, dt);
    // Sleep requests come after the motion, because they must wipe out the velocities PushMotion
    // has just set.
    PushSleepRequests(b);
}

// A teleport, or a move of a dynamic body: placed without travel.
void PhysicsWorld::PushPoseRequests(BodyProxy& b) {
    PhysicsBody& body = *b.body;
    btRigidBody& rb = *b.rigid;
    // A move of a kinematic body alone is not handled here; PushBody turns it into travel.
    if (!(body.teleportPosition_ || body.teleportRotation_ ||
          (!b.appliedKinematic && (body.movePosition_ || body.moveRotation_))))
        return;
    // A teleport wins over a move, and without either the last synced value stays. A request for
    // the position alone therefore keeps lastRotation, and the other way round.
    const Vector3 pos = body.teleportPosition_   ? *body.teleportPosition_
                        : body.movePosition_ && !b.appliedKinematic ? *body.movePosition_
                                                                     : b.lastPosition;
    const Quaternion rot = body.teleportRotation_   ? *body.teleportRotation_
                           : body.moveRotation_ && !b.appliedKinematic ? *body.moveRotation_
                                                                        : b.lastRotation;
    rb.setWorldTransform(Pose(pos, rot));
    // Both transforms must agree. Otherwise Bullet would read the jump of a kinematic body as
    // travel and give it a huge velocity.
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    body.teleportPosition_.reset();
    body.teleportRotation_.reset();
    // A kinematic body keeps its move requests, as PushBody and ReadBodyBack still need them.
    if (!b.appliedKinematic) {
        body.movePosition_.reset();
        body.moveRotation_.reset();
    }
    // A sleeping body is not simulated and gets no new bounds, so it has to wake at its new place.
    rb.activate(true);
}

// Velocities with drag, then the forces, impulses and velocity changes added
// since the last step (used up here).
void PhysicsWorld::PushMotion(BodyProxy& b, float dt) {
    PhysicsBody& body = *b.body;
    btRigidBody& rb = *b.rigid;
    // Frozen axes do not move, whatever was set.
    const btVector3 lf = rb.getLinearFactor();
    const btVector3 af = rb.getAngularFactor();
    // This form of damping stays between 0 and 1 for a finite drag, so a large drag slows the body
    // but cannot reverse it. With dt = 0.02, a drag of 1 keeps about 98% of the velocity and a
    // drag of 50 keeps half. Negative drag counts as none. Bullet's own damping is switched off in
    // EnsureRigid, so drag is not applied twice.
    const float linearDamping = 1.0f / (1.0f + dt * std::max(body.drag, 0.0f));
    const float angularDamping = 1.0f / (1.0f + dt * std::max(body.angularDrag, 0.0f));
    const btVector3 v = ToBt(body.velocity_) * lf;
    const btVector3 w = ToBt(body.angularVelocity_) * af;
    // Taken before drag and before the queued impulses, but with the frozen axes already at zero.
    b.preStepVelocity = FromBt(v);
    rb.setLinearVelocity(v * linearDamping);
    rb.setAngularVelocity(w * angularDamping);
    const float mass = b.appliedMass;
    const Vector3 impulse = body.impulse_ + body.velocityChange_ * mass;
    const Vector3 force = body.force_ + body.acceleration_ * mass;
    // Impulses change the velocity at once, so they have to follow the setLinearVelocity above,
    // which would overwrite them. Coming after the damping, they are also not slowed by this
    // step's drag.
    if (impulse != Vector3(0.0f)) rb.applyCentralImpulse(ToBt(impulse));
    if (force != Vector3(0.0f)) rb.applyCentralForce(ToBt(force));
    if (body.angularImpulse_ != Vector3(0.0f)) rb.applyTorqueImpulse(ToBt(body.angularImpulse_));
    // Bullet applies the angular factor to torques itself, but not in setAngularVelocity, so the
    // factor is multiplied in here to keep frozen axes still.
    if (body.angularVelocityChange_ != Vector3(0.0f))
        rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(body.angularVelocityChange_) * af);
    if (body.torque_ != Vector3(0.0f)) rb.applyTorque(ToBt(body.torque_));
    // Turned into a velocity directly, without going through the inertia: 10 rad/s² over dt = 0.02
    // adds 0.2 rad/s.
    if (body.angularAcceleration_ != Vector3(0.0f))
        rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(body.angularAcceleration_) * af * dt);
    body.force_ = body.acceleration_ = body.impulse_ = body.velocityChange_ = Vector3(0.0f);
    body.torque_ = body.angularAcceleration_ = body.angularImpulse_ = body.angularVelocityChange_ = Vector3(0.0f);
}

void PhysicsWorld::PushSleepRequests(BodyProxy& b) {
    PhysicsBody& body = *b.body;
    btRigidBody& rb = *b.rigid;
    // When both are requested, sleep wins, and the wake request is dropped below instead of
    // waiting for the next step.
    if (body.sleepRequested_) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(ISLAND_SLEEPING);
        body.sleepRequested_ = false;
    } else if (body.wakeRequested_) {
        rb.activate(true);
    }
    body.wakeRequested_ = false;
}

// ---------------------------------------------------------------- after the step

void PhysicsWorld::ReadBodyBack(BodyProxy& b) {
    PhysicsBody& body = *b.body;
    btRigidBody& rb = *b.rigid;
    const btTransform& wt = rb.getWorldTransform();
    const Vector3 pos = FromBt(wt.getOrigin());
    const Quaternion rot = glm::normalize(FromBt(wt.getRotation()));
    // A kinematic body is driven by its transform, so the pose is written back just when a move
    // request carried it somewhere, and the requests end here.
    if (b.appliedKinematic) {
        if (body.movePosition_ || body.moveRotation_) {
            body.GetTransform().SetPositionAndRotation(pos, rot);
            body.movePosition_.reset();
            body.moveRotation_.reset();
        }
    } else {
        // A body at rest leaves its transform untouched, so it does not count as a change for the
        // next sync.
        if (pos != b.lastPosition || rot != b.lastRotation) body.GetTransform().SetPositionAndRotation(pos, rot);
        // The factors clear whatever the solver left on frozen axes, so these read as zero.
        body.velocity_ = FromBt(rb.getLinearVelocity() * rb.getLinearFactor());
        body.angularVelocity_ = FromBt(rb.getAngularVelocity() * rb.getAngularFactor());
    }
    // Read back what the transform holds, so the next sync sees no move.
    b.lastPosition = body.GetTransform().GetPosition();
    b.lastRotation = body.GetTransform().GetRotation();
}

// ---------------------------------------------------------------- touching pairs

// This step's contacts, sorted by pair, merged with the previous step's pairs
// into enter / stay / exit events.
void PhysicsWorld::CollectPairs() {
    Impl& m = *impl_;
    m.contacts.clear();
    const int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
        const int n = manifold->getNumContacts();
        // Bullet keeps a manifold while the bounds of two objects overlap, even when the shapes
        // themselves do not touch.
        if (n == 0) continue;
        const btCollisionObject* oa = manifold->getBody0();
        const btCollisionObject* ob = manifold->getBody1();
        const bool trigger = IsTriggerObject(oa) || IsTriggerObject(ob);
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            // The distance is negative when the shapes overlap and positive across a gap. Triggers
            // need real contact, while solid pairs may be up to kContactSlop apart, so that a
            // resting contact does not flicker between enter and exit.
            if (pt.getDistance() > (trigger ? 0.0f : kContactSlop)) continue;
            // The index is needed because the object of a body stands for all the colliders in its
            // compound.
            Collider* ca = ColliderAt(oa, pt.m_index0);
            Collider* cb = ColliderAt(ob, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            Impl::Contact c{ca,
                            cb,
                            ca->GetInstanceID(),
                            cb->GetInstanceID(),
                            trigger,
                            (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f,
                            FromBt(pt.m_normalWorldOnB),
                            pt.getDistance()};
            // The lower ID goes first, so a pair has one key whichever way round Bullet reports
            // it: 7 and 3 become 3 and 7. The normal points from the second collider to the first,
            // so it must flip with them.
            if (c.ida > c.idb) {
                std::swap(c.a, c.b);
                std::swap(c.ida, c.idb);
                c.normal = -c.normal;
            }
            m.contacts.push_back(c);
        }
    }
    std::sort(m.contacts.begin(), m.contacts.end(), [](const Impl::Contact& x, const Impl::Contact& y) {
        return Impl::Less(x.ida, x.idb, y.ida, y.idb);
    });

    // Compare with the previous step's pairs (both sorted by key).
    m.nextPairs.clear();
    m.events.clear();
    std::size_t i = 0, k = 0;
    const std::size_t nc = m.contacts.size(), np = m.pairs.size();
    while (i < nc || k < np) {
        // The run from i up to end holds all contact points of one pair. Events store these two
        // indices, so the contacts must stay in this order until the events are delivered.
        std::size_t end = i;
        if (i < nc)
            while (end < nc && m.contacts[end].ida == m.contacts[i].ida && m.contacts[end].idb == m.contacts[i].idb)
                ++end;
        const bool haveRun = i < nc;
        const bool havePair = k < np;
        // Merges two sorted lists. With contacts for (1,2) and (3,4) and previous pairs (1,2) and
        // (2,5), the first keys match and the pair stays, then (2,5) exits, then (3,4) enters.
        // When neither side comes first, both exist and their keys are equal.
        const bool runFirst =
            haveRun && (!havePair || Impl::Less(m.contacts[i].ida, m.contacts[i].idb, m.pairs[k].ida, m.pairs[k].idb));
        const bool pairFirst =
            havePair && (!haveRun || Impl::Less(m.pairs[k].ida, m.pairs[k].idb, m.contacts[i].ida, m.contacts[i].idb));
        if (runFirst) {
            const Impl::Contact& c = m.contacts[i];
            m.nextPairs.push_back({c.a, c.b, c.ida, c.idb, c.trigger});
            m.events.push_back({c.trigger ? Impl::EventKind::TriggerEnter : Impl::EventKind::CollisionEnter, c.a, c.b,
                                i, end});
            i = end;
        } else if (pairFirst) {
            const Impl::Pair& p = m.pairs[k];
            // An exit has no contacts, hence the empty range. The stored pointers are still good
            // because Unregister takes a collider's pairs out of the list.
            m.events.push_back(
                {p.trigger ? Impl::EventKind::TriggerExit : Impl::EventKind::CollisionExit, p.a, p.b, 0, 0});
            ++k;
        } else {
            const Impl::Contact& c = m.contacts[i];
            m.nextPairs.push_back({c.a, c.b, c.ida, c.idb, c.trigger});
            // A solid pair that goes on touching produces no event.
            if (c.trigger) m.events.push_back({Impl::EventKind::TriggerStay, c.a, c.b, i, end});
            i = end;
            ++k;
        }
    }
    // The new list was filled in key order, so it is already sorted for the next merge. Swapping
    // keeps the memory of both lists.
    m.pairs.swap(m.nextPairs);
}

}  // namespace platform
